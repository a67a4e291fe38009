// Corvantis.Framework.Kernel.System.Io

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
      namespace System
      {
        namespace Io
        {
          namespace Protocol
          {

            BEGIN_PROTOCOL(4, 1)
              
              #pragma region Enumerations
              enum class TextFileOpenMode
              {
                Append = 2,
                Rewrite = 1
              };
              
              /// <summary>
              /// Валидатор корректности значения для перечислимого типа TextFileOpenMode
              /// </summary>
              inline bool IsValidTextFileOpenModeValue(const int value)
              {
                return ((value >= 1)&&(value < 3));
              }
              
              /// <summary>
              /// Следует использовать для преобразования числовых значений к перечислимому типу TextFileOpenMode
              /// </summary>
              inline TextFileOpenMode ConvertToTextFileOpenMode(const int value)
              {
                switch (value)
                {
                  case 2:
                    return TextFileOpenMode::Append;
                  case 1:
                    return TextFileOpenMode::Rewrite;
                  default: throw KernelException("Невозможно преобразовать числовое значение %d к типу TextFileOpenMode", value);
                  }
              }
              
              #pragma endregion
              
              //Структуры
              #pragma region Messages and wrappers
              
              //Сообщения
              BEGIN_MESSAGE(CloseFile,7,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // CloseFile

              BEGIN_MESSAGE(DecreaseIndentation,3,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Value);
              END_MESSAGE(); // DecreaseIndentation

              BEGIN_MESSAGE(EndOfFile,19,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // EndOfFile

              BEGIN_MESSAGE(Error,12,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Code);
              END_MESSAGE(); // Error

              BEGIN_MESSAGE(FileClosed,13,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // FileClosed

              BEGIN_MESSAGE(FileNotOpened,8,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // FileNotOpened

              BEGIN_MESSAGE(FileOpened,9,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // FileOpened

              BEGIN_MESSAGE(GetFileContent,22,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, Path);
              END_MESSAGE(); // GetFileContent

              BEGIN_MESSAGE(GetFileContentAnswer,23,1)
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
              END_MESSAGE(); // GetFileContentAnswer

              BEGIN_MESSAGE(GetTextFileContent,10,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, Path);
              END_MESSAGE(); // GetTextFileContent

              BEGIN_MESSAGE(GetTextFileContentAnswer,11,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, Data);
              END_MESSAGE(); // GetTextFileContentAnswer

              BEGIN_MESSAGE(IncreaseIndentation,2,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Value);
              END_MESSAGE(); // IncreaseIndentation

              BEGIN_MESSAGE(NewLine,5,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // NewLine

              BEGIN_MESSAGE(OpenTextFileForRead,14,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, Path);
              END_MESSAGE(); // OpenTextFileForRead

              BEGIN_MESSAGE(OpenTextFileForWrite,1,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ENUM(0, TextFileOpenMode, Mode);
                // Документации нет
                ARGUMENT(1, string, Path);
              END_MESSAGE(); // OpenTextFileForWrite

              BEGIN_MESSAGE(Read,17,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // Read

              BEGIN_MESSAGE(ReadAnswer,18,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, variant, Value);
                template <class Y>
                Y CastValue() const
                {
                  SmartPointer<IVariant> val;
                  val <<= GetValue();
                  if (!val.p)
                    throw BadCastException();
                  return Variant::ConvertTo<Y>(val.p);
                }
                template <class Y>
                Y GetValue(const Y & defval) const
                {
                  SmartPointer<IVariant> val;
                  val <<= GetValue();
                  if (!val.p)
                    return defval;
                  return Variant::ConvertTo<Y>(val.p);
                }
              END_MESSAGE(); // ReadAnswer

              BEGIN_MESSAGE(ReadLine,15,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // ReadLine

              BEGIN_MESSAGE(ReadLineAnswer,16,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, Line);
              END_MESSAGE(); // ReadLineAnswer

              BEGIN_MESSAGE(SetFileContent,24,2)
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
                ARGUMENT(1, string, Path);
              END_MESSAGE(); // SetFileContent

              BEGIN_MESSAGE(SetFileContentAnswer,25,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // SetFileContentAnswer

              BEGIN_MESSAGE(SetTextFileContent,20,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, Content);
                // Документации нет
                ARGUMENT(1, string, Name);
              END_MESSAGE(); // SetTextFileContent

              BEGIN_MESSAGE(SetTextFileContentAnswer,21,0)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
              END_MESSAGE(); // SetTextFileContentAnswer

              BEGIN_MESSAGE(Write,4,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, Value);
              END_MESSAGE(); // Write

              BEGIN_MESSAGE(WriteLine,6,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, string, Value);
              END_MESSAGE(); // WriteLine

              
              BEGIN_WRAPPER()
                void CloseFile() const
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CloseFile);
                }
                
                /// <param name="value"></param>
                void DecreaseIndentation(int value) const
                {
                  G1::DecreaseIndentation cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                void EndOfFile() const
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::EndOfFile);
                }
                
                /// <param name="code"></param>
                void Error(int code) const
                {
                  G1::Error cmd;
                  cmd.SetCode(code);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                void FileClosed() const
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::FileClosed);
                }
                
                void FileNotOpened() const
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::FileNotOpened);
                }
                
                void FileOpened() const
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::FileOpened);
                }
                
                /// <param name="path"></param>
                void GetFileContent(const string & path) const
                {
                  G1::GetFileContent cmd;
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="path"></param>
                void GetTextFileContent(const string & path) const
                {
                  G1::GetTextFileContent cmd;
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="value"></param>
                void IncreaseIndentation(int value) const
                {
                  G1::IncreaseIndentation cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                void NewLine() const
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::NewLine);
                }
                
                /// <param name="path"></param>
                void OpenTextFileForRead(const string & path) const
                {
                  G1::OpenTextFileForRead cmd;
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="mode"></param>
                /// <param name="path"></param>
                void OpenTextFileForWrite(TextFileOpenMode mode, const string & path) const
                {
                  G1::OpenTextFileForWrite cmd;
                  cmd.SetMode(mode);
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                void Read() const
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Read);
                }
                
                void ReadLine() const
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ReadLine);
                }
                
                /// <param name="data"></param>
                /// <param name="path"></param>
                void SetFileContent(const ByteVector & data, const string & path) const
                {
                  G1::SetFileContent cmd;
                  cmd.SetData(data);
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="content"></param>
                /// <param name="name"></param>
                void SetTextFileContent(const string & content, const string & name) const
                {
                  G1::SetTextFileContent cmd;
                  cmd.SetContent(content);
                  cmd.SetName(name);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="value"></param>
                void Write(const string & value) const
                {
                  G1::Write cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="value"></param>
                void WriteLine(const string & value) const
                {
                  G1::WriteLine cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
              END_WRAPPER();
              
              BEGIN_IMPLEMENTATION()
                /// <summary> 
                /// Отправка события CloseFile по адресу
                /// </summary>
                void SendCloseFile(address target)
                {
                  m_RequestDispatcher->SendEvent(target, G1::Codes::CloseFile);
                }
                /// <summary> 
                /// Отправка события CloseFile самому себе
                /// </summary>
                void RaiseCloseFile()
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CloseFile);
                }
                
                /// <summary> 
                /// Отправка события DecreaseIndentation по адресу
                /// </summary>
                /// <param name="value"></param>
                void SendDecreaseIndentation(address target, int value)
                {
                  G1::DecreaseIndentation cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события DecreaseIndentation самому себе
                /// </summary>
                /// <param name="value"></param>
                void RaiseDecreaseIndentation(int value)
                {
                  G1::DecreaseIndentation cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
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
                /// Отправка события Error по адресу
                /// </summary>
                /// <param name="code"></param>
                void SendError(address target, int code)
                {
                  G1::Error cmd;
                  cmd.SetCode(code);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события Error самому себе
                /// </summary>
                /// <param name="code"></param>
                void RaiseError(int code)
                {
                  G1::Error cmd;
                  cmd.SetCode(code);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события FileClosed по адресу
                /// </summary>
                void SendFileClosed(address target)
                {
                  m_RequestDispatcher->SendEvent(target, G1::Codes::FileClosed);
                }
                /// <summary> 
                /// Отправка события FileClosed самому себе
                /// </summary>
                void RaiseFileClosed()
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::FileClosed);
                }
                
                /// <summary> 
                /// Отправка события FileNotOpened по адресу
                /// </summary>
                void SendFileNotOpened(address target)
                {
                  m_RequestDispatcher->SendEvent(target, G1::Codes::FileNotOpened);
                }
                /// <summary> 
                /// Отправка события FileNotOpened самому себе
                /// </summary>
                void RaiseFileNotOpened()
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::FileNotOpened);
                }
                
                /// <summary> 
                /// Отправка события FileOpened по адресу
                /// </summary>
                void SendFileOpened(address target)
                {
                  m_RequestDispatcher->SendEvent(target, G1::Codes::FileOpened);
                }
                /// <summary> 
                /// Отправка события FileOpened самому себе
                /// </summary>
                void RaiseFileOpened()
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::FileOpened);
                }
                
                /// <summary> 
                /// Отправка события GetFileContent по адресу
                /// </summary>
                /// <param name="path"></param>
                void SendGetFileContent(address target, const string & path)
                {
                  G1::GetFileContent cmd;
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события GetFileContent самому себе
                /// </summary>
                /// <param name="path"></param>
                void RaiseGetFileContent(const string & path)
                {
                  G1::GetFileContent cmd;
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события GetFileContentAnswer по адресу
                /// </summary>
                /// <param name="data"></param>
                void SendGetFileContentAnswer(address target, const ByteVector & data)
                {
                  G1::GetFileContentAnswer cmd;
                  cmd.SetData(data);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события GetFileContentAnswer самому себе
                /// </summary>
                /// <param name="data"></param>
                void RaiseGetFileContentAnswer(const ByteVector & data)
                {
                  G1::GetFileContentAnswer cmd;
                  cmd.SetData(data);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события GetTextFileContent по адресу
                /// </summary>
                /// <param name="path"></param>
                void SendGetTextFileContent(address target, const string & path)
                {
                  G1::GetTextFileContent cmd;
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события GetTextFileContent самому себе
                /// </summary>
                /// <param name="path"></param>
                void RaiseGetTextFileContent(const string & path)
                {
                  G1::GetTextFileContent cmd;
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события GetTextFileContentAnswer по адресу
                /// </summary>
                /// <param name="data"></param>
                void SendGetTextFileContentAnswer(address target, const string & data)
                {
                  G1::GetTextFileContentAnswer cmd;
                  cmd.SetData(data);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события GetTextFileContentAnswer самому себе
                /// </summary>
                /// <param name="data"></param>
                void RaiseGetTextFileContentAnswer(const string & data)
                {
                  G1::GetTextFileContentAnswer cmd;
                  cmd.SetData(data);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события IncreaseIndentation по адресу
                /// </summary>
                /// <param name="value"></param>
                void SendIncreaseIndentation(address target, int value)
                {
                  G1::IncreaseIndentation cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события IncreaseIndentation самому себе
                /// </summary>
                /// <param name="value"></param>
                void RaiseIncreaseIndentation(int value)
                {
                  G1::IncreaseIndentation cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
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
                /// Отправка события OpenTextFileForRead по адресу
                /// </summary>
                /// <param name="path"></param>
                void SendOpenTextFileForRead(address target, const string & path)
                {
                  G1::OpenTextFileForRead cmd;
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события OpenTextFileForRead самому себе
                /// </summary>
                /// <param name="path"></param>
                void RaiseOpenTextFileForRead(const string & path)
                {
                  G1::OpenTextFileForRead cmd;
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события OpenTextFileForWrite по адресу
                /// </summary>
                /// <param name="mode"></param>
                /// <param name="path"></param>
                void SendOpenTextFileForWrite(address target, TextFileOpenMode mode, const string & path)
                {
                  G1::OpenTextFileForWrite cmd;
                  cmd.SetMode(mode);
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события OpenTextFileForWrite самому себе
                /// </summary>
                /// <param name="mode"></param>
                /// <param name="path"></param>
                void RaiseOpenTextFileForWrite(TextFileOpenMode mode, const string & path)
                {
                  G1::OpenTextFileForWrite cmd;
                  cmd.SetMode(mode);
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события Read по адресу
                /// </summary>
                void SendRead(address target)
                {
                  m_RequestDispatcher->SendEvent(target, G1::Codes::Read);
                }
                /// <summary> 
                /// Отправка события Read самому себе
                /// </summary>
                void RaiseRead()
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Read);
                }
                
                /// <summary> 
                /// Отправка события ReadAnswer по адресу
                /// </summary>
                /// <param name="value"></param>
                void SendReadAnswer(address target, variant value)
                {
                  G1::ReadAnswer cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события ReadAnswer самому себе
                /// </summary>
                /// <param name="value"></param>
                void RaiseReadAnswer(variant value)
                {
                  G1::ReadAnswer cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события ReadLine по адресу
                /// </summary>
                void SendReadLine(address target)
                {
                  m_RequestDispatcher->SendEvent(target, G1::Codes::ReadLine);
                }
                /// <summary> 
                /// Отправка события ReadLine самому себе
                /// </summary>
                void RaiseReadLine()
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ReadLine);
                }
                
                /// <summary> 
                /// Отправка события ReadLineAnswer по адресу
                /// </summary>
                /// <param name="line"></param>
                void SendReadLineAnswer(address target, const string & line)
                {
                  G1::ReadLineAnswer cmd;
                  cmd.SetLine(line);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события ReadLineAnswer самому себе
                /// </summary>
                /// <param name="line"></param>
                void RaiseReadLineAnswer(const string & line)
                {
                  G1::ReadLineAnswer cmd;
                  cmd.SetLine(line);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события SetFileContent по адресу
                /// </summary>
                /// <param name="data"></param>
                /// <param name="path"></param>
                void SendSetFileContent(address target, const ByteVector & data, const string & path)
                {
                  G1::SetFileContent cmd;
                  cmd.SetData(data);
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события SetFileContent самому себе
                /// </summary>
                /// <param name="data"></param>
                /// <param name="path"></param>
                void RaiseSetFileContent(const ByteVector & data, const string & path)
                {
                  G1::SetFileContent cmd;
                  cmd.SetData(data);
                  cmd.SetPath(path);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события SetFileContentAnswer по адресу
                /// </summary>
                void SendSetFileContentAnswer(address target)
                {
                  m_RequestDispatcher->SendEvent(target, G1::Codes::SetFileContentAnswer);
                }
                /// <summary> 
                /// Отправка события SetFileContentAnswer самому себе
                /// </summary>
                void RaiseSetFileContentAnswer()
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::SetFileContentAnswer);
                }
                
                /// <summary> 
                /// Отправка события SetTextFileContent по адресу
                /// </summary>
                /// <param name="content"></param>
                /// <param name="name"></param>
                void SendSetTextFileContent(address target, const string & content, const string & name)
                {
                  G1::SetTextFileContent cmd;
                  cmd.SetContent(content);
                  cmd.SetName(name);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события SetTextFileContent самому себе
                /// </summary>
                /// <param name="content"></param>
                /// <param name="name"></param>
                void RaiseSetTextFileContent(const string & content, const string & name)
                {
                  G1::SetTextFileContent cmd;
                  cmd.SetContent(content);
                  cmd.SetName(name);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события SetTextFileContentAnswer по адресу
                /// </summary>
                void SendSetTextFileContentAnswer(address target)
                {
                  m_RequestDispatcher->SendEvent(target, G1::Codes::SetTextFileContentAnswer);
                }
                /// <summary> 
                /// Отправка события SetTextFileContentAnswer самому себе
                /// </summary>
                void RaiseSetTextFileContentAnswer()
                {
                  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::SetTextFileContentAnswer);
                }
                
                /// <summary> 
                /// Отправка события Write по адресу
                /// </summary>
                /// <param name="value"></param>
                void SendWrite(address target, const string & value)
                {
                  G1::Write cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события Write самому себе
                /// </summary>
                /// <param name="value"></param>
                void RaiseWrite(const string & value)
                {
                  G1::Write cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события WriteLine по адресу
                /// </summary>
                /// <param name="value"></param>
                void SendWriteLine(address target, const string & value)
                {
                  G1::WriteLine cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события WriteLine самому себе
                /// </summary>
                /// <param name="value"></param>
                void RaiseWriteLine(const string & value)
                {
                  G1::WriteLine cmd;
                  cmd.SetValue(value);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
              END_IMPLEMENTATION();
              
              #pragma endregion
            END_PROTOCOL()
            
            } // пространство имен Protocol
          } // пространство имен Io
        } // пространство имен System
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
