// Corvantis.Framework.Kernel

// Данный файл был сгенерирован автоматически! Его ручное изменение запрещено правилами
// процесса разработки. При необходимости изменения следует исправить протокол в формате TreeText, 
// расположенный в файле protocol.ytx, и затем повторить этап генерации заголовочного файла по декларативному описанию.

#pragma once
#include "kernel/protocolwrapper.h"

using namespace Corvantis::Framework::Kernel;
namespace Corvantis
{
  namespace Framework
  {
    namespace Kernel
    {
      namespace Protocol
      {

        BEGIN_PROTOCOL(0, 1)
          
          #pragma region Enumerations
          enum class HandlerErrors
          {
            ArgumentNotReadable = 11, // a message argument cannot be read
            ArgumentTypeMismatch = 14, // an argument is given a value of a type it does not take
            BadGeneration = 2, // a generation of 0 or below where one is required
            BadRegularExpression = 13, // a regular expression cannot be used
            FlagMissingInIsNotSet = 10, // an IsNotSet section names no flag
            FlagMissingInIsSet = 9, // an IsSet section names no flag
            MessageNotDescribed = 1, // no description of the message, or not of that generation
            NegativePause = 17, // the pause before sending is negative
            NothingToSet = 16, // a Set section has nothing to set
            TargetNotFound = 15, // no such target object, or a forwarded value is no message
            UnknownArgument = 3, // the generation has no argument of that name
            VariableNotSet = 8 // a variable named by SetTo or Store cannot be set
          };
          
          /// <summary>
          /// Валидатор корректности значения для перечислимого типа HandlerErrors
          /// </summary>
          inline bool IsValidHandlerErrorsValue(const int value)
          {
            return ((value >= 1)&&(value < 4)) || ((value >= 8)&&(value < 12)) || ((value >= 13)&&(value < 18));
          }
          
          /// <summary>
          /// Следует использовать для преобразования числовых значений к перечислимому типу HandlerErrors
          /// </summary>
          inline HandlerErrors ConvertToHandlerErrors(const int value)
          {
            switch (value)
            {
              case 11:
                return HandlerErrors::ArgumentNotReadable;
              case 14:
                return HandlerErrors::ArgumentTypeMismatch;
              case 2:
                return HandlerErrors::BadGeneration;
              case 13:
                return HandlerErrors::BadRegularExpression;
              case 10:
                return HandlerErrors::FlagMissingInIsNotSet;
              case 9:
                return HandlerErrors::FlagMissingInIsSet;
              case 1:
                return HandlerErrors::MessageNotDescribed;
              case 17:
                return HandlerErrors::NegativePause;
              case 16:
                return HandlerErrors::NothingToSet;
              case 15:
                return HandlerErrors::TargetNotFound;
              case 3:
                return HandlerErrors::UnknownArgument;
              case 8:
                return HandlerErrors::VariableNotSet;
              default: throw KernelException("Невозможно преобразовать числовое значение %d к типу HandlerErrors", value);
              }
          }
          
          #pragma endregion
          
          //Структуры
          #pragma region Messages and wrappers
          
          //Сообщения
          BEGIN_MESSAGE(Activate,21,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, VariantVector, Properties);
          END_MESSAGE(); // Activate

          BEGIN_MESSAGE(ActivateAnswer,22,2)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, string, Message);
            // Документации нет
            ARGUMENT(1, bool, Result);
          END_MESSAGE(); // ActivateAnswer

          BEGIN_MESSAGE(CommonError,10,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // CommonError

          BEGIN_MESSAGE(CreateInstanceAllowed,15,3)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, int, ModuleGeneration);
            // Документации нет
            ARGUMENT(1, string, ModuleId);
            // Документации нет
            ARGUMENT(2, string, ModuleType);
          END_MESSAGE(); // CreateInstanceAllowed

          BEGIN_MESSAGE(CreateInstanceIntercepted,14,4)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, string, Interceptor);
            // Документации нет
            ARGUMENT(1, int, ModuleGeneration);
            // Документации нет
            ARGUMENT(2, string, ModuleId);
            // Документации нет
            ARGUMENT(3, string, ModuleType);
          END_MESSAGE(); // CreateInstanceIntercepted

          BEGIN_MESSAGE(GenerationNotSupported,16,2)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, int, EventKind);
            // Документации нет
            ARGUMENT(1, int, MessageGeneration);
          END_MESSAGE(); // GenerationNotSupported

          BEGIN_MESSAGE(GetModulePlatform,12,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // GetModulePlatform

          BEGIN_MESSAGE(GetModulePlatformAnswer,13,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // GetModulePlatformAnswer

          BEGIN_MESSAGE(HandlerError,18,2)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ENUM(0, HandlerErrors, Code);
            // Документации нет
            ARGUMENT(1, string, Text);
          END_MESSAGE(); // HandlerError

          BEGIN_MESSAGE(InterceptedMessage,8,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, message, Message);
          END_MESSAGE(); // InterceptedMessage

          BEGIN_MESSAGE(MatchError,17,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // MatchError

          BEGIN_MESSAGE(ModuleFailedOnEvent,2,3)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, int, EventKind);
            // Документации нет
            ARGUMENT(1, string, ExceptionKind);
            // Документации нет
            ARGUMENT(2, string, ExceptionMessage);
          END_MESSAGE(); // ModuleFailedOnEvent

          BEGIN_MESSAGE(OverHearedMessage,9,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, message, Message);
          END_MESSAGE(); // OverHearedMessage

          BEGIN_MESSAGE(ResetWait,20,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // ResetWait

          BEGIN_MESSAGE(Shift,19,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // Shift

          BEGIN_MESSAGE(Start,3,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // Start

          BEGIN_MESSAGE(StateAttributeChanged,6,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // StateAttributeChanged

          BEGIN_MESSAGE(StateChanged,5,4)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, int, Event);
            // Документации нет
            ARGUMENT(1, string, MachineName);
            // Документации нет
            ARGUMENT(2, string, NewState);
            // Документации нет
            ARGUMENT(3, string, OldState);
          END_MESSAGE(); // StateChanged

          BEGIN_MESSAGE(Stop,4,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // Stop

          BEGIN_MESSAGE(Success,11,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // Success

          BEGIN_MESSAGE(TimeOut,1,0)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
          END_MESSAGE(); // TimeOut

          BEGIN_MESSAGE(UnexpectedBehaviour,7,5)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, int, Event);
            // Документации нет
            ARGUMENT(1, string, MachineName);
            // Документации нет
            ARGUMENT(2, message, Message);
            // Документации нет
            ARGUMENT(3, string, NewState);
            // Документации нет
            ARGUMENT(4, string, OldState);
          END_MESSAGE(); // UnexpectedBehaviour

          
          BEGIN_WRAPPER()
            /// <param name="properties"></param>
            void Activate(const VariantVector & properties) const
            {
              G1::Activate cmd;
              cmd.SetProperties(properties);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            void CommonError() const
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CommonError);
            }
            
            /// <param name="moduleGeneration"></param>
            /// <param name="moduleId"></param>
            /// <param name="moduleType"></param>
            void CreateInstanceAllowed(int moduleGeneration, const string & moduleId, const string & moduleType) const
            {
              G1::CreateInstanceAllowed cmd;
              cmd.SetModuleGeneration(moduleGeneration);
              cmd.SetModuleId(moduleId);
              cmd.SetModuleType(moduleType);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="interceptor"></param>
            /// <param name="moduleGeneration"></param>
            /// <param name="moduleId"></param>
            /// <param name="moduleType"></param>
            void CreateInstanceIntercepted(const string & interceptor, int moduleGeneration, const string & moduleId, const string & moduleType) const
            {
              G1::CreateInstanceIntercepted cmd;
              cmd.SetInterceptor(interceptor);
              cmd.SetModuleGeneration(moduleGeneration);
              cmd.SetModuleId(moduleId);
              cmd.SetModuleType(moduleType);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="eventKind"></param>
            /// <param name="messageGeneration"></param>
            void GenerationNotSupported(int eventKind, int messageGeneration) const
            {
              G1::GenerationNotSupported cmd;
              cmd.SetEventKind(eventKind);
              cmd.SetMessageGeneration(messageGeneration);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            void GetModulePlatform() const
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::GetModulePlatform);
            }
            
            /// <param name="code"></param>
            /// <param name="text"></param>
            void HandlerError(HandlerErrors code, const string & text) const
            {
              G1::HandlerError cmd;
              cmd.SetCode(code);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="message"></param>
            void InterceptedMessage(message message) const
            {
              G1::InterceptedMessage cmd;
              cmd.SetMessage(message);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            void MatchError() const
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::MatchError);
            }
            
            /// <param name="eventKind"></param>
            /// <param name="exceptionKind"></param>
            /// <param name="exceptionMessage"></param>
            void ModuleFailedOnEvent(int eventKind, const string & exceptionKind, const string & exceptionMessage) const
            {
              G1::ModuleFailedOnEvent cmd;
              cmd.SetEventKind(eventKind);
              cmd.SetExceptionKind(exceptionKind);
              cmd.SetExceptionMessage(exceptionMessage);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="message"></param>
            void OverHearedMessage(message message) const
            {
              G1::OverHearedMessage cmd;
              cmd.SetMessage(message);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            void ResetWait() const
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ResetWait);
            }
            
            void Shift() const
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Shift);
            }
            
            void Start() const
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Start);
            }
            
            void StateAttributeChanged() const
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::StateAttributeChanged);
            }
            
            /// <param name="event"></param>
            /// <param name="machineName"></param>
            /// <param name="newState"></param>
            /// <param name="oldState"></param>
            void StateChanged(int event, const string & machineName, const string & newState, const string & oldState) const
            {
              G1::StateChanged cmd;
              cmd.SetEvent(event);
              cmd.SetMachineName(machineName);
              cmd.SetNewState(newState);
              cmd.SetOldState(oldState);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            void Stop() const
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Stop);
            }
            
            void Success() const
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Success);
            }
            
            void TimeOut() const
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::TimeOut);
            }
            
            /// <param name="event"></param>
            /// <param name="machineName"></param>
            /// <param name="message"></param>
            /// <param name="newState"></param>
            /// <param name="oldState"></param>
            void UnexpectedBehaviour(int event, const string & machineName, message message, const string & newState, const string & oldState) const
            {
              G1::UnexpectedBehaviour cmd;
              cmd.SetEvent(event);
              cmd.SetMachineName(machineName);
              cmd.SetMessage(message);
              cmd.SetNewState(newState);
              cmd.SetOldState(oldState);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
          END_WRAPPER();
          
          BEGIN_IMPLEMENTATION()
            /// <summary> 
            /// Отправка события Activate по адресу
            /// </summary>
            /// <param name="properties"></param>
            void SendActivate(address target, const VariantVector & properties)
            {
              G1::Activate cmd;
              cmd.SetProperties(properties);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события Activate самому себе
            /// </summary>
            /// <param name="properties"></param>
            void RaiseActivate(const VariantVector & properties)
            {
              G1::Activate cmd;
              cmd.SetProperties(properties);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ActivateAnswer по адресу
            /// </summary>
            /// <param name="message"></param>
            /// <param name="result"></param>
            void SendActivateAnswer(address target, const string & message, bool result)
            {
              G1::ActivateAnswer cmd;
              cmd.SetMessage(message);
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ActivateAnswer самому себе
            /// </summary>
            /// <param name="message"></param>
            /// <param name="result"></param>
            void RaiseActivateAnswer(const string & message, bool result)
            {
              G1::ActivateAnswer cmd;
              cmd.SetMessage(message);
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события CommonError по адресу
            /// </summary>
            void SendCommonError(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::CommonError);
            }
            /// <summary> 
            /// Отправка события CommonError самому себе
            /// </summary>
            void RaiseCommonError()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CommonError);
            }
            
            /// <summary> 
            /// Отправка события CreateInstanceAllowed по адресу
            /// </summary>
            /// <param name="moduleGeneration"></param>
            /// <param name="moduleId"></param>
            /// <param name="moduleType"></param>
            void SendCreateInstanceAllowed(address target, int moduleGeneration, const string & moduleId, const string & moduleType)
            {
              G1::CreateInstanceAllowed cmd;
              cmd.SetModuleGeneration(moduleGeneration);
              cmd.SetModuleId(moduleId);
              cmd.SetModuleType(moduleType);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события CreateInstanceAllowed самому себе
            /// </summary>
            /// <param name="moduleGeneration"></param>
            /// <param name="moduleId"></param>
            /// <param name="moduleType"></param>
            void RaiseCreateInstanceAllowed(int moduleGeneration, const string & moduleId, const string & moduleType)
            {
              G1::CreateInstanceAllowed cmd;
              cmd.SetModuleGeneration(moduleGeneration);
              cmd.SetModuleId(moduleId);
              cmd.SetModuleType(moduleType);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события CreateInstanceIntercepted по адресу
            /// </summary>
            /// <param name="interceptor"></param>
            /// <param name="moduleGeneration"></param>
            /// <param name="moduleId"></param>
            /// <param name="moduleType"></param>
            void SendCreateInstanceIntercepted(address target, const string & interceptor, int moduleGeneration, const string & moduleId, const string & moduleType)
            {
              G1::CreateInstanceIntercepted cmd;
              cmd.SetInterceptor(interceptor);
              cmd.SetModuleGeneration(moduleGeneration);
              cmd.SetModuleId(moduleId);
              cmd.SetModuleType(moduleType);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события CreateInstanceIntercepted самому себе
            /// </summary>
            /// <param name="interceptor"></param>
            /// <param name="moduleGeneration"></param>
            /// <param name="moduleId"></param>
            /// <param name="moduleType"></param>
            void RaiseCreateInstanceIntercepted(const string & interceptor, int moduleGeneration, const string & moduleId, const string & moduleType)
            {
              G1::CreateInstanceIntercepted cmd;
              cmd.SetInterceptor(interceptor);
              cmd.SetModuleGeneration(moduleGeneration);
              cmd.SetModuleId(moduleId);
              cmd.SetModuleType(moduleType);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события GenerationNotSupported по адресу
            /// </summary>
            /// <param name="eventKind"></param>
            /// <param name="messageGeneration"></param>
            void SendGenerationNotSupported(address target, int eventKind, int messageGeneration)
            {
              G1::GenerationNotSupported cmd;
              cmd.SetEventKind(eventKind);
              cmd.SetMessageGeneration(messageGeneration);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события GenerationNotSupported самому себе
            /// </summary>
            /// <param name="eventKind"></param>
            /// <param name="messageGeneration"></param>
            void RaiseGenerationNotSupported(int eventKind, int messageGeneration)
            {
              G1::GenerationNotSupported cmd;
              cmd.SetEventKind(eventKind);
              cmd.SetMessageGeneration(messageGeneration);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события GetModulePlatform по адресу
            /// </summary>
            void SendGetModulePlatform(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::GetModulePlatform);
            }
            /// <summary> 
            /// Отправка события GetModulePlatform самому себе
            /// </summary>
            void RaiseGetModulePlatform()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::GetModulePlatform);
            }
            
            /// <summary> 
            /// Отправка события GetModulePlatformAnswer по адресу
            /// </summary>
            void SendGetModulePlatformAnswer(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::GetModulePlatformAnswer);
            }
            /// <summary> 
            /// Отправка события GetModulePlatformAnswer самому себе
            /// </summary>
            void RaiseGetModulePlatformAnswer()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::GetModulePlatformAnswer);
            }
            
            /// <summary> 
            /// Отправка события HandlerError по адресу
            /// </summary>
            /// <param name="code"></param>
            /// <param name="text"></param>
            void SendHandlerError(address target, HandlerErrors code, const string & text)
            {
              G1::HandlerError cmd;
              cmd.SetCode(code);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события HandlerError самому себе
            /// </summary>
            /// <param name="code"></param>
            /// <param name="text"></param>
            void RaiseHandlerError(HandlerErrors code, const string & text)
            {
              G1::HandlerError cmd;
              cmd.SetCode(code);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события InterceptedMessage по адресу
            /// </summary>
            /// <param name="message"></param>
            void SendInterceptedMessage(address target, message message)
            {
              G1::InterceptedMessage cmd;
              cmd.SetMessage(message);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события InterceptedMessage самому себе
            /// </summary>
            /// <param name="message"></param>
            void RaiseInterceptedMessage(message message)
            {
              G1::InterceptedMessage cmd;
              cmd.SetMessage(message);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события MatchError по адресу
            /// </summary>
            void SendMatchError(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::MatchError);
            }
            /// <summary> 
            /// Отправка события MatchError самому себе
            /// </summary>
            void RaiseMatchError()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::MatchError);
            }
            
            /// <summary> 
            /// Отправка события ModuleFailedOnEvent по адресу
            /// </summary>
            /// <param name="eventKind"></param>
            /// <param name="exceptionKind"></param>
            /// <param name="exceptionMessage"></param>
            void SendModuleFailedOnEvent(address target, int eventKind, const string & exceptionKind, const string & exceptionMessage)
            {
              G1::ModuleFailedOnEvent cmd;
              cmd.SetEventKind(eventKind);
              cmd.SetExceptionKind(exceptionKind);
              cmd.SetExceptionMessage(exceptionMessage);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ModuleFailedOnEvent самому себе
            /// </summary>
            /// <param name="eventKind"></param>
            /// <param name="exceptionKind"></param>
            /// <param name="exceptionMessage"></param>
            void RaiseModuleFailedOnEvent(int eventKind, const string & exceptionKind, const string & exceptionMessage)
            {
              G1::ModuleFailedOnEvent cmd;
              cmd.SetEventKind(eventKind);
              cmd.SetExceptionKind(exceptionKind);
              cmd.SetExceptionMessage(exceptionMessage);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события OverHearedMessage по адресу
            /// </summary>
            /// <param name="message"></param>
            void SendOverHearedMessage(address target, message message)
            {
              G1::OverHearedMessage cmd;
              cmd.SetMessage(message);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события OverHearedMessage самому себе
            /// </summary>
            /// <param name="message"></param>
            void RaiseOverHearedMessage(message message)
            {
              G1::OverHearedMessage cmd;
              cmd.SetMessage(message);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ResetWait по адресу
            /// </summary>
            void SendResetWait(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::ResetWait);
            }
            /// <summary> 
            /// Отправка события ResetWait самому себе
            /// </summary>
            void RaiseResetWait()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ResetWait);
            }
            
            /// <summary> 
            /// Отправка события Shift по адресу
            /// </summary>
            void SendShift(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::Shift);
            }
            /// <summary> 
            /// Отправка события Shift самому себе
            /// </summary>
            void RaiseShift()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Shift);
            }
            
            /// <summary> 
            /// Отправка события Start по адресу
            /// </summary>
            void SendStart(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::Start);
            }
            /// <summary> 
            /// Отправка события Start самому себе
            /// </summary>
            void RaiseStart()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Start);
            }
            
            /// <summary> 
            /// Отправка события StateAttributeChanged по адресу
            /// </summary>
            void SendStateAttributeChanged(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::StateAttributeChanged);
            }
            /// <summary> 
            /// Отправка события StateAttributeChanged самому себе
            /// </summary>
            void RaiseStateAttributeChanged()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::StateAttributeChanged);
            }
            
            /// <summary> 
            /// Отправка события StateChanged по адресу
            /// </summary>
            /// <param name="event"></param>
            /// <param name="machineName"></param>
            /// <param name="newState"></param>
            /// <param name="oldState"></param>
            void SendStateChanged(address target, int event, const string & machineName, const string & newState, const string & oldState)
            {
              G1::StateChanged cmd;
              cmd.SetEvent(event);
              cmd.SetMachineName(machineName);
              cmd.SetNewState(newState);
              cmd.SetOldState(oldState);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события StateChanged самому себе
            /// </summary>
            /// <param name="event"></param>
            /// <param name="machineName"></param>
            /// <param name="newState"></param>
            /// <param name="oldState"></param>
            void RaiseStateChanged(int event, const string & machineName, const string & newState, const string & oldState)
            {
              G1::StateChanged cmd;
              cmd.SetEvent(event);
              cmd.SetMachineName(machineName);
              cmd.SetNewState(newState);
              cmd.SetOldState(oldState);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события Stop по адресу
            /// </summary>
            void SendStop(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::Stop);
            }
            /// <summary> 
            /// Отправка события Stop самому себе
            /// </summary>
            void RaiseStop()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Stop);
            }
            
            /// <summary> 
            /// Отправка события Success по адресу
            /// </summary>
            void SendSuccess(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::Success);
            }
            /// <summary> 
            /// Отправка события Success самому себе
            /// </summary>
            void RaiseSuccess()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Success);
            }
            
            /// <summary> 
            /// Отправка события TimeOut по адресу
            /// </summary>
            void SendTimeOut(address target)
            {
              m_RequestDispatcher->SendEvent(target, G1::Codes::TimeOut);
            }
            /// <summary> 
            /// Отправка события TimeOut самому себе
            /// </summary>
            void RaiseTimeOut()
            {
              m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::TimeOut);
            }
            
            /// <summary> 
            /// Отправка события UnexpectedBehaviour по адресу
            /// </summary>
            /// <param name="event"></param>
            /// <param name="machineName"></param>
            /// <param name="message"></param>
            /// <param name="newState"></param>
            /// <param name="oldState"></param>
            void SendUnexpectedBehaviour(address target, int event, const string & machineName, message message, const string & newState, const string & oldState)
            {
              G1::UnexpectedBehaviour cmd;
              cmd.SetEvent(event);
              cmd.SetMachineName(machineName);
              cmd.SetMessage(message);
              cmd.SetNewState(newState);
              cmd.SetOldState(oldState);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события UnexpectedBehaviour самому себе
            /// </summary>
            /// <param name="event"></param>
            /// <param name="machineName"></param>
            /// <param name="message"></param>
            /// <param name="newState"></param>
            /// <param name="oldState"></param>
            void RaiseUnexpectedBehaviour(int event, const string & machineName, message message, const string & newState, const string & oldState)
            {
              G1::UnexpectedBehaviour cmd;
              cmd.SetEvent(event);
              cmd.SetMachineName(machineName);
              cmd.SetMessage(message);
              cmd.SetNewState(newState);
              cmd.SetOldState(oldState);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
          END_IMPLEMENTATION();
          
          #pragma endregion
        END_PROTOCOL()
        
        } // пространство имен Protocol
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
