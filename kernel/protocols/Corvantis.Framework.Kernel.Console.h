// Corvantis.Framework.Kernel.Console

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
      namespace Console
      {
        namespace Protocol
        {

          BEGIN_PROTOCOL(3, 1)
            
            #pragma region Enumerations
            enum class ActionResult
            {
              Failure = 1,
              Success = 0,
              Warning = 2
            };
            
            enum class ConsoleError
            {
              ArgumentOutOfRange = 2,
              ConsoleFailure = 5, // writing or reading the text failed
              InvalidHandle = 4,
              NotExists = 1, // no progress bar, or no open action
              ProgressAtMaximum = 3
            };
            
            enum class TextColors
            {
              Blue = 1,
              BrightBlue = 9,
              BrightCyan = 11,
              BrightGreen = 10,
              BrightMagenta = 13,
              BrightRed = 12,
              BrightYellow = 14,
              Cyan = 3,
              DarkGrey = 8,
              Green = 2,
              Grey = 7,
              Magenta = 5,
              Red = 4,
              White = 15,
              Yellow = 6
            };
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа ActionResult
            /// </summary>
            inline bool IsValidActionResultValue(const int value)
            {
              return ((value >= 0)&&(value < 3));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу ActionResult
            /// </summary>
            inline ActionResult ConvertToActionResult(const int value)
            {
              switch (value)
              {
                case 1:
                  return ActionResult::Failure;
                case 0:
                  return ActionResult::Success;
                case 2:
                  return ActionResult::Warning;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу ActionResult", value);
                }
            }
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа ConsoleError
            /// </summary>
            inline bool IsValidConsoleErrorValue(const int value)
            {
              return ((value >= 1)&&(value < 6));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу ConsoleError
            /// </summary>
            inline ConsoleError ConvertToConsoleError(const int value)
            {
              switch (value)
              {
                case 2:
                  return ConsoleError::ArgumentOutOfRange;
                case 5:
                  return ConsoleError::ConsoleFailure;
                case 4:
                  return ConsoleError::InvalidHandle;
                case 1:
                  return ConsoleError::NotExists;
                case 3:
                  return ConsoleError::ProgressAtMaximum;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу ConsoleError", value);
                }
            }
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа TextColors
            /// </summary>
            inline bool IsValidTextColorsValue(const int value)
            {
              return ((value >= 1)&&(value < 16));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу TextColors
            /// </summary>
            inline TextColors ConvertToTextColors(const int value)
            {
              switch (value)
              {
                case 1:
                  return TextColors::Blue;
                case 9:
                  return TextColors::BrightBlue;
                case 11:
                  return TextColors::BrightCyan;
                case 10:
                  return TextColors::BrightGreen;
                case 13:
                  return TextColors::BrightMagenta;
                case 12:
                  return TextColors::BrightRed;
                case 14:
                  return TextColors::BrightYellow;
                case 3:
                  return TextColors::Cyan;
                case 8:
                  return TextColors::DarkGrey;
                case 2:
                  return TextColors::Green;
                case 7:
                  return TextColors::Grey;
                case 5:
                  return TextColors::Magenta;
                case 4:
                  return TextColors::Red;
                case 15:
                  return TextColors::White;
                case 6:
                  return TextColors::Yellow;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу TextColors", value);
                }
            }
            
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(Clear,1,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Clear

            BEGIN_MESSAGE(CreateProgressBar,7,3)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
                SetIsValueAbsolute(false);
                SetShowValue(true);
              }
              // Документации нет
              ARGUMENT(0, bool, IsValueAbsolute);
              // Документации нет
              ARGUMENT(1, int, MaxValue);
              // Документации нет
              ARGUMENT(2, bool, ShowValue);
            END_MESSAGE(); // CreateProgressBar

            BEGIN_MESSAGE(Error,12,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, ConsoleError, Result);
            END_MESSAGE(); // Error

            BEGIN_MESSAGE(GetLine,13,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // GetLine

            BEGIN_MESSAGE(GetLineAnswer,14,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Data);
            END_MESSAGE(); // GetLineAnswer

            BEGIN_MESSAGE(MoveProgress,8,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // MoveProgress

            BEGIN_MESSAGE(NewLine,4,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // NewLine

            BEGIN_MESSAGE(SetProgress,9,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, int, Value);
            END_MESSAGE(); // SetProgress

            BEGIN_MESSAGE(Write,2,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Message);
            END_MESSAGE(); // Write

            BEGIN_MESSAGE(WriteAction,10,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Message);
            END_MESSAGE(); // WriteAction

            BEGIN_MESSAGE(WriteActionResult,11,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
                SetResult((ActionResult)0);
              }
              // Документации нет
              ENUM(0, ActionResult, Result);
            END_MESSAGE(); // WriteActionResult

            BEGIN_MESSAGE(WriteHeader,5,4)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
                SetColor((TextColors)7);
                SetShowTimeStamp(false);
              }
              // Документации нет
              ENUM(0, TextColors, Color);
              // Документации нет
              ARGUMENT(1, string, Message);
              // Документации нет
              ARGUMENT(2, bool, ShowTimeStamp);
              // Документации нет
              ARGUMENT(3, string, Tag);
            END_MESSAGE(); // WriteHeader

            BEGIN_MESSAGE(WriteLine,3,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Message);
            END_MESSAGE(); // WriteLine

            BEGIN_MESSAGE(WriteStatus,6,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
                SetColor((TextColors)15);
              }
              // Документации нет
              ENUM(0, TextColors, Color);
              // Документации нет
              ARGUMENT(1, string, Message);
            END_MESSAGE(); // WriteStatus

            
            BEGIN_WRAPPER()
              void Clear() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Clear);
              }
              
              /// <param name="maxValue"></param>
              /// <param name="isValueAbsolute"></param>
              /// <param name="showValue"></param>
              void CreateProgressBar(int maxValue, bool isValueAbsolute = false, bool showValue = true) const
              {
                G1::CreateProgressBar cmd;
                cmd.SetIsValueAbsolute(isValueAbsolute);
                cmd.SetMaxValue(maxValue);
                cmd.SetShowValue(showValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="result"></param>
              void Error(ConsoleError result) const
              {
                G1::Error cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void GetLine() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::GetLine);
              }
              
              void MoveProgress() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::MoveProgress);
              }
              
              void NewLine() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::NewLine);
              }
              
              /// <param name="value"></param>
              void SetProgress(int value) const
              {
                G1::SetProgress cmd;
                cmd.SetValue(value);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="message"></param>
              void Write(const string & message) const
              {
                G1::Write cmd;
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="message"></param>
              void WriteAction(const string & message) const
              {
                G1::WriteAction cmd;
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="result"></param>
              void WriteActionResult(ActionResult result = (ActionResult)0) const
              {
                G1::WriteActionResult cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="message"></param>
              /// <param name="tag"></param>
              /// <param name="color"></param>
              /// <param name="showTimeStamp"></param>
              void WriteHeader(const string & message, const string & tag, TextColors color = (TextColors)7, bool showTimeStamp = false) const
              {
                G1::WriteHeader cmd;
                cmd.SetColor(color);
                cmd.SetMessage(message);
                cmd.SetShowTimeStamp(showTimeStamp);
                cmd.SetTag(tag);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="message"></param>
              void WriteLine(const string & message) const
              {
                G1::WriteLine cmd;
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="message"></param>
              /// <param name="color"></param>
              void WriteStatus(const string & message, TextColors color = (TextColors)15) const
              {
                G1::WriteStatus cmd;
                cmd.SetColor(color);
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_WRAPPER();
            
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события Clear по адресу
              /// </summary>
              void SendClear(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::Clear);
              }
              /// <summary> 
              /// Отправка события Clear самому себе
              /// </summary>
              void RaiseClear()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Clear);
              }
              
              /// <summary> 
              /// Отправка события CreateProgressBar по адресу
              /// </summary>
              /// <param name="maxValue"></param>
              /// <param name="isValueAbsolute"></param>
              /// <param name="showValue"></param>
              void SendCreateProgressBar(address target, int maxValue, bool isValueAbsolute = false, bool showValue = true)
              {
                G1::CreateProgressBar cmd;
                cmd.SetIsValueAbsolute(isValueAbsolute);
                cmd.SetMaxValue(maxValue);
                cmd.SetShowValue(showValue);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CreateProgressBar самому себе
              /// </summary>
              /// <param name="maxValue"></param>
              /// <param name="isValueAbsolute"></param>
              /// <param name="showValue"></param>
              void RaiseCreateProgressBar(int maxValue, bool isValueAbsolute = false, bool showValue = true)
              {
                G1::CreateProgressBar cmd;
                cmd.SetIsValueAbsolute(isValueAbsolute);
                cmd.SetMaxValue(maxValue);
                cmd.SetShowValue(showValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события Error по адресу
              /// </summary>
              /// <param name="result"></param>
              void SendError(address target, ConsoleError result)
              {
                G1::Error cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события Error самому себе
              /// </summary>
              /// <param name="result"></param>
              void RaiseError(ConsoleError result)
              {
                G1::Error cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetLine по адресу
              /// </summary>
              void SendGetLine(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::GetLine);
              }
              /// <summary> 
              /// Отправка события GetLine самому себе
              /// </summary>
              void RaiseGetLine()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::GetLine);
              }
              
              /// <summary> 
              /// Отправка события GetLineAnswer по адресу
              /// </summary>
              /// <param name="data"></param>
              void SendGetLineAnswer(address target, const string & data)
              {
                G1::GetLineAnswer cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetLineAnswer самому себе
              /// </summary>
              /// <param name="data"></param>
              void RaiseGetLineAnswer(const string & data)
              {
                G1::GetLineAnswer cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события MoveProgress по адресу
              /// </summary>
              void SendMoveProgress(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::MoveProgress);
              }
              /// <summary> 
              /// Отправка события MoveProgress самому себе
              /// </summary>
              void RaiseMoveProgress()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::MoveProgress);
              }
              
              /// <summary> 
              /// Отправка события NewLine по адресу
              /// </summary>
              void SendNewLine(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::NewLine);
              }
              /// <summary> 
              /// Отправка события NewLine самому себе
              /// </summary>
              void RaiseNewLine()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::NewLine);
              }
              
              /// <summary> 
              /// Отправка события SetProgress по адресу
              /// </summary>
              /// <param name="value"></param>
              void SendSetProgress(address target, int value)
              {
                G1::SetProgress cmd;
                cmd.SetValue(value);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetProgress самому себе
              /// </summary>
              /// <param name="value"></param>
              void RaiseSetProgress(int value)
              {
                G1::SetProgress cmd;
                cmd.SetValue(value);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события Write по адресу
              /// </summary>
              /// <param name="message"></param>
              void SendWrite(address target, const string & message)
              {
                G1::Write cmd;
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события Write самому себе
              /// </summary>
              /// <param name="message"></param>
              void RaiseWrite(const string & message)
              {
                G1::Write cmd;
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события WriteAction по адресу
              /// </summary>
              /// <param name="message"></param>
              void SendWriteAction(address target, const string & message)
              {
                G1::WriteAction cmd;
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события WriteAction самому себе
              /// </summary>
              /// <param name="message"></param>
              void RaiseWriteAction(const string & message)
              {
                G1::WriteAction cmd;
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события WriteActionResult по адресу
              /// </summary>
              /// <param name="result"></param>
              void SendWriteActionResult(address target, ActionResult result = (ActionResult)0)
              {
                G1::WriteActionResult cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события WriteActionResult самому себе
              /// </summary>
              /// <param name="result"></param>
              void RaiseWriteActionResult(ActionResult result = (ActionResult)0)
              {
                G1::WriteActionResult cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события WriteHeader по адресу
              /// </summary>
              /// <param name="message"></param>
              /// <param name="tag"></param>
              /// <param name="color"></param>
              /// <param name="showTimeStamp"></param>
              void SendWriteHeader(address target, const string & message, const string & tag, TextColors color = (TextColors)7, bool showTimeStamp = false)
              {
                G1::WriteHeader cmd;
                cmd.SetColor(color);
                cmd.SetMessage(message);
                cmd.SetShowTimeStamp(showTimeStamp);
                cmd.SetTag(tag);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события WriteHeader самому себе
              /// </summary>
              /// <param name="message"></param>
              /// <param name="tag"></param>
              /// <param name="color"></param>
              /// <param name="showTimeStamp"></param>
              void RaiseWriteHeader(const string & message, const string & tag, TextColors color = (TextColors)7, bool showTimeStamp = false)
              {
                G1::WriteHeader cmd;
                cmd.SetColor(color);
                cmd.SetMessage(message);
                cmd.SetShowTimeStamp(showTimeStamp);
                cmd.SetTag(tag);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события WriteLine по адресу
              /// </summary>
              /// <param name="message"></param>
              void SendWriteLine(address target, const string & message)
              {
                G1::WriteLine cmd;
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события WriteLine самому себе
              /// </summary>
              /// <param name="message"></param>
              void RaiseWriteLine(const string & message)
              {
                G1::WriteLine cmd;
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события WriteStatus по адресу
              /// </summary>
              /// <param name="message"></param>
              /// <param name="color"></param>
              void SendWriteStatus(address target, const string & message, TextColors color = (TextColors)15)
              {
                G1::WriteStatus cmd;
                cmd.SetColor(color);
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события WriteStatus самому себе
              /// </summary>
              /// <param name="message"></param>
              /// <param name="color"></param>
              void RaiseWriteStatus(const string & message, TextColors color = (TextColors)15)
              {
                G1::WriteStatus cmd;
                cmd.SetColor(color);
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          
          } // пространство имен Protocol
        } // пространство имен Console
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
