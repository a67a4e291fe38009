// Corvantis.Framework.Kernel.Tester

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
      namespace Tester
      {
        namespace Protocol
        {

          // This is the first of two protocol blocks and holds both enums, their checkers and
          // converters, 24 messages, a wrapper and an implementation. The order matters. Fail and
          // InterceptorFailed have fields typed by the enums, so the enums stand before the
          // messages. The sending methods create those message types, so the messages stand before
          // the senders. END_PROTOCOL must stay after END_IMPLEMENTATION.
          BEGIN_PROTOCOL(2, 1)
            
            #pragma region Enumerations
            enum class InterceptorErrors
            {
              // InterceptorErrors is the type of the Reason field in InterceptorFailed. Members
              // are sorted by name, not by number, and each has an explicit value, so a line can
              // move without changing any number. The values in use are 2, 4, 5 and 6; no member
              // has 3.
              AnswerTimedOut = 4, // no answer to an intercepted call came in time
              EndpointUnreachable = 2, // the platform-API endpoint or library of the module cannot be reached
              // TesterErrors has a member with this name too, but its value there is 5, while 5 in
              // this enum is WrongFunctionAnswered. A bare number therefore says nothing until it
              // is known which enum it came from. The enum class types keep the two from being
              // mixed without a cast.
              UnexpectedMessage = 6, // a message the interceptor cannot accept in its current state
              WrongFunctionAnswered = 5 // an answer names another function than the one intercepted
            };
            
            enum class TesterErrors
            {
              // TesterErrors is the type of the Result field in Fail and of the code argument in
              // FAIL_IF. Lines are sorted by name, so neighbours may have distant numbers: 7 is
              // followed here by 50 and 49. To find a free number, check the values and not the
              // last line. In use are 2 to 5, 7 to 52 and 55 to 60.
              ArgumentCheckFailed = 7,
              ArgumentIndexInvalid = 50,
              ArgumentIndexOutOfRange = 49,
              ArgumentNotIndexed = 8,
              ArgumentTypeMismatch = 30,
              CommandNotSupported = 10,
              DataSetEmpty = 56,
              // The last run of values starts here: 53 and 54 have no member, so the numbers jump
              // from 52 (DataSetVariableNotLoaded) to 55. IsValidTesterErrorsValue has a separate
              // range for this run.
              DataSetMissing = 55,
              DataSetVariableNotLoaded = 52,
              DispatchAddressInvalid = 40,
              EmulationContradictory = 33,
              EmulationModeInvalid = 43,
              EvaluationError = 17,
              EvaluationTooDeep = 57,
              FilterEmpty = 36,
              FilterMessageUnknown = 34,
              FilterModeInvalid = 35,
              FlagNotRecognised = 25,
              FlagValueUnknown = 29,
              IncorrectState = 14,
              InterceptorAlreadyInstalled = 45,
              InterceptorNotFound = 48,
              InterceptorNotInstalled = 46,
              InterceptorNotUninstalled = 47,
              InvalidSource = 31,
              MalformedStep = 12,
              MessageNotResolved = 4,
              ModuleNotFound = 13,
              ModuleNotLoaded = 15,
              ObservedModuleNotOnBus = 28,
              OperandMissing = 32,
              OperandsInvalid = 51,
              OutputParameterNotAssigned = 59,
              OutputParameterWithoutVariable = 58,
              // 60 is the highest value in the enum and sets the upper bound of the last range in
              // IsValidTesterErrorsValue. A new member with 61 needs that bound raised to 62 and a
              // new case in ConvertToTesterErrors, or the checker and the converter will both
              // refuse it.
              OutputParametersShareVariable = 60,
              ProcedureDefinitionInvalid = 39,
              ProcedureParameterInvalid = 38,
              ProcedureParameterMissing = 41,
              ProcedureParameterUnknown = 42,
              ReceiveAsyncFormatInvalid = 44,
              ReceiveTimedOut = 9,
              RegularExpressionInvalid = 37,
              ScriptNotLoaded = 2,
              ScriptNotParsed = 3,
              ScriptNotSet = 16,
              SetToWithoutVariable = 27,
              TimerAlreadyExists = 18,
              TimerDirectiveInvalid = 20,
              TimerIntervalMissed = 21,
              TimerIntervalsOverlap = 24,
              TimerLimitTypeInvalid = 22,
              TimerLimitValueInvalid = 23,
              TimerNameIsVariable = 26,
              TimerNotFound = 19,
              // 5 ends the first run of values; 6 is not a member of this enum, although
              // InterceptorErrors uses 6 for its own UnexpectedMessage.
              UnexpectedMessage = 5,
              UnexpectedSource = 11
            };
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа InterceptorErrors
            /// </summary>
            inline bool IsValidInterceptorErrorsValue(const int value)
            {
              // Each half-open range covers one unbroken run of members, with the upper bound one
              // past the last value. For 3 the first test fails because 3 < 3 is false, and the
              // second because 3 >= 4 is false, so the result is false. For 6 the second range
              // gives true. The bounds are written by number, so they must be changed together
              // with the enum.
              return ((value >= 2)&&(value < 3)) || ((value >= 4)&&(value < 7));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу InterceptorErrors
            /// </summary>
            inline InterceptorErrors ConvertToInterceptorErrors(const int value)
            {
              // Each number is mapped by its own case instead of a cast, so a number outside the
              // enum can't slip through as an InterceptorErrors value. The cases accept the same
              // four numbers as IsValidInterceptorErrorsValue, so a caller that must not get an
              // exception can ask that function first.
              switch (value)
              {
                case 4:
                  return InterceptorErrors::AnswerTimedOut;
                case 2:
                  return InterceptorErrors::EndpointUnreachable;
                case 6:
                  return InterceptorErrors::UnexpectedMessage;
                case 5:
                  return InterceptorErrors::WrongFunctionAnswered;
                // Numbers without a member, such as 3 or 7, end here. The exception takes the
                // rejected number for the %d in its text, so the failing value can be read from
                // the message. No fallback member is returned, so callers must be ready for the
                // throw.
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу InterceptorErrors", value);
                }
            }
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа TesterErrors
            /// </summary>
            inline bool IsValidTesterErrorsValue(const int value)
            {
              // Three ranges follow the three runs of members and leave out 6, 53 and 54. For 6,
              // the first range stops at 5 and the second starts at 7, so the result is false. For
              // 55, the second range stops at 52 but the third starts at 55, so the result is
              // true. Negative numbers, 0, 1 and anything from 61 up are refused.
              return ((value >= 2)&&(value < 6)) || ((value >= 7)&&(value < 53)) || ((value >= 55)&&(value < 61));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу TesterErrors
            /// </summary>
            inline TesterErrors ConvertToTesterErrors(const int value)
            {
              // The cases are in the order of the enum, by name, and cover exactly the numbers
              // that IsValidTesterErrorsValue accepts. This list, the ranges and the enum are
              // three separate copies of the same facts. A member missing here compiles, but its
              // number then throws at run time even if the checker says it is valid.
              switch (value)
              {
                case 7:
                  return TesterErrors::ArgumentCheckFailed;
                case 50:
                  return TesterErrors::ArgumentIndexInvalid;
                case 49:
                  return TesterErrors::ArgumentIndexOutOfRange;
                case 8:
                  return TesterErrors::ArgumentNotIndexed;
                case 30:
                  return TesterErrors::ArgumentTypeMismatch;
                case 10:
                  return TesterErrors::CommandNotSupported;
                case 56:
                  return TesterErrors::DataSetEmpty;
                case 55:
                  return TesterErrors::DataSetMissing;
                case 52:
                  return TesterErrors::DataSetVariableNotLoaded;
                case 40:
                  return TesterErrors::DispatchAddressInvalid;
                case 33:
                  return TesterErrors::EmulationContradictory;
                case 43:
                  return TesterErrors::EmulationModeInvalid;
                case 17:
                  return TesterErrors::EvaluationError;
                case 57:
                  return TesterErrors::EvaluationTooDeep;
                case 36:
                  return TesterErrors::FilterEmpty;
                case 34:
                  return TesterErrors::FilterMessageUnknown;
                case 35:
                  return TesterErrors::FilterModeInvalid;
                case 25:
                  return TesterErrors::FlagNotRecognised;
                case 29:
                  return TesterErrors::FlagValueUnknown;
                case 14:
                  return TesterErrors::IncorrectState;
                case 45:
                  return TesterErrors::InterceptorAlreadyInstalled;
                case 48:
                  return TesterErrors::InterceptorNotFound;
                case 46:
                  return TesterErrors::InterceptorNotInstalled;
                case 47:
                  return TesterErrors::InterceptorNotUninstalled;
                case 31:
                  return TesterErrors::InvalidSource;
                case 12:
                  return TesterErrors::MalformedStep;
                case 4:
                  return TesterErrors::MessageNotResolved;
                case 13:
                  return TesterErrors::ModuleNotFound;
                case 15:
                  return TesterErrors::ModuleNotLoaded;
                case 28:
                  return TesterErrors::ObservedModuleNotOnBus;
                case 32:
                  return TesterErrors::OperandMissing;
                case 51:
                  return TesterErrors::OperandsInvalid;
                case 59:
                  return TesterErrors::OutputParameterNotAssigned;
                case 58:
                  return TesterErrors::OutputParameterWithoutVariable;
                case 60:
                  return TesterErrors::OutputParametersShareVariable;
                case 39:
                  return TesterErrors::ProcedureDefinitionInvalid;
                case 38:
                  return TesterErrors::ProcedureParameterInvalid;
                case 41:
                  return TesterErrors::ProcedureParameterMissing;
                case 42:
                  return TesterErrors::ProcedureParameterUnknown;
                case 44:
                  return TesterErrors::ReceiveAsyncFormatInvalid;
                case 9:
                  return TesterErrors::ReceiveTimedOut;
                case 37:
                  return TesterErrors::RegularExpressionInvalid;
                case 2:
                  return TesterErrors::ScriptNotLoaded;
                case 3:
                  return TesterErrors::ScriptNotParsed;
                case 16:
                  return TesterErrors::ScriptNotSet;
                case 27:
                  return TesterErrors::SetToWithoutVariable;
                case 18:
                  return TesterErrors::TimerAlreadyExists;
                case 20:
                  return TesterErrors::TimerDirectiveInvalid;
                case 21:
                  return TesterErrors::TimerIntervalMissed;
                case 24:
                  return TesterErrors::TimerIntervalsOverlap;
                case 22:
                  return TesterErrors::TimerLimitTypeInvalid;
                case 23:
                  return TesterErrors::TimerLimitValueInvalid;
                case 26:
                  return TesterErrors::TimerNameIsVariable;
                case 19:
                  return TesterErrors::TimerNotFound;
                case 5:
                  return TesterErrors::UnexpectedMessage;
                case 11:
                  return TesterErrors::UnexpectedSource;
                // Numbers in the gaps, such as 6 or 54, reach this branch just like numbers beyond
                // either end. Unlike the checker, which answers false, the converter reports a bad
                // number only by throwing, so there is no return value to test.
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу TesterErrors", value);
                }
            }
            
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(CheckTimer,11,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            // CheckTimer declares no fields, so its InitializeMessage has nothing to set and the
            // third macro argument is 0. The senders below don't create an object for such a
            // message; they pass its code to SendEvent. The same holds for the other messages in
            // this block whose third argument is 0.
            END_MESSAGE(); // CheckTimer

            // The second macro argument is the number of the message. Messages are listed by name,
            // so numbers appear out of order: 11 for CheckTimer, then 1 here, then 2. Taken
            // together the numbers in this block run from 1 to 24 without a gap or a repeat, and a
            // new message must not reuse one of them.
            BEGIN_MESSAGE(Compatible,1,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Compatible

            BEGIN_MESSAGE(EndOfFile,2,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // EndOfFile

            // Fail is number 5 and has one field, which the third macro argument counts. That
            // field needs a value, so its senders fill a Fail object and use SendMessage, not
            // SendEvent. Success, number 6, is the counterpart without fields.
            BEGIN_MESSAGE(Fail,5,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, TesterErrors, Result);
            // Result is slot 0 and is typed as TesterErrors, so an InterceptorErrors value can't
            // be stored in it without a cast. InitializeMessage gives it no starting value, so
            // code that creates a Fail itself should call SetResult before sending, as the methods
            // below do.
            END_MESSAGE(); // Fail

            BEGIN_MESSAGE(InstallInterceptor,15,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // InstallInterceptor

            // This answer has Send and Raise methods in the implementation but no method in the
            // wrapper, unlike InstallInterceptor. Code that holds only the wrapper therefore has
            // no ready call for it. UninstallInterceptorAnswer is handled the same way.
            BEGIN_MESSAGE(InstallInterceptorAnswer,21,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // InstallInterceptorAnswer

            // Intercept (12) and Intercepted (18) differ by two letters but are separate messages.
            // This one has no fields and goes out as a bare code, while Intercepted carries a
            // method name, so the two can't be swapped in calls.
            BEGIN_MESSAGE(Intercept,12,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Intercept

            BEGIN_MESSAGE(Intercepted,18,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, MethodName);
            // MethodName is the only field, in slot 0. InitializeMessage doesn't set it, but the
            // senders take the name as a required parameter, so a call without a name doesn't
            // compile.
            END_MESSAGE(); // Intercepted

            // This is the only message in the block with two fields and the only one whose
            // InitializeMessage does any work. It reports with InterceptorErrors, whereas Fail
            // reports with TesterErrors, so the two failure messages have separate sets of
            // reasons.
            BEGIN_MESSAGE(InterceptorFailed,20,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
                // Only Message gets a starting value here, which matches the senders, where the
                // text is optional. Reason is left alone and has to be set by whoever creates the
                // object.
                SetMessage("");
              }
              // Документации нет
              ARGUMENT(0, string, Message);
              // Документации нет
              ENUM(1, InterceptorErrors, Reason);
            // Slots and parameters are in opposite order: Message is slot 0 and Reason is slot 1,
            // but the sending methods take reason first and message second. C++ requires a
            // parameter with a default to come last, and only the text has one. Renumbering the
            // slots to match the methods would change the message layout.
            END_MESSAGE(); // InterceptorFailed

            // 24 is the highest number in this block. The second protocol block goes on with 25
            // for ChangeFilter, so the two blocks share one row of numbers without overlap.
            BEGIN_MESSAGE(InterceptorInstalled,24,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // InterceptorInstalled

            BEGIN_MESSAGE(InterceptorUninstalled,23,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // InterceptorUninstalled

            BEGIN_MESSAGE(Observe,13,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Observe

            BEGIN_MESSAGE(ObserveOutput,14,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // ObserveOutput

            BEGIN_MESSAGE(Receive,4,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Receive

            // ReceiveAsync has its own number, 19, and is not a variant of Receive (4) with a
            // flag. Neither has fields, so the number is what tells the two apart.
            BEGIN_MESSAGE(ReceiveAsync,19,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // ReceiveAsync

            BEGIN_MESSAGE(ScriptUpdated,9,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // ScriptUpdated

            // The message itself is named Send, number 3. This gives the method names Send in the
            // wrapper and SendSend and RaiseSend in the implementation, which send this one
            // message and are not general sending functions.
            BEGIN_MESSAGE(Send,3,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Send

            BEGIN_MESSAGE(SetFunctionInterceptMode,17,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // SetFunctionInterceptMode

            BEGIN_MESSAGE(Skip,8,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Skip

            // Skipped is number 7 and Skip is number 8, so the order of the numbers is the reverse
            // of the order in this list. Mixing up the two names compiles without complaint
            // because both are messages without fields.
            BEGIN_MESSAGE(Skipped,7,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Skipped

            BEGIN_MESSAGE(StartTimer,10,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // StartTimer

            BEGIN_MESSAGE(Success,6,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Success

            BEGIN_MESSAGE(UninstallInterceptor,16,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // UninstallInterceptor

            BEGIN_MESSAGE(UninstallInterceptorAnswer,22,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // UninstallInterceptorAnswer

            
            // The wrapper is for code that addresses a module from outside: each method sends one
            // message to the module named by m_sModuleId, so the caller gives no target. Methods
            // are const because they don't change the wrapper's members; the work is done through
            // the m_RequestDispatcher pointer. They return void, so a caller learns nothing here
            // about the outcome.
            BEGIN_WRAPPER()
              void CheckTimer() const
              {
                // The first argument says who receives the event and the second which message it
                // is. c_str() gives a pointer into m_sModuleId, so the string needs to stay alive
                // and unchanged while the call uses it. The other wrapper methods for messages
                // without fields follow this pattern and differ only in the code.
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CheckTimer);
              }
              
              void Compatible() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Compatible);
              }
              
              void EndOfFile() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::EndOfFile);
              }
              
              /// <param name="result"></param>
              void Fail(TesterErrors result) const
              {
                // A message with a field takes three steps: create it, fill it, pass it on. Here
                // cmd is a local object, destroyed when the method returns, so the caller has
                // nothing to free. Fail(TesterErrors::DataSetEmpty), for example, sends a Fail
                // whose Result is 56.
                G1::Fail cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void InstallInterceptor() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::InstallInterceptor);
              }
              
              void Intercept() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Intercept);
              }
              
              /// <param name="methodName"></param>
              void Intercepted(const string & methodName) const
              {
                // The name comes in by const reference and is passed on to SetMethodName, so the
                // caller keeps its own string. The method doesn't check the name; an empty one
                // would be sent like any other.
                G1::Intercepted cmd;
                cmd.SetMethodName(methodName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="reason"></param>
              /// <param name="message"></param>
              void InterceptorFailed(InterceptorErrors reason, string message = "") const
              {
                // InterceptorFailed(InterceptorErrors::AnswerTimedOut) compiles with no text
                // because message has a default; Reason is then 4. The text is taken by value
                // here, while the matching methods of the implementation take a const reference,
                // but the calls look the same. SetMessage runs even when the default is used.
                G1::InterceptorFailed cmd;
                cmd.SetMessage(message);
                cmd.SetReason(reason);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void InterceptorInstalled() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::InterceptorInstalled);
              }
              
              void InterceptorUninstalled() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::InterceptorUninstalled);
              }
              
              void Observe() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Observe);
              }
              
              void ObserveOutput() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ObserveOutput);
              }
              
              void Receive() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Receive);
              }
              
              void ReceiveAsync() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ReceiveAsync);
              }
              
              void ScriptUpdated() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ScriptUpdated);
              }
              
              void Send() const
              {
                // The code sent is that of the message named Send (3). To send some other message,
                // use the method with that message's name.
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Send);
              }
              
              void SetFunctionInterceptMode() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::SetFunctionInterceptMode);
              }
              
              void Skip() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Skip);
              }
              
              void Skipped() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Skipped);
              }
              
              void StartTimer() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::StartTimer);
              }
              
              void Success() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Success);
              }
              
              void UninstallInterceptor() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::UninstallInterceptor);
              }
              
            // The wrapper covers 22 of the 24 messages. InstallInterceptorAnswer and
            // UninstallInterceptorAnswer have no method here and are sent through the
            // implementation.
            END_WRAPPER();
            
            // The implementation is for the module's own side. Each of the 24 messages has two
            // methods: Send takes the receiver as target, and Raise uses m_sModuleId, the module's
            // own id, as the receiver. Both go through m_RequestDispatcher, so a raised message
            // takes the same way as one sent to another module. Unlike the wrapper's methods,
            // these are not const and can't be called on a const object.
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события CheckTimer по адресу
              /// </summary>
              void SendCheckTimer(address target)
              {
                // The target goes to the dispatcher as given, without a check, so the caller is
                // responsible for a usable address. The answer to a received message would go out
                // this way, with its sender as the target.
                m_RequestDispatcher->SendEvent(target, G1::Codes::CheckTimer);
              }
              /// <summary> 
              /// Отправка события CheckTimer самому себе
              /// </summary>
              void RaiseCheckTimer()
              {
                // This is the same call as in the wrapper's CheckTimer; only the owner of
                // m_sModuleId differs. Here it is the module that calls the method, there it is
                // the module being addressed.
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CheckTimer);
              }
              
              /// <summary> 
              /// Отправка события Compatible по адресу
              /// </summary>
              void SendCompatible(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::Compatible);
              }
              /// <summary> 
              /// Отправка события Compatible самому себе
              /// </summary>
              void RaiseCompatible()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Compatible);
              }
              
              /// <summary> 
              /// Отправка события EndOfFile по адресу
              /// </summary>
              void SendEndOfFile(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::EndOfFile);
              }
              /// <summary> 
              /// Отправка события EndOfFile самому себе
              /// </summary>
              void RaiseEndOfFile()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::EndOfFile);
              }
              
              /// <summary> 
              /// Отправка события Fail по адресу
              /// </summary>
              /// <param name="result"></param>
              void SendFail(address target, TesterErrors result)
              {
                // Send and Raise each fill their own Fail object instead of one calling the other.
                // If Fail gains a field, SendFail, RaiseFail and the wrapper's Fail all need it
                // set.
                G1::Fail cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события Fail самому себе
              /// </summary>
              /// <param name="result"></param>
              void RaiseFail(TesterErrors result)
              {
                // FAIL_IF ends up here: the macro passes a TesterErrors member and the module
                // sends the Fail to itself. The call doesn't leave the calling function, so code
                // after RaiseFail still runs unless the caller returns, which the macro does.
                G1::Fail cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события InstallInterceptor по адресу
              /// </summary>
              void SendInstallInterceptor(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::InstallInterceptor);
              }
              /// <summary> 
              /// Отправка события InstallInterceptor самому себе
              /// </summary>
              void RaiseInstallInterceptor()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::InstallInterceptor);
              }
              
              /// <summary> 
              /// Отправка события InstallInterceptorAnswer по адресу
              /// </summary>
              void SendInstallInterceptorAnswer(address target)
              {
                // For outside targets this method is the ready way to send
                // InstallInterceptorAnswer, as the wrapper has none. The event has no fields, so
                // it can't carry a result; a failure with a reason needs InterceptorFailed.
                m_RequestDispatcher->SendEvent(target, G1::Codes::InstallInterceptorAnswer);
              }
              /// <summary> 
              /// Отправка события InstallInterceptorAnswer самому себе
              /// </summary>
              void RaiseInstallInterceptorAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::InstallInterceptorAnswer);
              }
              
              /// <summary> 
              /// Отправка события Intercept по адресу
              /// </summary>
              void SendIntercept(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::Intercept);
              }
              /// <summary> 
              /// Отправка события Intercept самому себе
              /// </summary>
              void RaiseIntercept()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Intercept);
              }
              
              /// <summary> 
              /// Отправка события Intercepted по адресу
              /// </summary>
              /// <param name="methodName"></param>
              void SendIntercepted(address target, const string & methodName)
              {
                // The target comes first and the field value after it, and the Send methods for
                // the other messages with fields keep this order. The target is not stored in cmd
                // but goes to SendMessage as a separate argument.
                G1::Intercepted cmd;
                cmd.SetMethodName(methodName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события Intercepted самому себе
              /// </summary>
              /// <param name="methodName"></param>
              void RaiseIntercepted(const string & methodName)
              {
                // Only the receiver differs from SendIntercepted: the message is filled in the
                // same way and then goes to the module's own id.
                G1::Intercepted cmd;
                cmd.SetMethodName(methodName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события InterceptorFailed по адресу
              /// </summary>
              /// <param name="reason"></param>
              /// <param name="message"></param>
              void SendInterceptorFailed(address target, InterceptorErrors reason, const string & message = "")
              {
                // Both setters are called on each send, so Reason never goes out unset. Passing a
                // TesterErrors value as reason doesn't compile, which keeps the numbers of the two
                // enums apart: 2 is EndpointUnreachable here but ScriptNotLoaded there.
                G1::InterceptorFailed cmd;
                cmd.SetMessage(message);
                cmd.SetReason(reason);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события InterceptorFailed самому себе
              /// </summary>
              /// <param name="reason"></param>
              /// <param name="message"></param>
              void RaiseInterceptorFailed(InterceptorErrors reason, const string & message = "")
              {
                // With RaiseInterceptorFailed(InterceptorErrors::WrongFunctionAnswered, text),
                // Reason becomes 5, Message becomes text, and the module itself is the receiver.
                // Leaving out the text is allowed, leaving out the reason is not.
                G1::InterceptorFailed cmd;
                cmd.SetMessage(message);
                cmd.SetReason(reason);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события InterceptorInstalled по адресу
              /// </summary>
              void SendInterceptorInstalled(address target)
              {
                // InterceptorInstalled (24) and InstallInterceptorAnswer (21) are two different
                // messages, and sending one doesn't send the other. The same goes for
                // InterceptorUninstalled (23) and UninstallInterceptorAnswer (22).
                m_RequestDispatcher->SendEvent(target, G1::Codes::InterceptorInstalled);
              }
              /// <summary> 
              /// Отправка события InterceptorInstalled самому себе
              /// </summary>
              void RaiseInterceptorInstalled()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::InterceptorInstalled);
              }
              
              /// <summary> 
              /// Отправка события InterceptorUninstalled по адресу
              /// </summary>
              void SendInterceptorUninstalled(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::InterceptorUninstalled);
              }
              /// <summary> 
              /// Отправка события InterceptorUninstalled самому себе
              /// </summary>
              void RaiseInterceptorUninstalled()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::InterceptorUninstalled);
              }
              
              /// <summary> 
              /// Отправка события Observe по адресу
              /// </summary>
              void SendObserve(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::Observe);
              }
              /// <summary> 
              /// Отправка события Observe самому себе
              /// </summary>
              void RaiseObserve()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Observe);
              }
              
              /// <summary> 
              /// Отправка события ObserveOutput по адресу
              /// </summary>
              void SendObserveOutput(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::ObserveOutput);
              }
              /// <summary> 
              /// Отправка события ObserveOutput самому себе
              /// </summary>
              void RaiseObserveOutput()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ObserveOutput);
              }
              
              /// <summary> 
              /// Отправка события Receive по адресу
              /// </summary>
              void SendReceive(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::Receive);
              }
              /// <summary> 
              /// Отправка события Receive самому себе
              /// </summary>
              void RaiseReceive()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Receive);
              }
              
              /// <summary> 
              /// Отправка события ReceiveAsync по адресу
              /// </summary>
              void SendReceiveAsync(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::ReceiveAsync);
              }
              /// <summary> 
              /// Отправка события ReceiveAsync самому себе
              /// </summary>
              void RaiseReceiveAsync()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ReceiveAsync);
              }
              
              /// <summary> 
              /// Отправка события ScriptUpdated по адресу
              /// </summary>
              void SendScriptUpdated(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::ScriptUpdated);
              }
              /// <summary> 
              /// Отправка события ScriptUpdated самому себе
              /// </summary>
              void RaiseScriptUpdated()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ScriptUpdated);
              }
              
              /// <summary> 
              /// Отправка события Send по адресу
              /// </summary>
              void SendSend(address target)
              {
                // The doubled name comes from the Send prefix and the message named Send. It sends
                // code 3 to target and takes no content to send along.
                m_RequestDispatcher->SendEvent(target, G1::Codes::Send);
              }
              /// <summary> 
              /// Отправка события Send самому себе
              /// </summary>
              void RaiseSend()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Send);
              }
              
              /// <summary> 
              /// Отправка события SetFunctionInterceptMode по адресу
              /// </summary>
              void SendSetFunctionInterceptMode(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::SetFunctionInterceptMode);
              }
              /// <summary> 
              /// Отправка события SetFunctionInterceptMode самому себе
              /// </summary>
              void RaiseSetFunctionInterceptMode()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::SetFunctionInterceptMode);
              }
              
              /// <summary> 
              /// Отправка события Skip по адресу
              /// </summary>
              void SendSkip(address target)
              {
                // SendSkip and SendSkipped have the same signature, so the compiler can't catch a
                // mix-up; the codes are 8 and 7. The same is true of the Raise pair.
                m_RequestDispatcher->SendEvent(target, G1::Codes::Skip);
              }
              /// <summary> 
              /// Отправка события Skip самому себе
              /// </summary>
              void RaiseSkip()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Skip);
              }
              
              /// <summary> 
              /// Отправка события Skipped по адресу
              /// </summary>
              void SendSkipped(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::Skipped);
              }
              /// <summary> 
              /// Отправка события Skipped самому себе
              /// </summary>
              void RaiseSkipped()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Skipped);
              }
              
              /// <summary> 
              /// Отправка события StartTimer по адресу
              /// </summary>
              void SendStartTimer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::StartTimer);
              }
              /// <summary> 
              /// Отправка события StartTimer самому себе
              /// </summary>
              void RaiseStartTimer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::StartTimer);
              }
              
              /// <summary> 
              /// Отправка события Success по адресу
              /// </summary>
              void SendSuccess(address target)
              {
                // Success has no result field, so this call needs only a target, while SendFail
                // also needs a TesterErrors value. A new field for Success would mean changing
                // from SendEvent to a filled message here, in RaiseSuccess and in the wrapper.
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
              /// Отправка события UninstallInterceptor по адресу
              /// </summary>
              void SendUninstallInterceptor(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::UninstallInterceptor);
              }
              /// <summary> 
              /// Отправка события UninstallInterceptor самому себе
              /// </summary>
              void RaiseUninstallInterceptor()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::UninstallInterceptor);
              }
              
              /// <summary> 
              /// Отправка события UninstallInterceptorAnswer по адресу
              /// </summary>
              void SendUninstallInterceptorAnswer(address target)
              {
                // As with the install answer, there is no wrapper method for this message, so this
                // call and the Raise method below are its only ready senders.
                m_RequestDispatcher->SendEvent(target, G1::Codes::UninstallInterceptorAnswer);
              }
              /// <summary> 
              /// Отправка события UninstallInterceptorAnswer самому себе
              /// </summary>
              void RaiseUninstallInterceptorAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::UninstallInterceptorAnswer);
              }
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          // The first block ends here. Both enums and the converters belong to it; the second
          // block declares no enums of its own.
          END_PROTOCOL()
          

          BEGIN_PROTOCOL(2, 2)
            
            #pragma region Enumerations
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(ChangeFilter,25,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            // ChangeFilter has number 25, the next after the first block's 24, and no fields. It
            // is the only message in the second block, so code that needs the other messages must
            // use the first one.
            END_MESSAGE(); // ChangeFilter

            
            // This wrapper is separate from the one in the first block and offers only
            // ChangeFilter. It sends to the module in m_sModuleId, as the other wrapper does.
            BEGIN_WRAPPER()
              void ChangeFilter() const
              {
                // The third argument, 2, matches the second argument of BEGIN_PROTOCOL for this
                // block. The SendEvent calls in the first block leave this argument out, so
                // copying a line from there without adding it would drop the 2. The code also has
                // to come from G2, as ChangeFilter is declared in this block.
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::ChangeFilter, 2); 
              }
              
            END_WRAPPER();
            
            // The Send and Raise split is the same as in the first block, reduced to one message.
            // A new message here needs a wrapper method if outside callers should have one, plus
            // both methods in this part.
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события ChangeFilter по адресу
              /// </summary>
              void SendChangeFilter(address target)
              {
                // The caller picks the receiver, but the 2 is fixed in the method, so a caller can
                // neither forget it nor change it.
                m_RequestDispatcher->SendEvent(target, G2::Codes::ChangeFilter, 2); 
              }
              /// <summary> 
              /// Отправка события ChangeFilter самому себе
              /// </summary>
              void RaiseChangeFilter()
              {
                // Raising to the module itself also passes the 2, so the event has the same
                // arguments as one from the wrapper or from SendChangeFilter, apart from the
                // receiver.
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::ChangeFilter, 2); 
              }
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          
          } // пространство имен Protocol
        } // пространство имен Tester
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
#pragma region Macro
#ifdef USE_KERNEL_TESTER_HELPERS
// This guard macro exists only if USE_KERNEL_TESTER_HELPERS is defined before the header is read.
// When cond is true, it sends Fail to the module itself and leaves the calling function.
// FAIL_IF(rows == 0, DataSetEmpty) raises 56 and returns. The code is a bare member name, since
// the macro adds the enum's scope. The caller must return void, have m_Protocol in scope and be
// placed where Protocol::G1 can be found. Release anything by hand before using it, unless a
// destructor does so.
#define FAIL_IF(cond, code) if (cond) {\
                             m_Protocol.RaiseFail(Protocol::G1::TesterErrors::code);\
                             return;\
                           }
#endif
#pragma endregion
