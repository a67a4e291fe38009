// Corvantis.Framework.Kernel.CommonApi.Interceptor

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
      namespace CommonApi
      {
        namespace Interceptor
        {
          namespace Protocol
          {

            BEGIN_PROTOCOL(23, 1)
              
              #pragma region Enumerations
              enum class InterceptedFunctions
              {
                CloseHandle = 1, // CloseHandle of a null handle
                CreateEvent = 7, // CreateEvent of TestEvent, twice
                CreateHandle = 11, // a handle issued and never released
                CreatePipe = 4, // CreatePipe
                GetLastError = 2, // GetLastError
                PeekNamedPipe = 5, // PeekNamedPipe into 255 bytes
                ReadFile = 6, // ReadFile of 255 bytes
                ResetEvent = 9, // ResetEvent
                SetEvent = 8, // SetEvent
                ValidateHandle = 12, // handle checks of an invalid, a live and a released handle
                WaitForMultipleObjects = 3, // WaitForMultipleObjects of two handles
                WaitForSingleObject = 10, // WaitForSingleObject
                WriteFile = 13 // WriteFile of six bytes
              };
              
              /// <summary>
              /// Валидатор корректности значения для перечислимого типа InterceptedFunctions
              /// </summary>
              inline bool IsValidInterceptedFunctionsValue(const int value)
              {
                return ((value >= 1)&&(value < 14));
              }
              
              /// <summary>
              /// Следует использовать для преобразования числовых значений к перечислимому типу InterceptedFunctions
              /// </summary>
              inline InterceptedFunctions ConvertToInterceptedFunctions(const int value)
              {
                switch (value)
                {
                  case 1:
                    return InterceptedFunctions::CloseHandle;
                  case 7:
                    return InterceptedFunctions::CreateEvent;
                  case 11:
                    return InterceptedFunctions::CreateHandle;
                  case 4:
                    return InterceptedFunctions::CreatePipe;
                  case 2:
                    return InterceptedFunctions::GetLastError;
                  case 5:
                    return InterceptedFunctions::PeekNamedPipe;
                  case 6:
                    return InterceptedFunctions::ReadFile;
                  case 9:
                    return InterceptedFunctions::ResetEvent;
                  case 8:
                    return InterceptedFunctions::SetEvent;
                  case 12:
                    return InterceptedFunctions::ValidateHandle;
                  case 3:
                    return InterceptedFunctions::WaitForMultipleObjects;
                  case 10:
                    return InterceptedFunctions::WaitForSingleObject;
                  case 13:
                    return InterceptedFunctions::WriteFile;
                  default: throw KernelException("Невозможно преобразовать числовое значение %d к типу InterceptedFunctions", value);
                  }
              }
              
              #pragma endregion
              
              //Структуры
              #pragma region Messages and wrappers
              
              //Сообщения
              BEGIN_MESSAGE(AlreadyReleasedHandle,26,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // AlreadyReleasedHandle

              BEGIN_MESSAGE(CloseHandleIntercepted,3,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Handle);
              END_MESSAGE(); // CloseHandleIntercepted

              BEGIN_MESSAGE(CloseHandleInterceptedAnswer,4,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, Result);
              END_MESSAGE(); // CloseHandleInterceptedAnswer

              BEGIN_MESSAGE(CompletedTest,2,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, StringList, Parameters);
                // Документации нет
                ARGUMENT(1, int, Result);
              END_MESSAGE(); // CompletedTest

              BEGIN_MESSAGE(CreateEventIntercepted,13,4)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, AlreadyExist);
                // Документации нет
                ARGUMENT(1, bool, InitialState);
                // Документации нет
                ARGUMENT(2, bool, ManualReset);
                // Документации нет
                ARGUMENT(3, string, Name);
              END_MESSAGE(); // CreateEventIntercepted

              BEGIN_MESSAGE(CreateEventInterceptedAnswer,14,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, AllocHandle);
              END_MESSAGE(); // CreateEventInterceptedAnswer

              BEGIN_MESSAGE(CreateHandle,21,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, DebugInfo);
              END_MESSAGE(); // CreateHandle

              BEGIN_MESSAGE(CreateHandleAnswer,22,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Result);
              END_MESSAGE(); // CreateHandleAnswer

              BEGIN_MESSAGE(CreatePipeInterceptedAnswer,8,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, Result);
              END_MESSAGE(); // CreatePipeInterceptedAnswer

              BEGIN_MESSAGE(EnableLeaksControl,24,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, Module);
              END_MESSAGE(); // EnableLeaksControl

              BEGIN_MESSAGE(GetLastErrorInterceptedAnswer,5,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Code);
              END_MESSAGE(); // GetLastErrorInterceptedAnswer

              BEGIN_MESSAGE(InvalidHandle,25,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // InvalidHandle

              BEGIN_MESSAGE(LeaksInformation,23,3)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, HandleLeaksCount);
                // Документации нет
                ARGUMENT(1, StringList, LeaksData);
                // Документации нет
                ARGUMENT(2, bool, LeaksDetected);
              END_MESSAGE(); // LeaksInformation

              BEGIN_MESSAGE(PeekNamedPipeIntercepted,9,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, BufferSize);
                // Документации нет
                ARGUMENT(1, int, PipeHandle);
              END_MESSAGE(); // PeekNamedPipeIntercepted

              BEGIN_MESSAGE(PeekNamedPipeInterceptedAnswer,10,3)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, BytesAvail);
                // Документации нет
                ARGUMENT(1, string, Data);
                // Документации нет
                ARGUMENT(2, bool, Result);
              END_MESSAGE(); // PeekNamedPipeInterceptedAnswer

              BEGIN_MESSAGE(ReadFileIntercepted,11,3)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Handle);
                // Документации нет
                ARGUMENT(1, int, Overlapped);
                // Документации нет
                ARGUMENT(2, int, ToRead);
              END_MESSAGE(); // ReadFileIntercepted

              BEGIN_MESSAGE(ReadFileInterceptedAnswer,12,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, Data);
                // Документации нет
                ARGUMENT(1, bool, Result);
              END_MESSAGE(); // ReadFileInterceptedAnswer

              BEGIN_MESSAGE(ResetEventIntercepted,17,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Handle);
              END_MESSAGE(); // ResetEventIntercepted

              BEGIN_MESSAGE(ResetEventInterceptedAnswer,18,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, Result);
              END_MESSAGE(); // ResetEventInterceptedAnswer

              BEGIN_MESSAGE(SetEventIntercepted,15,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Handle);
              END_MESSAGE(); // SetEventIntercepted

              BEGIN_MESSAGE(SetEventInterceptedAnswer,16,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, Result);
              END_MESSAGE(); // SetEventInterceptedAnswer

              BEGIN_MESSAGE(TestInterceptedFunc,1,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ENUM(0, InterceptedFunctions, Func);
              END_MESSAGE(); // TestInterceptedFunc

              BEGIN_MESSAGE(WaitForMultipleObjectsIntercepted,6,3)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Count);
                // Документации нет
                ARGUMENT(1, int, Milliseconds);
                // Документации нет
                ARGUMENT(2, bool, WaitAll);
              END_MESSAGE(); // WaitForMultipleObjectsIntercepted

              BEGIN_MESSAGE(WaitForMultipleObjectsInterceptedAnswer,7,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Result);
              END_MESSAGE(); // WaitForMultipleObjectsInterceptedAnswer

              BEGIN_MESSAGE(WaitForSingleObjectIntercepted,19,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Milliseconds);
                // Документации нет
                ARGUMENT(1, int, Object);
              END_MESSAGE(); // WaitForSingleObjectIntercepted

              BEGIN_MESSAGE(WaitForSingleObjectInterceptedAnswer,20,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Result);
              END_MESSAGE(); // WaitForSingleObjectInterceptedAnswer

              BEGIN_MESSAGE(WriteFileIntercepted,27,4)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, ByteVector, Buffer);
                void SetBuffer(const unsigned char * data, const size_t len)
                {
                  SetArgument_ByteVector(0, data, len);
                }
                // Документации нет
                ARGUMENT(1, int, BytesToWrite);
                // Документации нет
                ARGUMENT(2, int, FileHandle);
                // Документации нет
                ARGUMENT(3, string, HexBuffer);
              END_MESSAGE(); // WriteFileIntercepted

              BEGIN_MESSAGE(WriteFileInterceptedAnswer,28,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, BytesWritten);
                // Документации нет
                ARGUMENT(1, bool, Result);
              END_MESSAGE(); // WriteFileInterceptedAnswer

              
              BEGIN_WRAPPER()
                void AlreadyReleasedHandle() const
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::AlreadyReleasedHandle);
                }
                
                /// <param name="handle"></param>
                void CloseHandleIntercepted(int handle) const
                {
                  G1::CloseHandleIntercepted cmd;
                  cmd.SetHandle(handle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="parameters"></param>
                /// <param name="result"></param>
                void CompletedTest(const StringList & parameters, int result) const
                {
                  G1::CompletedTest cmd;
                  cmd.SetParameters(parameters);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="alreadyExist"></param>
                /// <param name="initialState"></param>
                /// <param name="manualReset"></param>
                /// <param name="name"></param>
                void CreateEventIntercepted(bool alreadyExist, bool initialState, bool manualReset, const string & name) const
                {
                  G1::CreateEventIntercepted cmd;
                  cmd.SetAlreadyExist(alreadyExist);
                  cmd.SetInitialState(initialState);
                  cmd.SetManualReset(manualReset);
                  cmd.SetName(name);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="debugInfo"></param>
                void CreateHandle(const string & debugInfo) const
                {
                  G1::CreateHandle cmd;
                  cmd.SetDebugInfo(debugInfo);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="module"></param>
                void EnableLeaksControl(const string & module) const
                {
                  G1::EnableLeaksControl cmd;
                  cmd.SetModule(module);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                void InvalidHandle() const
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::InvalidHandle);
                }
                
                /// <param name="handleLeaksCount"></param>
                /// <param name="leaksData"></param>
                /// <param name="leaksDetected"></param>
                void LeaksInformation(int handleLeaksCount, const StringList & leaksData, bool leaksDetected) const
                {
                  G1::LeaksInformation cmd;
                  cmd.SetHandleLeaksCount(handleLeaksCount);
                  cmd.SetLeaksData(leaksData);
                  cmd.SetLeaksDetected(leaksDetected);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="bufferSize"></param>
                /// <param name="pipeHandle"></param>
                void PeekNamedPipeIntercepted(int bufferSize, int pipeHandle) const
                {
                  G1::PeekNamedPipeIntercepted cmd;
                  cmd.SetBufferSize(bufferSize);
                  cmd.SetPipeHandle(pipeHandle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="handle"></param>
                /// <param name="overlapped"></param>
                /// <param name="toRead"></param>
                void ReadFileIntercepted(int handle, int overlapped, int toRead) const
                {
                  G1::ReadFileIntercepted cmd;
                  cmd.SetHandle(handle);
                  cmd.SetOverlapped(overlapped);
                  cmd.SetToRead(toRead);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="handle"></param>
                void ResetEventIntercepted(int handle) const
                {
                  G1::ResetEventIntercepted cmd;
                  cmd.SetHandle(handle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="handle"></param>
                void SetEventIntercepted(int handle) const
                {
                  G1::SetEventIntercepted cmd;
                  cmd.SetHandle(handle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="func"></param>
                void TestInterceptedFunc(InterceptedFunctions func) const
                {
                  G1::TestInterceptedFunc cmd;
                  cmd.SetFunc(func);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="count"></param>
                /// <param name="milliseconds"></param>
                /// <param name="waitAll"></param>
                void WaitForMultipleObjectsIntercepted(int count, int milliseconds, bool waitAll) const
                {
                  G1::WaitForMultipleObjectsIntercepted cmd;
                  cmd.SetCount(count);
                  cmd.SetMilliseconds(milliseconds);
                  cmd.SetWaitAll(waitAll);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="milliseconds"></param>
                /// <param name="object"></param>
                void WaitForSingleObjectIntercepted(int milliseconds, int object) const
                {
                  G1::WaitForSingleObjectIntercepted cmd;
                  cmd.SetMilliseconds(milliseconds);
                  cmd.SetObject(object);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="buffer"></param>
                /// <param name="bytesToWrite"></param>
                /// <param name="fileHandle"></param>
                /// <param name="hexBuffer"></param>
                void WriteFileIntercepted(const ByteVector & buffer, int bytesToWrite, int fileHandle, const string & hexBuffer) const
                {
                  G1::WriteFileIntercepted cmd;
                  cmd.SetBuffer(buffer);
                  cmd.SetBytesToWrite(bytesToWrite);
                  cmd.SetFileHandle(fileHandle);
                  cmd.SetHexBuffer(hexBuffer);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
              END_WRAPPER();
              
              BEGIN_IMPLEMENTATION()
                /// <summary> 
                /// Отправка события AlreadyReleasedHandle по адресу
                /// </summary>
                void SendAlreadyReleasedHandle(address target)
                {
                  m_RequestDispatcher->SendEvent(target, G1::Codes::AlreadyReleasedHandle);
                }
                /// <summary> 
                /// Отправка события AlreadyReleasedHandle самому себе
                /// </summary>
                void RaiseAlreadyReleasedHandle()
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::AlreadyReleasedHandle);
                }
                
                /// <summary> 
                /// Отправка события CloseHandleIntercepted по адресу
                /// </summary>
                /// <param name="handle"></param>
                void SendCloseHandleIntercepted(address target, int handle)
                {
                  G1::CloseHandleIntercepted cmd;
                  cmd.SetHandle(handle);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CloseHandleIntercepted самому себе
                /// </summary>
                /// <param name="handle"></param>
                void RaiseCloseHandleIntercepted(int handle)
                {
                  G1::CloseHandleIntercepted cmd;
                  cmd.SetHandle(handle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CloseHandleInterceptedAnswer по адресу
                /// </summary>
                /// <param name="result"></param>
                void SendCloseHandleInterceptedAnswer(address target, bool result)
                {
                  G1::CloseHandleInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CloseHandleInterceptedAnswer самому себе
                /// </summary>
                /// <param name="result"></param>
                void RaiseCloseHandleInterceptedAnswer(bool result)
                {
                  G1::CloseHandleInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CompletedTest по адресу
                /// </summary>
                /// <param name="parameters"></param>
                /// <param name="result"></param>
                void SendCompletedTest(address target, const StringList & parameters, int result)
                {
                  G1::CompletedTest cmd;
                  cmd.SetParameters(parameters);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CompletedTest самому себе
                /// </summary>
                /// <param name="parameters"></param>
                /// <param name="result"></param>
                void RaiseCompletedTest(const StringList & parameters, int result)
                {
                  G1::CompletedTest cmd;
                  cmd.SetParameters(parameters);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CreateEventIntercepted по адресу
                /// </summary>
                /// <param name="alreadyExist"></param>
                /// <param name="initialState"></param>
                /// <param name="manualReset"></param>
                /// <param name="name"></param>
                void SendCreateEventIntercepted(address target, bool alreadyExist, bool initialState, bool manualReset, const string & name)
                {
                  G1::CreateEventIntercepted cmd;
                  cmd.SetAlreadyExist(alreadyExist);
                  cmd.SetInitialState(initialState);
                  cmd.SetManualReset(manualReset);
                  cmd.SetName(name);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CreateEventIntercepted самому себе
                /// </summary>
                /// <param name="alreadyExist"></param>
                /// <param name="initialState"></param>
                /// <param name="manualReset"></param>
                /// <param name="name"></param>
                void RaiseCreateEventIntercepted(bool alreadyExist, bool initialState, bool manualReset, const string & name)
                {
                  G1::CreateEventIntercepted cmd;
                  cmd.SetAlreadyExist(alreadyExist);
                  cmd.SetInitialState(initialState);
                  cmd.SetManualReset(manualReset);
                  cmd.SetName(name);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CreateEventInterceptedAnswer по адресу
                /// </summary>
                /// <param name="allocHandle"></param>
                void SendCreateEventInterceptedAnswer(address target, bool allocHandle)
                {
                  G1::CreateEventInterceptedAnswer cmd;
                  cmd.SetAllocHandle(allocHandle);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CreateEventInterceptedAnswer самому себе
                /// </summary>
                /// <param name="allocHandle"></param>
                void RaiseCreateEventInterceptedAnswer(bool allocHandle)
                {
                  G1::CreateEventInterceptedAnswer cmd;
                  cmd.SetAllocHandle(allocHandle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CreateHandle по адресу
                /// </summary>
                /// <param name="debugInfo"></param>
                void SendCreateHandle(address target, const string & debugInfo)
                {
                  G1::CreateHandle cmd;
                  cmd.SetDebugInfo(debugInfo);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CreateHandle самому себе
                /// </summary>
                /// <param name="debugInfo"></param>
                void RaiseCreateHandle(const string & debugInfo)
                {
                  G1::CreateHandle cmd;
                  cmd.SetDebugInfo(debugInfo);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CreateHandleAnswer по адресу
                /// </summary>
                /// <param name="result"></param>
                void SendCreateHandleAnswer(address target, int result)
                {
                  G1::CreateHandleAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CreateHandleAnswer самому себе
                /// </summary>
                /// <param name="result"></param>
                void RaiseCreateHandleAnswer(int result)
                {
                  G1::CreateHandleAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CreatePipeInterceptedAnswer по адресу
                /// </summary>
                /// <param name="result"></param>
                void SendCreatePipeInterceptedAnswer(address target, bool result)
                {
                  G1::CreatePipeInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CreatePipeInterceptedAnswer самому себе
                /// </summary>
                /// <param name="result"></param>
                void RaiseCreatePipeInterceptedAnswer(bool result)
                {
                  G1::CreatePipeInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события EnableLeaksControl по адресу
                /// </summary>
                /// <param name="module"></param>
                void SendEnableLeaksControl(address target, const string & module)
                {
                  G1::EnableLeaksControl cmd;
                  cmd.SetModule(module);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события EnableLeaksControl самому себе
                /// </summary>
                /// <param name="module"></param>
                void RaiseEnableLeaksControl(const string & module)
                {
                  G1::EnableLeaksControl cmd;
                  cmd.SetModule(module);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события GetLastErrorInterceptedAnswer по адресу
                /// </summary>
                /// <param name="code"></param>
                void SendGetLastErrorInterceptedAnswer(address target, int code)
                {
                  G1::GetLastErrorInterceptedAnswer cmd;
                  cmd.SetCode(code);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события GetLastErrorInterceptedAnswer самому себе
                /// </summary>
                /// <param name="code"></param>
                void RaiseGetLastErrorInterceptedAnswer(int code)
                {
                  G1::GetLastErrorInterceptedAnswer cmd;
                  cmd.SetCode(code);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события InvalidHandle по адресу
                /// </summary>
                void SendInvalidHandle(address target)
                {
                  m_RequestDispatcher->SendEvent(target, G1::Codes::InvalidHandle);
                }
                /// <summary> 
                /// Отправка события InvalidHandle самому себе
                /// </summary>
                void RaiseInvalidHandle()
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::InvalidHandle);
                }
                
                /// <summary> 
                /// Отправка события LeaksInformation по адресу
                /// </summary>
                /// <param name="handleLeaksCount"></param>
                /// <param name="leaksData"></param>
                /// <param name="leaksDetected"></param>
                void SendLeaksInformation(address target, int handleLeaksCount, const StringList & leaksData, bool leaksDetected)
                {
                  G1::LeaksInformation cmd;
                  cmd.SetHandleLeaksCount(handleLeaksCount);
                  cmd.SetLeaksData(leaksData);
                  cmd.SetLeaksDetected(leaksDetected);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события LeaksInformation самому себе
                /// </summary>
                /// <param name="handleLeaksCount"></param>
                /// <param name="leaksData"></param>
                /// <param name="leaksDetected"></param>
                void RaiseLeaksInformation(int handleLeaksCount, const StringList & leaksData, bool leaksDetected)
                {
                  G1::LeaksInformation cmd;
                  cmd.SetHandleLeaksCount(handleLeaksCount);
                  cmd.SetLeaksData(leaksData);
                  cmd.SetLeaksDetected(leaksDetected);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события PeekNamedPipeIntercepted по адресу
                /// </summary>
                /// <param name="bufferSize"></param>
                /// <param name="pipeHandle"></param>
                void SendPeekNamedPipeIntercepted(address target, int bufferSize, int pipeHandle)
                {
                  G1::PeekNamedPipeIntercepted cmd;
                  cmd.SetBufferSize(bufferSize);
                  cmd.SetPipeHandle(pipeHandle);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события PeekNamedPipeIntercepted самому себе
                /// </summary>
                /// <param name="bufferSize"></param>
                /// <param name="pipeHandle"></param>
                void RaisePeekNamedPipeIntercepted(int bufferSize, int pipeHandle)
                {
                  G1::PeekNamedPipeIntercepted cmd;
                  cmd.SetBufferSize(bufferSize);
                  cmd.SetPipeHandle(pipeHandle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события PeekNamedPipeInterceptedAnswer по адресу
                /// </summary>
                /// <param name="bytesAvail"></param>
                /// <param name="data"></param>
                /// <param name="result"></param>
                void SendPeekNamedPipeInterceptedAnswer(address target, int bytesAvail, const string & data, bool result)
                {
                  G1::PeekNamedPipeInterceptedAnswer cmd;
                  cmd.SetBytesAvail(bytesAvail);
                  cmd.SetData(data);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события PeekNamedPipeInterceptedAnswer самому себе
                /// </summary>
                /// <param name="bytesAvail"></param>
                /// <param name="data"></param>
                /// <param name="result"></param>
                void RaisePeekNamedPipeInterceptedAnswer(int bytesAvail, const string & data, bool result)
                {
                  G1::PeekNamedPipeInterceptedAnswer cmd;
                  cmd.SetBytesAvail(bytesAvail);
                  cmd.SetData(data);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события ReadFileIntercepted по адресу
                /// </summary>
                /// <param name="handle"></param>
                /// <param name="overlapped"></param>
                /// <param name="toRead"></param>
                void SendReadFileIntercepted(address target, int handle, int overlapped, int toRead)
                {
                  G1::ReadFileIntercepted cmd;
                  cmd.SetHandle(handle);
                  cmd.SetOverlapped(overlapped);
                  cmd.SetToRead(toRead);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события ReadFileIntercepted самому себе
                /// </summary>
                /// <param name="handle"></param>
                /// <param name="overlapped"></param>
                /// <param name="toRead"></param>
                void RaiseReadFileIntercepted(int handle, int overlapped, int toRead)
                {
                  G1::ReadFileIntercepted cmd;
                  cmd.SetHandle(handle);
                  cmd.SetOverlapped(overlapped);
                  cmd.SetToRead(toRead);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события ReadFileInterceptedAnswer по адресу
                /// </summary>
                /// <param name="data"></param>
                /// <param name="result"></param>
                void SendReadFileInterceptedAnswer(address target, const string & data, bool result)
                {
                  G1::ReadFileInterceptedAnswer cmd;
                  cmd.SetData(data);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события ReadFileInterceptedAnswer самому себе
                /// </summary>
                /// <param name="data"></param>
                /// <param name="result"></param>
                void RaiseReadFileInterceptedAnswer(const string & data, bool result)
                {
                  G1::ReadFileInterceptedAnswer cmd;
                  cmd.SetData(data);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события ResetEventIntercepted по адресу
                /// </summary>
                /// <param name="handle"></param>
                void SendResetEventIntercepted(address target, int handle)
                {
                  G1::ResetEventIntercepted cmd;
                  cmd.SetHandle(handle);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события ResetEventIntercepted самому себе
                /// </summary>
                /// <param name="handle"></param>
                void RaiseResetEventIntercepted(int handle)
                {
                  G1::ResetEventIntercepted cmd;
                  cmd.SetHandle(handle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события ResetEventInterceptedAnswer по адресу
                /// </summary>
                /// <param name="result"></param>
                void SendResetEventInterceptedAnswer(address target, bool result)
                {
                  G1::ResetEventInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события ResetEventInterceptedAnswer самому себе
                /// </summary>
                /// <param name="result"></param>
                void RaiseResetEventInterceptedAnswer(bool result)
                {
                  G1::ResetEventInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события SetEventIntercepted по адресу
                /// </summary>
                /// <param name="handle"></param>
                void SendSetEventIntercepted(address target, int handle)
                {
                  G1::SetEventIntercepted cmd;
                  cmd.SetHandle(handle);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события SetEventIntercepted самому себе
                /// </summary>
                /// <param name="handle"></param>
                void RaiseSetEventIntercepted(int handle)
                {
                  G1::SetEventIntercepted cmd;
                  cmd.SetHandle(handle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события SetEventInterceptedAnswer по адресу
                /// </summary>
                /// <param name="result"></param>
                void SendSetEventInterceptedAnswer(address target, bool result)
                {
                  G1::SetEventInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события SetEventInterceptedAnswer самому себе
                /// </summary>
                /// <param name="result"></param>
                void RaiseSetEventInterceptedAnswer(bool result)
                {
                  G1::SetEventInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события TestInterceptedFunc по адресу
                /// </summary>
                /// <param name="func"></param>
                void SendTestInterceptedFunc(address target, InterceptedFunctions func)
                {
                  G1::TestInterceptedFunc cmd;
                  cmd.SetFunc(func);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события TestInterceptedFunc самому себе
                /// </summary>
                /// <param name="func"></param>
                void RaiseTestInterceptedFunc(InterceptedFunctions func)
                {
                  G1::TestInterceptedFunc cmd;
                  cmd.SetFunc(func);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события WaitForMultipleObjectsIntercepted по адресу
                /// </summary>
                /// <param name="count"></param>
                /// <param name="milliseconds"></param>
                /// <param name="waitAll"></param>
                void SendWaitForMultipleObjectsIntercepted(address target, int count, int milliseconds, bool waitAll)
                {
                  G1::WaitForMultipleObjectsIntercepted cmd;
                  cmd.SetCount(count);
                  cmd.SetMilliseconds(milliseconds);
                  cmd.SetWaitAll(waitAll);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события WaitForMultipleObjectsIntercepted самому себе
                /// </summary>
                /// <param name="count"></param>
                /// <param name="milliseconds"></param>
                /// <param name="waitAll"></param>
                void RaiseWaitForMultipleObjectsIntercepted(int count, int milliseconds, bool waitAll)
                {
                  G1::WaitForMultipleObjectsIntercepted cmd;
                  cmd.SetCount(count);
                  cmd.SetMilliseconds(milliseconds);
                  cmd.SetWaitAll(waitAll);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события WaitForMultipleObjectsInterceptedAnswer по адресу
                /// </summary>
                /// <param name="result"></param>
                void SendWaitForMultipleObjectsInterceptedAnswer(address target, int result)
                {
                  G1::WaitForMultipleObjectsInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события WaitForMultipleObjectsInterceptedAnswer самому себе
                /// </summary>
                /// <param name="result"></param>
                void RaiseWaitForMultipleObjectsInterceptedAnswer(int result)
                {
                  G1::WaitForMultipleObjectsInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события WaitForSingleObjectIntercepted по адресу
                /// </summary>
                /// <param name="milliseconds"></param>
                /// <param name="object"></param>
                void SendWaitForSingleObjectIntercepted(address target, int milliseconds, int object)
                {
                  G1::WaitForSingleObjectIntercepted cmd;
                  cmd.SetMilliseconds(milliseconds);
                  cmd.SetObject(object);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события WaitForSingleObjectIntercepted самому себе
                /// </summary>
                /// <param name="milliseconds"></param>
                /// <param name="object"></param>
                void RaiseWaitForSingleObjectIntercepted(int milliseconds, int object)
                {
                  G1::WaitForSingleObjectIntercepted cmd;
                  cmd.SetMilliseconds(milliseconds);
                  cmd.SetObject(object);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события WaitForSingleObjectInterceptedAnswer по адресу
                /// </summary>
                /// <param name="result"></param>
                void SendWaitForSingleObjectInterceptedAnswer(address target, int result)
                {
                  G1::WaitForSingleObjectInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события WaitForSingleObjectInterceptedAnswer самому себе
                /// </summary>
                /// <param name="result"></param>
                void RaiseWaitForSingleObjectInterceptedAnswer(int result)
                {
                  G1::WaitForSingleObjectInterceptedAnswer cmd;
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события WriteFileIntercepted по адресу
                /// </summary>
                /// <param name="buffer"></param>
                /// <param name="bytesToWrite"></param>
                /// <param name="fileHandle"></param>
                /// <param name="hexBuffer"></param>
                void SendWriteFileIntercepted(address target, const ByteVector & buffer, int bytesToWrite, int fileHandle, const string & hexBuffer)
                {
                  G1::WriteFileIntercepted cmd;
                  cmd.SetBuffer(buffer);
                  cmd.SetBytesToWrite(bytesToWrite);
                  cmd.SetFileHandle(fileHandle);
                  cmd.SetHexBuffer(hexBuffer);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события WriteFileIntercepted самому себе
                /// </summary>
                /// <param name="buffer"></param>
                /// <param name="bytesToWrite"></param>
                /// <param name="fileHandle"></param>
                /// <param name="hexBuffer"></param>
                void RaiseWriteFileIntercepted(const ByteVector & buffer, int bytesToWrite, int fileHandle, const string & hexBuffer)
                {
                  G1::WriteFileIntercepted cmd;
                  cmd.SetBuffer(buffer);
                  cmd.SetBytesToWrite(bytesToWrite);
                  cmd.SetFileHandle(fileHandle);
                  cmd.SetHexBuffer(hexBuffer);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события WriteFileInterceptedAnswer по адресу
                /// </summary>
                /// <param name="bytesWritten"></param>
                /// <param name="result"></param>
                void SendWriteFileInterceptedAnswer(address target, int bytesWritten, bool result)
                {
                  G1::WriteFileInterceptedAnswer cmd;
                  cmd.SetBytesWritten(bytesWritten);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события WriteFileInterceptedAnswer самому себе
                /// </summary>
                /// <param name="bytesWritten"></param>
                /// <param name="result"></param>
                void RaiseWriteFileInterceptedAnswer(int bytesWritten, bool result)
                {
                  G1::WriteFileInterceptedAnswer cmd;
                  cmd.SetBytesWritten(bytesWritten);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
              END_IMPLEMENTATION();
              
              #pragma endregion
            END_PROTOCOL()
            

            BEGIN_PROTOCOL(23, 2)
              
              #pragma region Enumerations
              #pragma endregion
              
              //Структуры
              #pragma region Messages and wrappers
              
              //Сообщения
              BEGIN_MESSAGE(ReadFileInterceptedAnswer,12,2)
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
                // Документации нет
                ARGUMENT(1, bool, Result);
              END_MESSAGE(); // ReadFileInterceptedAnswer

              
              BEGIN_WRAPPER()
              END_WRAPPER();
              
              BEGIN_IMPLEMENTATION()
                /// <summary> 
                /// Отправка события ReadFileInterceptedAnswer по адресу
                /// </summary>
                /// <param name="data"></param>
                /// <param name="result"></param>
                void SendReadFileInterceptedAnswer(address target, const ByteVector & data, bool result)
                {
                  G2::ReadFileInterceptedAnswer cmd;
                  cmd.SetData(data);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события ReadFileInterceptedAnswer самому себе
                /// </summary>
                /// <param name="data"></param>
                /// <param name="result"></param>
                void RaiseReadFileInterceptedAnswer(const ByteVector & data, bool result)
                {
                  G2::ReadFileInterceptedAnswer cmd;
                  cmd.SetData(data);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
              END_IMPLEMENTATION();
              
              #pragma endregion
            END_PROTOCOL()
            
            } // пространство имен Protocol
          } // пространство имен Interceptor
        } // пространство имен CommonApi
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
