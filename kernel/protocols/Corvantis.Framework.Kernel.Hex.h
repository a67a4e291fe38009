// Corvantis.Framework.Kernel.Hex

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
      namespace Hex
      {
        namespace Protocol
        {

          BEGIN_PROTOCOL(35, 1)
            
            #pragma region Enumerations
            enum class HexConverterErrors
            {
              HexStringNotConverted = 1, // the text has an odd length or a character that is no hexadecimal digit
              VectorNotConverted = 2 // the byte vector could not be read or converted
            };
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа HexConverterErrors
            /// </summary>
            inline bool IsValidHexConverterErrorsValue(const int value)
            {
              return ((value >= 1)&&(value < 3));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу HexConverterErrors
            /// </summary>
            inline HexConverterErrors ConvertToHexConverterErrors(const int value)
            {
              switch (value)
              {
                case 1:
                  return HexConverterErrors::HexStringNotConverted;
                case 2:
                  return HexConverterErrors::VectorNotConverted;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу HexConverterErrors", value);
                }
            }
            
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(Fail,7,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, HexConverterErrors, Error);
            END_MESSAGE(); // Fail

            BEGIN_MESSAGE(HexStringToVector,1,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Data);
            END_MESSAGE(); // HexStringToVector

            BEGIN_MESSAGE(HexStringToVectorAnswer,2,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, Data);
              void SetData(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
            END_MESSAGE(); // HexStringToVectorAnswer

            BEGIN_MESSAGE(StringToHexString,5,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Data);
            END_MESSAGE(); // StringToHexString

            BEGIN_MESSAGE(StringToHexStringAnswer,6,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Data);
            END_MESSAGE(); // StringToHexStringAnswer

            BEGIN_MESSAGE(StringToVector,8,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Data);
            END_MESSAGE(); // StringToVector

            BEGIN_MESSAGE(StringToVectorAnswer,9,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, Data);
              void SetData(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
            END_MESSAGE(); // StringToVectorAnswer

            BEGIN_MESSAGE(VectorToHexString,3,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, Data);
              void SetData(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
            END_MESSAGE(); // VectorToHexString

            BEGIN_MESSAGE(VectorToHexStringAnswer,4,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Data);
            END_MESSAGE(); // VectorToHexStringAnswer

            
            BEGIN_WRAPPER()
              /// <param name="error"></param>
              void Fail(HexConverterErrors error) const
              {
                G1::Fail cmd;
                cmd.SetError(error);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="data"></param>
              void HexStringToVector(const string & data) const
              {
                G1::HexStringToVector cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="data"></param>
              void StringToHexString(const string & data) const
              {
                G1::StringToHexString cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="data"></param>
              void StringToVector(const string & data) const
              {
                G1::StringToVector cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="data"></param>
              void VectorToHexString(const ByteVector & data) const
              {
                G1::VectorToHexString cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_WRAPPER();
            
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события Fail по адресу
              /// </summary>
              /// <param name="error"></param>
              void SendFail(address target, HexConverterErrors error)
              {
                G1::Fail cmd;
                cmd.SetError(error);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события Fail самому себе
              /// </summary>
              /// <param name="error"></param>
              void RaiseFail(HexConverterErrors error)
              {
                G1::Fail cmd;
                cmd.SetError(error);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события HexStringToVector по адресу
              /// </summary>
              /// <param name="data"></param>
              void SendHexStringToVector(address target, const string & data)
              {
                G1::HexStringToVector cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события HexStringToVector самому себе
              /// </summary>
              /// <param name="data"></param>
              void RaiseHexStringToVector(const string & data)
              {
                G1::HexStringToVector cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события HexStringToVectorAnswer по адресу
              /// </summary>
              /// <param name="data"></param>
              void SendHexStringToVectorAnswer(address target, const ByteVector & data)
              {
                G1::HexStringToVectorAnswer cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события HexStringToVectorAnswer самому себе
              /// </summary>
              /// <param name="data"></param>
              void RaiseHexStringToVectorAnswer(const ByteVector & data)
              {
                G1::HexStringToVectorAnswer cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события StringToHexString по адресу
              /// </summary>
              /// <param name="data"></param>
              void SendStringToHexString(address target, const string & data)
              {
                G1::StringToHexString cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события StringToHexString самому себе
              /// </summary>
              /// <param name="data"></param>
              void RaiseStringToHexString(const string & data)
              {
                G1::StringToHexString cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события StringToHexStringAnswer по адресу
              /// </summary>
              /// <param name="data"></param>
              void SendStringToHexStringAnswer(address target, const string & data)
              {
                G1::StringToHexStringAnswer cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события StringToHexStringAnswer самому себе
              /// </summary>
              /// <param name="data"></param>
              void RaiseStringToHexStringAnswer(const string & data)
              {
                G1::StringToHexStringAnswer cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события StringToVector по адресу
              /// </summary>
              /// <param name="data"></param>
              void SendStringToVector(address target, const string & data)
              {
                G1::StringToVector cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события StringToVector самому себе
              /// </summary>
              /// <param name="data"></param>
              void RaiseStringToVector(const string & data)
              {
                G1::StringToVector cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события StringToVectorAnswer по адресу
              /// </summary>
              /// <param name="data"></param>
              void SendStringToVectorAnswer(address target, const ByteVector & data)
              {
                G1::StringToVectorAnswer cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события StringToVectorAnswer самому себе
              /// </summary>
              /// <param name="data"></param>
              void RaiseStringToVectorAnswer(const ByteVector & data)
              {
                G1::StringToVectorAnswer cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события VectorToHexString по адресу
              /// </summary>
              /// <param name="data"></param>
              void SendVectorToHexString(address target, const ByteVector & data)
              {
                G1::VectorToHexString cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события VectorToHexString самому себе
              /// </summary>
              /// <param name="data"></param>
              void RaiseVectorToHexString(const ByteVector & data)
              {
                G1::VectorToHexString cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события VectorToHexStringAnswer по адресу
              /// </summary>
              /// <param name="data"></param>
              void SendVectorToHexStringAnswer(address target, const string & data)
              {
                G1::VectorToHexStringAnswer cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события VectorToHexStringAnswer самому себе
              /// </summary>
              /// <param name="data"></param>
              void RaiseVectorToHexStringAnswer(const string & data)
              {
                G1::VectorToHexStringAnswer cmd;
                cmd.SetData(data);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          
          } // пространство имен Protocol
        } // пространство имен Hex
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
#pragma region Macro
#ifdef USE_KERNEL_HEX_HELPERS
#define FAIL_IF(cond, code) if (cond) {\
                             m_Protocol.RaiseFail(Protocol::G1::HexErrors::code);\
                             return;\
                           }
#endif
#pragma endregion
