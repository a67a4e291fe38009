// Corvantis.Framework.Kernel.Host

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
      namespace Host
      {
        namespace Protocol
        {

          BEGIN_PROTOCOL(5, 1)
            
            #pragma region Enumerations
            enum class ObserverKind
            {
              Input = 1,
              InputOutput = 2,
              Output = 0
            };
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа ObserverKind
            /// </summary>
            inline bool IsValidObserverKindValue(const int value)
            {
              return ((value >= 0)&&(value < 3));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу ObserverKind
            /// </summary>
            inline ObserverKind ConvertToObserverKind(const int value)
            {
              switch (value)
              {
                case 1:
                  return ObserverKind::Input;
                case 2:
                  return ObserverKind::InputOutput;
                case 0:
                  return ObserverKind::Output;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу ObserverKind", value);
                }
            }
            
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(CloseHost,13,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CloseHost

            BEGIN_MESSAGE(CommandLineOption,6,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CommandLineOption

            BEGIN_MESSAGE(CommandLineOptionsCount,5,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CommandLineOptionsCount

            BEGIN_MESSAGE(CreateInstance,12,3)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
                SetGeneration(1);
                SetModuleId("");
              }
              // Документации нет
              ARGUMENT(0, int, Generation);
              // Документации нет
              ARGUMENT(1, string, ModuleId);
              // Документации нет
              ARGUMENT(2, string, ModuleType);
            END_MESSAGE(); // CreateInstance

            BEGIN_MESSAGE(CreateInstanceAnswer,19,4)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, bool, IsCreated);
              // Документации нет
              ARGUMENT(1, string, Message);
              // Документации нет
              ARGUMENT(2, string, ModuleId);
              // Документации нет
              ARGUMENT(3, string, ModuleType);
            END_MESSAGE(); // CreateInstanceAnswer

            BEGIN_MESSAGE(CreateInterceptor,17,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CreateInterceptor

            BEGIN_MESSAGE(CreateInterceptorAnswer,20,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CreateInterceptorAnswer

            BEGIN_MESSAGE(CreateLogicBus,15,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Master);
            END_MESSAGE(); // CreateLogicBus

            BEGIN_MESSAGE(CreateLogicBusAnswer,16,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, LogicBusId);
            END_MESSAGE(); // CreateLogicBusAnswer

            BEGIN_MESSAGE(CreateObserver,18,3)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
                SetMode((ObserverKind)ObserverKind::Input);
              }
              // Документации нет
              ENUM(0, ObserverKind, Mode);
              // Документации нет
              ARGUMENT(1, string, Observed);
              // Документации нет
              ARGUMENT(2, string, Observer);
            END_MESSAGE(); // CreateObserver

            BEGIN_MESSAGE(CreateObserverAnswer,21,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CreateObserverAnswer

            BEGIN_MESSAGE(Fail,14,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Fail

            BEGIN_MESSAGE(GetCommandLineOption,10,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Option);
            END_MESSAGE(); // GetCommandLineOption

            BEGIN_MESSAGE(GetCommandLineOptionAnswer,11,3)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, bool, IsOptionSet);
              // Документации нет
              ARGUMENT(1, string, Option);
              // Документации нет
              ARGUMENT(2, string, OptionValue);
            END_MESSAGE(); // GetCommandLineOptionAnswer

            BEGIN_MESSAGE(GetCommandLineOptions,1,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // GetCommandLineOptions

            BEGIN_MESSAGE(IsProtocolSupported,24,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // IsProtocolSupported

            BEGIN_MESSAGE(IsProtocolSupportedAnswer,25,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // IsProtocolSupportedAnswer

            BEGIN_MESSAGE(IsValidAddress,22,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // IsValidAddress

            BEGIN_MESSAGE(IsValidAddressAnswer,23,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // IsValidAddressAnswer

            BEGIN_MESSAGE(QueryRegistryKey,3,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // QueryRegistryKey

            BEGIN_MESSAGE(QueryRegistryKeyAnswer,4,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // QueryRegistryKeyAnswer

            BEGIN_MESSAGE(QuerySubKeysCount,7,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // QuerySubKeysCount

            BEGIN_MESSAGE(QuerySubKeysCountAnswer,8,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // QuerySubKeysCountAnswer

            BEGIN_MESSAGE(SetHostProcessExitCode,9,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
                SetExitCode(0);
              }
              // Документации нет
              ARGUMENT(0, int, ExitCode);
            END_MESSAGE(); // SetHostProcessExitCode

            
            BEGIN_WRAPPER()
              void CloseHost() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CloseHost);
              }
              
              void CommandLineOption() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CommandLineOption);
              }
              
              void CommandLineOptionsCount() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CommandLineOptionsCount);
              }
              
              /// <param name="moduleType"></param>
              /// <param name="generation"></param>
              /// <param name="moduleId"></param>
              void CreateInstance(const string & moduleType, int generation = 1, string moduleId = "") const
              {
                G1::CreateInstance cmd;
                cmd.SetGeneration(generation);
                cmd.SetModuleId(moduleId);
                cmd.SetModuleType(moduleType);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void CreateInterceptor() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CreateInterceptor);
              }
              
              /// <param name="master"></param>
              void CreateLogicBus(const string & master) const
              {
                G1::CreateLogicBus cmd;
                cmd.SetMaster(master);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="observed"></param>
              /// <param name="observer"></param>
              /// <param name="mode"></param>
              void CreateObserver(const string & observed, const string & observer, ObserverKind mode = (ObserverKind)ObserverKind::Input) const
              {
                G1::CreateObserver cmd;
                cmd.SetMode(mode);
                cmd.SetObserved(observed);
                cmd.SetObserver(observer);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void Fail() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Fail);
              }
              
              /// <param name="option"></param>
              void GetCommandLineOption(const string & option) const
              {
                G1::GetCommandLineOption cmd;
                cmd.SetOption(option);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void GetCommandLineOptions() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::GetCommandLineOptions);
              }
              
              void IsProtocolSupported() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::IsProtocolSupported);
              }
              
              void IsValidAddress() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::IsValidAddress);
              }
              
              void QueryRegistryKey() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::QueryRegistryKey);
              }
              
              void QuerySubKeysCount() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::QuerySubKeysCount);
              }
              
              /// <param name="exitCode"></param>
              void SetHostProcessExitCode(int exitCode = 0) const
              {
                G1::SetHostProcessExitCode cmd;
                cmd.SetExitCode(exitCode);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_WRAPPER();
            
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события CloseHost по адресу
              /// </summary>
              void SendCloseHost(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::CloseHost);
              }
              /// <summary> 
              /// Отправка события CloseHost самому себе
              /// </summary>
              void RaiseCloseHost()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CloseHost);
              }
              
              /// <summary> 
              /// Отправка события CommandLineOption по адресу
              /// </summary>
              void SendCommandLineOption(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::CommandLineOption);
              }
              /// <summary> 
              /// Отправка события CommandLineOption самому себе
              /// </summary>
              void RaiseCommandLineOption()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CommandLineOption);
              }
              
              /// <summary> 
              /// Отправка события CommandLineOptionsCount по адресу
              /// </summary>
              void SendCommandLineOptionsCount(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::CommandLineOptionsCount);
              }
              /// <summary> 
              /// Отправка события CommandLineOptionsCount самому себе
              /// </summary>
              void RaiseCommandLineOptionsCount()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CommandLineOptionsCount);
              }
              
              /// <summary> 
              /// Отправка события CreateInstance по адресу
              /// </summary>
              /// <param name="moduleType"></param>
              /// <param name="generation"></param>
              /// <param name="moduleId"></param>
              void SendCreateInstance(address target, const string & moduleType, int generation = 1, const string & moduleId = "")
              {
                G1::CreateInstance cmd;
                cmd.SetGeneration(generation);
                cmd.SetModuleId(moduleId);
                cmd.SetModuleType(moduleType);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CreateInstance самому себе
              /// </summary>
              /// <param name="moduleType"></param>
              /// <param name="generation"></param>
              /// <param name="moduleId"></param>
              void RaiseCreateInstance(const string & moduleType, int generation = 1, const string & moduleId = "")
              {
                G1::CreateInstance cmd;
                cmd.SetGeneration(generation);
                cmd.SetModuleId(moduleId);
                cmd.SetModuleType(moduleType);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CreateInstanceAnswer по адресу
              /// </summary>
              /// <param name="isCreated"></param>
              /// <param name="message"></param>
              /// <param name="moduleId"></param>
              /// <param name="moduleType"></param>
              void SendCreateInstanceAnswer(address target, bool isCreated, const string & message, const string & moduleId, const string & moduleType)
              {
                G1::CreateInstanceAnswer cmd;
                cmd.SetIsCreated(isCreated);
                cmd.SetMessage(message);
                cmd.SetModuleId(moduleId);
                cmd.SetModuleType(moduleType);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CreateInstanceAnswer самому себе
              /// </summary>
              /// <param name="isCreated"></param>
              /// <param name="message"></param>
              /// <param name="moduleId"></param>
              /// <param name="moduleType"></param>
              void RaiseCreateInstanceAnswer(bool isCreated, const string & message, const string & moduleId, const string & moduleType)
              {
                G1::CreateInstanceAnswer cmd;
                cmd.SetIsCreated(isCreated);
                cmd.SetMessage(message);
                cmd.SetModuleId(moduleId);
                cmd.SetModuleType(moduleType);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CreateInterceptor по адресу
              /// </summary>
              void SendCreateInterceptor(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::CreateInterceptor);
              }
              /// <summary> 
              /// Отправка события CreateInterceptor самому себе
              /// </summary>
              void RaiseCreateInterceptor()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CreateInterceptor);
              }
              
              /// <summary> 
              /// Отправка события CreateInterceptorAnswer по адресу
              /// </summary>
              void SendCreateInterceptorAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::CreateInterceptorAnswer);
              }
              /// <summary> 
              /// Отправка события CreateInterceptorAnswer самому себе
              /// </summary>
              void RaiseCreateInterceptorAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CreateInterceptorAnswer);
              }
              
              /// <summary> 
              /// Отправка события CreateLogicBus по адресу
              /// </summary>
              /// <param name="master"></param>
              void SendCreateLogicBus(address target, const string & master)
              {
                G1::CreateLogicBus cmd;
                cmd.SetMaster(master);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CreateLogicBus самому себе
              /// </summary>
              /// <param name="master"></param>
              void RaiseCreateLogicBus(const string & master)
              {
                G1::CreateLogicBus cmd;
                cmd.SetMaster(master);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CreateLogicBusAnswer по адресу
              /// </summary>
              /// <param name="logicBusId"></param>
              void SendCreateLogicBusAnswer(address target, const string & logicBusId)
              {
                G1::CreateLogicBusAnswer cmd;
                cmd.SetLogicBusId(logicBusId);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CreateLogicBusAnswer самому себе
              /// </summary>
              /// <param name="logicBusId"></param>
              void RaiseCreateLogicBusAnswer(const string & logicBusId)
              {
                G1::CreateLogicBusAnswer cmd;
                cmd.SetLogicBusId(logicBusId);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CreateObserver по адресу
              /// </summary>
              /// <param name="observed"></param>
              /// <param name="observer"></param>
              /// <param name="mode"></param>
              void SendCreateObserver(address target, const string & observed, const string & observer, ObserverKind mode = (ObserverKind)ObserverKind::Input)
              {
                G1::CreateObserver cmd;
                cmd.SetMode(mode);
                cmd.SetObserved(observed);
                cmd.SetObserver(observer);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CreateObserver самому себе
              /// </summary>
              /// <param name="observed"></param>
              /// <param name="observer"></param>
              /// <param name="mode"></param>
              void RaiseCreateObserver(const string & observed, const string & observer, ObserverKind mode = (ObserverKind)ObserverKind::Input)
              {
                G1::CreateObserver cmd;
                cmd.SetMode(mode);
                cmd.SetObserved(observed);
                cmd.SetObserver(observer);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CreateObserverAnswer по адресу
              /// </summary>
              void SendCreateObserverAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::CreateObserverAnswer);
              }
              /// <summary> 
              /// Отправка события CreateObserverAnswer самому себе
              /// </summary>
              void RaiseCreateObserverAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CreateObserverAnswer);
              }
              
              /// <summary> 
              /// Отправка события Fail по адресу
              /// </summary>
              void SendFail(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::Fail);
              }
              /// <summary> 
              /// Отправка события Fail самому себе
              /// </summary>
              void RaiseFail()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Fail);
              }
              
              /// <summary> 
              /// Отправка события GetCommandLineOption по адресу
              /// </summary>
              /// <param name="option"></param>
              void SendGetCommandLineOption(address target, const string & option)
              {
                G1::GetCommandLineOption cmd;
                cmd.SetOption(option);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetCommandLineOption самому себе
              /// </summary>
              /// <param name="option"></param>
              void RaiseGetCommandLineOption(const string & option)
              {
                G1::GetCommandLineOption cmd;
                cmd.SetOption(option);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetCommandLineOptionAnswer по адресу
              /// </summary>
              /// <param name="isOptionSet"></param>
              /// <param name="option"></param>
              /// <param name="optionValue"></param>
              void SendGetCommandLineOptionAnswer(address target, bool isOptionSet, const string & option, const string & optionValue)
              {
                G1::GetCommandLineOptionAnswer cmd;
                cmd.SetIsOptionSet(isOptionSet);
                cmd.SetOption(option);
                cmd.SetOptionValue(optionValue);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetCommandLineOptionAnswer самому себе
              /// </summary>
              /// <param name="isOptionSet"></param>
              /// <param name="option"></param>
              /// <param name="optionValue"></param>
              void RaiseGetCommandLineOptionAnswer(bool isOptionSet, const string & option, const string & optionValue)
              {
                G1::GetCommandLineOptionAnswer cmd;
                cmd.SetIsOptionSet(isOptionSet);
                cmd.SetOption(option);
                cmd.SetOptionValue(optionValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetCommandLineOptions по адресу
              /// </summary>
              void SendGetCommandLineOptions(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::GetCommandLineOptions);
              }
              /// <summary> 
              /// Отправка события GetCommandLineOptions самому себе
              /// </summary>
              void RaiseGetCommandLineOptions()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::GetCommandLineOptions);
              }
              
              /// <summary> 
              /// Отправка события IsProtocolSupported по адресу
              /// </summary>
              void SendIsProtocolSupported(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::IsProtocolSupported);
              }
              /// <summary> 
              /// Отправка события IsProtocolSupported самому себе
              /// </summary>
              void RaiseIsProtocolSupported()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::IsProtocolSupported);
              }
              
              /// <summary> 
              /// Отправка события IsProtocolSupportedAnswer по адресу
              /// </summary>
              void SendIsProtocolSupportedAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::IsProtocolSupportedAnswer);
              }
              /// <summary> 
              /// Отправка события IsProtocolSupportedAnswer самому себе
              /// </summary>
              void RaiseIsProtocolSupportedAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::IsProtocolSupportedAnswer);
              }
              
              /// <summary> 
              /// Отправка события IsValidAddress по адресу
              /// </summary>
              void SendIsValidAddress(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::IsValidAddress);
              }
              /// <summary> 
              /// Отправка события IsValidAddress самому себе
              /// </summary>
              void RaiseIsValidAddress()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::IsValidAddress);
              }
              
              /// <summary> 
              /// Отправка события IsValidAddressAnswer по адресу
              /// </summary>
              void SendIsValidAddressAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::IsValidAddressAnswer);
              }
              /// <summary> 
              /// Отправка события IsValidAddressAnswer самому себе
              /// </summary>
              void RaiseIsValidAddressAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::IsValidAddressAnswer);
              }
              
              /// <summary> 
              /// Отправка события QueryRegistryKey по адресу
              /// </summary>
              void SendQueryRegistryKey(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::QueryRegistryKey);
              }
              /// <summary> 
              /// Отправка события QueryRegistryKey самому себе
              /// </summary>
              void RaiseQueryRegistryKey()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::QueryRegistryKey);
              }
              
              /// <summary> 
              /// Отправка события QueryRegistryKeyAnswer по адресу
              /// </summary>
              void SendQueryRegistryKeyAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::QueryRegistryKeyAnswer);
              }
              /// <summary> 
              /// Отправка события QueryRegistryKeyAnswer самому себе
              /// </summary>
              void RaiseQueryRegistryKeyAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::QueryRegistryKeyAnswer);
              }
              
              /// <summary> 
              /// Отправка события QuerySubKeysCount по адресу
              /// </summary>
              void SendQuerySubKeysCount(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::QuerySubKeysCount);
              }
              /// <summary> 
              /// Отправка события QuerySubKeysCount самому себе
              /// </summary>
              void RaiseQuerySubKeysCount()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::QuerySubKeysCount);
              }
              
              /// <summary> 
              /// Отправка события QuerySubKeysCountAnswer по адресу
              /// </summary>
              void SendQuerySubKeysCountAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::QuerySubKeysCountAnswer);
              }
              /// <summary> 
              /// Отправка события QuerySubKeysCountAnswer самому себе
              /// </summary>
              void RaiseQuerySubKeysCountAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::QuerySubKeysCountAnswer);
              }
              
              /// <summary> 
              /// Отправка события SetHostProcessExitCode по адресу
              /// </summary>
              /// <param name="exitCode"></param>
              void SendSetHostProcessExitCode(address target, int exitCode = 0)
              {
                G1::SetHostProcessExitCode cmd;
                cmd.SetExitCode(exitCode);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetHostProcessExitCode самому себе
              /// </summary>
              /// <param name="exitCode"></param>
              void RaiseSetHostProcessExitCode(int exitCode = 0)
              {
                G1::SetHostProcessExitCode cmd;
                cmd.SetExitCode(exitCode);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          
          } // пространство имен Protocol
        } // пространство имен Host
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
#pragma region Macro
#ifdef USE_KERNEL_HOST_HELPERS
#define FAIL_IF(cond, code) if (cond) {\
                             m_Protocol.RaiseFail(Protocol::G1::HostErrors::code);\
                             return;\
                           }
#endif
#pragma endregion
