// Corvantis.Framework.Kernel.TextFormatter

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
      namespace TextFormatter
      {
        namespace Protocol
        {

          BEGIN_PROTOCOL(27, 1)
            
            #pragma region Enumerations
            enum class TextFormatterErrors
            {
              EmptyTemplate = 1, // Generate: the template is empty
              EmptyTemplateValue = 4, // SetTemplate: the template text is empty
              EmptyVariableName = 3, // SetVariable: the variable's name is empty
              NoVariables = 2 // Generate: no variable is set
            };
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа TextFormatterErrors
            /// </summary>
            inline bool IsValidTextFormatterErrorsValue(const int value)
            {
              return ((value >= 1)&&(value < 5));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу TextFormatterErrors
            /// </summary>
            inline TextFormatterErrors ConvertToTextFormatterErrors(const int value)
            {
              switch (value)
              {
                case 1:
                  return TextFormatterErrors::EmptyTemplate;
                case 4:
                  return TextFormatterErrors::EmptyTemplateValue;
                case 3:
                  return TextFormatterErrors::EmptyVariableName;
                case 2:
                  return TextFormatterErrors::NoVariables;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу TextFormatterErrors", value);
                }
            }
            
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(Fail,1,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, TextFormatterErrors, Error);
            END_MESSAGE(); // Fail

            BEGIN_MESSAGE(Generate,4,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Generate

            BEGIN_MESSAGE(GenerationResult,5,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Result);
            END_MESSAGE(); // GenerationResult

            BEGIN_MESSAGE(Reset,6,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Reset

            BEGIN_MESSAGE(SetTemplate,2,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, TemplateValue);
            END_MESSAGE(); // SetTemplate

            BEGIN_MESSAGE(SetVariable,3,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, VariableName);
              // Документации нет
              ARGUMENT(1, string, VariableValue);
            END_MESSAGE(); // SetVariable

            
            BEGIN_WRAPPER()
              /// <param name="error"></param>
              void Fail(TextFormatterErrors error) const
              {
                G1::Fail cmd;
                cmd.SetError(error);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void Generate() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Generate);
              }
              
              /// <param name="result"></param>
              void GenerationResult(const string & result) const
              {
                G1::GenerationResult cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void Reset() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Reset);
              }
              
              /// <param name="templateValue"></param>
              void SetTemplate(const string & templateValue) const
              {
                G1::SetTemplate cmd;
                cmd.SetTemplateValue(templateValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="variableName"></param>
              /// <param name="variableValue"></param>
              void SetVariable(const string & variableName, const string & variableValue) const
              {
                G1::SetVariable cmd;
                cmd.SetVariableName(variableName);
                cmd.SetVariableValue(variableValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_WRAPPER();
            
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события Fail по адресу
              /// </summary>
              /// <param name="error"></param>
              void SendFail(address target, TextFormatterErrors error)
              {
                G1::Fail cmd;
                cmd.SetError(error);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события Fail самому себе
              /// </summary>
              /// <param name="error"></param>
              void RaiseFail(TextFormatterErrors error)
              {
                G1::Fail cmd;
                cmd.SetError(error);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события Generate по адресу
              /// </summary>
              void SendGenerate(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::Generate);
              }
              /// <summary> 
              /// Отправка события Generate самому себе
              /// </summary>
              void RaiseGenerate()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Generate);
              }
              
              /// <summary> 
              /// Отправка события GenerationResult по адресу
              /// </summary>
              /// <param name="result"></param>
              void SendGenerationResult(address target, const string & result)
              {
                G1::GenerationResult cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GenerationResult самому себе
              /// </summary>
              /// <param name="result"></param>
              void RaiseGenerationResult(const string & result)
              {
                G1::GenerationResult cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события Reset по адресу
              /// </summary>
              void SendReset(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::Reset);
              }
              /// <summary> 
              /// Отправка события Reset самому себе
              /// </summary>
              void RaiseReset()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Reset);
              }
              
              /// <summary> 
              /// Отправка события SetTemplate по адресу
              /// </summary>
              /// <param name="templateValue"></param>
              void SendSetTemplate(address target, const string & templateValue)
              {
                G1::SetTemplate cmd;
                cmd.SetTemplateValue(templateValue);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetTemplate самому себе
              /// </summary>
              /// <param name="templateValue"></param>
              void RaiseSetTemplate(const string & templateValue)
              {
                G1::SetTemplate cmd;
                cmd.SetTemplateValue(templateValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события SetVariable по адресу
              /// </summary>
              /// <param name="variableName"></param>
              /// <param name="variableValue"></param>
              void SendSetVariable(address target, const string & variableName, const string & variableValue)
              {
                G1::SetVariable cmd;
                cmd.SetVariableName(variableName);
                cmd.SetVariableValue(variableValue);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetVariable самому себе
              /// </summary>
              /// <param name="variableName"></param>
              /// <param name="variableValue"></param>
              void RaiseSetVariable(const string & variableName, const string & variableValue)
              {
                G1::SetVariable cmd;
                cmd.SetVariableName(variableName);
                cmd.SetVariableValue(variableValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          

          BEGIN_PROTOCOL(27, 2)
            
            #pragma region Enumerations
            enum class TextFormatterErrors
            {
              EmptyTemplate = 1, // Generate: the template is empty
              EmptyTemplateValue = 4, // SetTemplate: the template text is empty
              EmptyVariableName = 3, // SetVariable: the variable's name is empty
              NoVariables = 2 // Generate: no variable is set
            };
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа TextFormatterErrors
            /// </summary>
            inline bool IsValidTextFormatterErrorsValue(const int value)
            {
              return ((value >= 1)&&(value < 5));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу TextFormatterErrors
            /// </summary>
            inline TextFormatterErrors ConvertToTextFormatterErrors(const int value)
            {
              switch (value)
              {
                case 1:
                  return TextFormatterErrors::EmptyTemplate;
                case 4:
                  return TextFormatterErrors::EmptyTemplateValue;
                case 3:
                  return TextFormatterErrors::EmptyVariableName;
                case 2:
                  return TextFormatterErrors::NoVariables;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу TextFormatterErrors", value);
                }
            }
            
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(Fail,1,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, TextFormatterErrors, Error);
            END_MESSAGE(); // Fail

            BEGIN_MESSAGE(Generate,4,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Generate

            BEGIN_MESSAGE(GenerationResult,5,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Result);
            END_MESSAGE(); // GenerationResult

            BEGIN_MESSAGE(Reset,6,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Reset

            BEGIN_MESSAGE(SetTemplate,2,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, TemplateValue);
            END_MESSAGE(); // SetTemplate

            BEGIN_MESSAGE(SetVariable,3,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, VariableName);
              // Документации нет
              ARGUMENT(1, string, VariableValue);
            END_MESSAGE(); // SetVariable

            
            BEGIN_WRAPPER()
              /// <param name="error"></param>
              void Fail(TextFormatterErrors error) const
              {
                G2::Fail cmd;
                cmd.SetError(error);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void Generate() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::Generate, 2); 
              }
              
              /// <param name="result"></param>
              void GenerationResult(const string & result) const
              {
                G2::GenerationResult cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void Reset() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::Reset, 2); 
              }
              
              /// <param name="templateValue"></param>
              void SetTemplate(const string & templateValue) const
              {
                G2::SetTemplate cmd;
                cmd.SetTemplateValue(templateValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="variableName"></param>
              /// <param name="variableValue"></param>
              void SetVariable(const string & variableName, const string & variableValue) const
              {
                G2::SetVariable cmd;
                cmd.SetVariableName(variableName);
                cmd.SetVariableValue(variableValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_WRAPPER();
            
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события Fail по адресу
              /// </summary>
              /// <param name="error"></param>
              void SendFail(address target, TextFormatterErrors error)
              {
                G2::Fail cmd;
                cmd.SetError(error);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события Fail самому себе
              /// </summary>
              /// <param name="error"></param>
              void RaiseFail(TextFormatterErrors error)
              {
                G2::Fail cmd;
                cmd.SetError(error);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события Generate по адресу
              /// </summary>
              void SendGenerate(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::Generate, 2); 
              }
              /// <summary> 
              /// Отправка события Generate самому себе
              /// </summary>
              void RaiseGenerate()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::Generate, 2); 
              }
              
              /// <summary> 
              /// Отправка события GenerationResult по адресу
              /// </summary>
              /// <param name="result"></param>
              void SendGenerationResult(address target, const string & result)
              {
                G2::GenerationResult cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GenerationResult самому себе
              /// </summary>
              /// <param name="result"></param>
              void RaiseGenerationResult(const string & result)
              {
                G2::GenerationResult cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события Reset по адресу
              /// </summary>
              void SendReset(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::Reset, 2); 
              }
              /// <summary> 
              /// Отправка события Reset самому себе
              /// </summary>
              void RaiseReset()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::Reset, 2); 
              }
              
              /// <summary> 
              /// Отправка события SetTemplate по адресу
              /// </summary>
              /// <param name="templateValue"></param>
              void SendSetTemplate(address target, const string & templateValue)
              {
                G2::SetTemplate cmd;
                cmd.SetTemplateValue(templateValue);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetTemplate самому себе
              /// </summary>
              /// <param name="templateValue"></param>
              void RaiseSetTemplate(const string & templateValue)
              {
                G2::SetTemplate cmd;
                cmd.SetTemplateValue(templateValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события SetVariable по адресу
              /// </summary>
              /// <param name="variableName"></param>
              /// <param name="variableValue"></param>
              void SendSetVariable(address target, const string & variableName, const string & variableValue)
              {
                G2::SetVariable cmd;
                cmd.SetVariableName(variableName);
                cmd.SetVariableValue(variableValue);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetVariable самому себе
              /// </summary>
              /// <param name="variableName"></param>
              /// <param name="variableValue"></param>
              void RaiseSetVariable(const string & variableName, const string & variableValue)
              {
                G2::SetVariable cmd;
                cmd.SetVariableName(variableName);
                cmd.SetVariableValue(variableValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          
          } // пространство имен Protocol
        } // пространство имен TextFormatter
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
#pragma region Macro
#ifdef USE_KERNEL_TEXTFORMATTER_HELPERS
#define FAIL_IF(cond, code) if (cond) {\
                             m_Protocol.RaiseFail(Protocol::G1::TextFormatterErrors::code);\
                             return;\
                           }
#endif
#pragma endregion
