// Corvantis.Framework.Kernel.ProtocolGenerator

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
      namespace ProtocolGenerator
      {
        namespace Protocol
        {

          BEGIN_PROTOCOL(7, 1)
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(Error,3,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Error

            // Write the header of the next protocol of the description
            BEGIN_MESSAGE(NextProtocol,1,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // NextProtocol

            // Every protocol is written: the run ends
            BEGIN_MESSAGE(Success,2,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // Success

            
            BEGIN_WRAPPER()
              void Error() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Error);
              }
              
              /// <summary> 
              /// Write the header of the next protocol of the description
              /// </summary>
              void NextProtocol() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::NextProtocol);
              }
              
              /// <summary> 
              /// Every protocol is written: the run ends
              /// </summary>
              void Success() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Success);
              }
              
            END_WRAPPER();
            
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события Error по адресу
              /// </summary>
              void SendError(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::Error);
              }
              /// <summary> 
              /// Отправка события Error самому себе
              /// </summary>
              void RaiseError()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Error);
              }
              
              /// <summary> 
              /// Отправка события NextProtocol по адресу
              /// </summary>
              void SendNextProtocol(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::NextProtocol);
              }
              /// <summary> 
              /// Отправка события NextProtocol самому себе
              /// </summary>
              void RaiseNextProtocol()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::NextProtocol);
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
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          
          } // пространство имен Protocol
        } // пространство имен ProtocolGenerator
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
