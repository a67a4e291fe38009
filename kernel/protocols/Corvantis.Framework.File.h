// Corvantis.Framework.File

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
    namespace File
    {
      namespace Protocol
      {

        BEGIN_PROTOCOL(522, 1)
          
          #pragma region Enumerations
          enum class ResultCodes
          {
            AccessDenied = 8, // not permitted, permission denied or busy
            FileMissing = 3, // Replace without Force on a file that does not exist; nothing was written
            NoSuchPath = 6, // no such file or folder, device or address
            OtherError = 9, // any other failure
            Success = 0, // the operation succeeded
            WriteFailed = 5 // the file could not be opened or not all of the data written
          };
          
          /// <summary>
          /// Валидатор корректности значения для перечислимого типа ResultCodes
          /// </summary>
          inline bool IsValidResultCodesValue(const int value)
          {
            return ((value >= 0)&&(value < 1)) || ((value >= 3)&&(value < 4)) || ((value >= 5)&&(value < 7)) || ((value >= 8)&&(value < 10));
          }
          
          /// <summary>
          /// Следует использовать для преобразования числовых значений к перечислимому типу ResultCodes
          /// </summary>
          inline ResultCodes ConvertToResultCodes(const int value)
          {
            switch (value)
            {
              case 8:
                return ResultCodes::AccessDenied;
              case 3:
                return ResultCodes::FileMissing;
              case 6:
                return ResultCodes::NoSuchPath;
              case 9:
                return ResultCodes::OtherError;
              case 0:
                return ResultCodes::Success;
              case 5:
                return ResultCodes::WriteFailed;
              default: throw KernelException("Невозможно преобразовать числовое значение %d к типу ResultCodes", value);
              }
          }
          
          #pragma endregion
          
          //Структуры
          #pragma region Messages and wrappers
          
          //Сообщения
          BEGIN_MESSAGE(Append,13,3)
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
            ARGUMENT(1, bool, Force);
            // Документации нет
            ARGUMENT(2, string, Path);
          END_MESSAGE(); // Append

          BEGIN_MESSAGE(AppendAnswer,14,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult(true);
            }
            // Документации нет
            ARGUMENT(0, bool, Result);
          END_MESSAGE(); // AppendAnswer

          BEGIN_MESSAGE(AppendText,15,3)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, bool, Force);
            // Документации нет
            ARGUMENT(1, string, Path);
            // Документации нет
            ARGUMENT(2, string, Text);
          END_MESSAGE(); // AppendText

          BEGIN_MESSAGE(AppendTextAnswer,16,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult(true);
            }
            // Документации нет
            ARGUMENT(0, bool, Result);
          END_MESSAGE(); // AppendTextAnswer

          BEGIN_MESSAGE(Copy,3,3)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, bool, Force);
            // Документации нет
            ARGUMENT(1, string, PathDest);
            // Документации нет
            ARGUMENT(2, string, PathSrc);
          END_MESSAGE(); // Copy

          BEGIN_MESSAGE(CopyAnswer,4,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult((ResultCodes)ResultCodes::Success);
            }
            // Документации нет
            ENUM(0, ResultCodes, Result);
          END_MESSAGE(); // CopyAnswer

          BEGIN_MESSAGE(Create,7,3)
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
            ARGUMENT(1, bool, Force);
            // Документации нет
            ARGUMENT(2, string, Path);
          END_MESSAGE(); // Create

          BEGIN_MESSAGE(CreateAnswer,8,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult(true);
            }
            // Документации нет
            ARGUMENT(0, bool, Result);
          END_MESSAGE(); // CreateAnswer

          BEGIN_MESSAGE(CreateLines,9,3)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, bool, Force);
            // Документации нет
            ARGUMENT(1, StringList, Lines);
            // Документации нет
            ARGUMENT(2, string, Path);
          END_MESSAGE(); // CreateLines

          BEGIN_MESSAGE(CreateLinesAnswer,10,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult(true);
            }
            // Документации нет
            ARGUMENT(0, bool, Result);
          END_MESSAGE(); // CreateLinesAnswer

          BEGIN_MESSAGE(CreateText,11,3)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, bool, Force);
            // Документации нет
            ARGUMENT(1, string, Path);
            // Документации нет
            ARGUMENT(2, string, Text);
          END_MESSAGE(); // CreateText

          BEGIN_MESSAGE(CreateTextAnswer,12,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult(true);
            }
            // Документации нет
            ARGUMENT(0, bool, Result);
          END_MESSAGE(); // CreateTextAnswer

          BEGIN_MESSAGE(Delete,5,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, string, Path);
          END_MESSAGE(); // Delete

          BEGIN_MESSAGE(DeleteAnswer,6,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult(true);
            }
            // Документации нет
            ARGUMENT(0, bool, Result);
          END_MESSAGE(); // DeleteAnswer

          BEGIN_MESSAGE(Exists,1,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, string, Path);
          END_MESSAGE(); // Exists

          BEGIN_MESSAGE(ExistsAnswer,2,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, bool, FileExists);
          END_MESSAGE(); // ExistsAnswer

          BEGIN_MESSAGE(Move,17,3)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, bool, Force);
            // Документации нет
            ARGUMENT(1, string, PathDest);
            // Документации нет
            ARGUMENT(2, string, PathSrc);
          END_MESSAGE(); // Move

          BEGIN_MESSAGE(MoveAnswer,18,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult((ResultCodes)ResultCodes::Success);
            }
            // Документации нет
            ENUM(0, ResultCodes, Result);
          END_MESSAGE(); // MoveAnswer

          BEGIN_MESSAGE(ReadBytes,19,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, string, Path);
          END_MESSAGE(); // ReadBytes

          BEGIN_MESSAGE(ReadBytesAnswer,20,2)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult(true);
            }
            // Документации нет
            ARGUMENT(0, ByteVector, Data);
            void SetData(const unsigned char * data, const size_t len)
            {
              SetArgument_ByteVector(0, data, len);
            }
            // Документации нет
            ARGUMENT(1, bool, Result);
          END_MESSAGE(); // ReadBytesAnswer

          BEGIN_MESSAGE(ReadLines,21,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, string, Path);
          END_MESSAGE(); // ReadLines

          BEGIN_MESSAGE(ReadLinesAnswer,22,2)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult(true);
            }
            // Документации нет
            ARGUMENT(0, StringList, Lines);
            // Документации нет
            ARGUMENT(1, bool, Result);
          END_MESSAGE(); // ReadLinesAnswer

          BEGIN_MESSAGE(ReadText,23,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, string, Path);
          END_MESSAGE(); // ReadText

          BEGIN_MESSAGE(ReadTextAnswer,24,2)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult(true);
            }
            // Документации нет
            ARGUMENT(0, bool, Result);
            // Документации нет
            ARGUMENT(1, string, Text);
          END_MESSAGE(); // ReadTextAnswer

          BEGIN_MESSAGE(Rename,29,2)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, string, NewName);
            // Документации нет
            ARGUMENT(1, string, OldName);
          END_MESSAGE(); // Rename

          BEGIN_MESSAGE(RenameAnswer,30,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult(false);
            }
            // Документации нет
            ARGUMENT(0, bool, Result);
          END_MESSAGE(); // RenameAnswer

          BEGIN_MESSAGE(Replace,25,3)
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
            ARGUMENT(1, bool, Force);
            // Документации нет
            ARGUMENT(2, string, Path);
          END_MESSAGE(); // Replace

          BEGIN_MESSAGE(ReplaceAnswer,26,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult((ResultCodes)ResultCodes::Success);
            }
            // Документации нет
            ENUM(0, ResultCodes, Result);
          END_MESSAGE(); // ReplaceAnswer

          BEGIN_MESSAGE(ReplaceText,27,3)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
            }
            // Документации нет
            ARGUMENT(0, bool, Force);
            // Документации нет
            ARGUMENT(1, string, Path);
            // Документации нет
            ARGUMENT(2, string, Text);
          END_MESSAGE(); // ReplaceText

          BEGIN_MESSAGE(ReplaceTextAnswer,28,1)
            /// <summary>
            /// Инициализация сообщений
            /// </summary>
            void InitializeMessage()
            {
              SetResult((ResultCodes)ResultCodes::Success);
            }
            // Документации нет
            ENUM(0, ResultCodes, Result);
          END_MESSAGE(); // ReplaceTextAnswer

          
          BEGIN_WRAPPER()
            /// <param name="data"></param>
            /// <param name="force"></param>
            /// <param name="path"></param>
            void Append(const ByteVector & data, bool force, const string & path) const
            {
              G1::Append cmd;
              cmd.SetData(data);
              cmd.SetForce(force);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="force"></param>
            /// <param name="path"></param>
            /// <param name="text"></param>
            void AppendText(bool force, const string & path, const string & text) const
            {
              G1::AppendText cmd;
              cmd.SetForce(force);
              cmd.SetPath(path);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="force"></param>
            /// <param name="pathDest"></param>
            /// <param name="pathSrc"></param>
            void Copy(bool force, const string & pathDest, const string & pathSrc) const
            {
              G1::Copy cmd;
              cmd.SetForce(force);
              cmd.SetPathDest(pathDest);
              cmd.SetPathSrc(pathSrc);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="data"></param>
            /// <param name="force"></param>
            /// <param name="path"></param>
            void Create(const ByteVector & data, bool force, const string & path) const
            {
              G1::Create cmd;
              cmd.SetData(data);
              cmd.SetForce(force);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="force"></param>
            /// <param name="lines"></param>
            /// <param name="path"></param>
            void CreateLines(bool force, const StringList & lines, const string & path) const
            {
              G1::CreateLines cmd;
              cmd.SetForce(force);
              cmd.SetLines(lines);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="force"></param>
            /// <param name="path"></param>
            /// <param name="text"></param>
            void CreateText(bool force, const string & path, const string & text) const
            {
              G1::CreateText cmd;
              cmd.SetForce(force);
              cmd.SetPath(path);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="path"></param>
            void Delete(const string & path) const
            {
              G1::Delete cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="path"></param>
            void Exists(const string & path) const
            {
              G1::Exists cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="force"></param>
            /// <param name="pathDest"></param>
            /// <param name="pathSrc"></param>
            void Move(bool force, const string & pathDest, const string & pathSrc) const
            {
              G1::Move cmd;
              cmd.SetForce(force);
              cmd.SetPathDest(pathDest);
              cmd.SetPathSrc(pathSrc);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="path"></param>
            void ReadBytes(const string & path) const
            {
              G1::ReadBytes cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="path"></param>
            void ReadLines(const string & path) const
            {
              G1::ReadLines cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="path"></param>
            void ReadText(const string & path) const
            {
              G1::ReadText cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="newName"></param>
            /// <param name="oldName"></param>
            void Rename(const string & newName, const string & oldName) const
            {
              G1::Rename cmd;
              cmd.SetNewName(newName);
              cmd.SetOldName(oldName);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="data"></param>
            /// <param name="force"></param>
            /// <param name="path"></param>
            void Replace(const ByteVector & data, bool force, const string & path) const
            {
              G1::Replace cmd;
              cmd.SetData(data);
              cmd.SetForce(force);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <param name="force"></param>
            /// <param name="path"></param>
            /// <param name="text"></param>
            void ReplaceText(bool force, const string & path, const string & text) const
            {
              G1::ReplaceText cmd;
              cmd.SetForce(force);
              cmd.SetPath(path);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
          END_WRAPPER();
          
          BEGIN_IMPLEMENTATION()
            /// <summary> 
            /// Отправка события Append по адресу
            /// </summary>
            /// <param name="data"></param>
            /// <param name="force"></param>
            /// <param name="path"></param>
            void SendAppend(address target, const ByteVector & data, bool force, const string & path)
            {
              G1::Append cmd;
              cmd.SetData(data);
              cmd.SetForce(force);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события Append самому себе
            /// </summary>
            /// <param name="data"></param>
            /// <param name="force"></param>
            /// <param name="path"></param>
            void RaiseAppend(const ByteVector & data, bool force, const string & path)
            {
              G1::Append cmd;
              cmd.SetData(data);
              cmd.SetForce(force);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события AppendAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendAppendAnswer(address target, bool result = true)
            {
              G1::AppendAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события AppendAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseAppendAnswer(bool result = true)
            {
              G1::AppendAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события AppendText по адресу
            /// </summary>
            /// <param name="force"></param>
            /// <param name="path"></param>
            /// <param name="text"></param>
            void SendAppendText(address target, bool force, const string & path, const string & text)
            {
              G1::AppendText cmd;
              cmd.SetForce(force);
              cmd.SetPath(path);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события AppendText самому себе
            /// </summary>
            /// <param name="force"></param>
            /// <param name="path"></param>
            /// <param name="text"></param>
            void RaiseAppendText(bool force, const string & path, const string & text)
            {
              G1::AppendText cmd;
              cmd.SetForce(force);
              cmd.SetPath(path);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события AppendTextAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendAppendTextAnswer(address target, bool result = true)
            {
              G1::AppendTextAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события AppendTextAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseAppendTextAnswer(bool result = true)
            {
              G1::AppendTextAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события Copy по адресу
            /// </summary>
            /// <param name="force"></param>
            /// <param name="pathDest"></param>
            /// <param name="pathSrc"></param>
            void SendCopy(address target, bool force, const string & pathDest, const string & pathSrc)
            {
              G1::Copy cmd;
              cmd.SetForce(force);
              cmd.SetPathDest(pathDest);
              cmd.SetPathSrc(pathSrc);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события Copy самому себе
            /// </summary>
            /// <param name="force"></param>
            /// <param name="pathDest"></param>
            /// <param name="pathSrc"></param>
            void RaiseCopy(bool force, const string & pathDest, const string & pathSrc)
            {
              G1::Copy cmd;
              cmd.SetForce(force);
              cmd.SetPathDest(pathDest);
              cmd.SetPathSrc(pathSrc);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события CopyAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendCopyAnswer(address target, ResultCodes result = (ResultCodes)ResultCodes::Success)
            {
              G1::CopyAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события CopyAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseCopyAnswer(ResultCodes result = (ResultCodes)ResultCodes::Success)
            {
              G1::CopyAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события Create по адресу
            /// </summary>
            /// <param name="data"></param>
            /// <param name="force"></param>
            /// <param name="path"></param>
            void SendCreate(address target, const ByteVector & data, bool force, const string & path)
            {
              G1::Create cmd;
              cmd.SetData(data);
              cmd.SetForce(force);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события Create самому себе
            /// </summary>
            /// <param name="data"></param>
            /// <param name="force"></param>
            /// <param name="path"></param>
            void RaiseCreate(const ByteVector & data, bool force, const string & path)
            {
              G1::Create cmd;
              cmd.SetData(data);
              cmd.SetForce(force);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события CreateAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendCreateAnswer(address target, bool result = true)
            {
              G1::CreateAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события CreateAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseCreateAnswer(bool result = true)
            {
              G1::CreateAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события CreateLines по адресу
            /// </summary>
            /// <param name="force"></param>
            /// <param name="lines"></param>
            /// <param name="path"></param>
            void SendCreateLines(address target, bool force, const StringList & lines, const string & path)
            {
              G1::CreateLines cmd;
              cmd.SetForce(force);
              cmd.SetLines(lines);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события CreateLines самому себе
            /// </summary>
            /// <param name="force"></param>
            /// <param name="lines"></param>
            /// <param name="path"></param>
            void RaiseCreateLines(bool force, const StringList & lines, const string & path)
            {
              G1::CreateLines cmd;
              cmd.SetForce(force);
              cmd.SetLines(lines);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события CreateLinesAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendCreateLinesAnswer(address target, bool result = true)
            {
              G1::CreateLinesAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события CreateLinesAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseCreateLinesAnswer(bool result = true)
            {
              G1::CreateLinesAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события CreateText по адресу
            /// </summary>
            /// <param name="force"></param>
            /// <param name="path"></param>
            /// <param name="text"></param>
            void SendCreateText(address target, bool force, const string & path, const string & text)
            {
              G1::CreateText cmd;
              cmd.SetForce(force);
              cmd.SetPath(path);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события CreateText самому себе
            /// </summary>
            /// <param name="force"></param>
            /// <param name="path"></param>
            /// <param name="text"></param>
            void RaiseCreateText(bool force, const string & path, const string & text)
            {
              G1::CreateText cmd;
              cmd.SetForce(force);
              cmd.SetPath(path);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события CreateTextAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendCreateTextAnswer(address target, bool result = true)
            {
              G1::CreateTextAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события CreateTextAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseCreateTextAnswer(bool result = true)
            {
              G1::CreateTextAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события Delete по адресу
            /// </summary>
            /// <param name="path"></param>
            void SendDelete(address target, const string & path)
            {
              G1::Delete cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события Delete самому себе
            /// </summary>
            /// <param name="path"></param>
            void RaiseDelete(const string & path)
            {
              G1::Delete cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события DeleteAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendDeleteAnswer(address target, bool result = true)
            {
              G1::DeleteAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события DeleteAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseDeleteAnswer(bool result = true)
            {
              G1::DeleteAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события Exists по адресу
            /// </summary>
            /// <param name="path"></param>
            void SendExists(address target, const string & path)
            {
              G1::Exists cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события Exists самому себе
            /// </summary>
            /// <param name="path"></param>
            void RaiseExists(const string & path)
            {
              G1::Exists cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ExistsAnswer по адресу
            /// </summary>
            /// <param name="fileExists"></param>
            void SendExistsAnswer(address target, bool fileExists)
            {
              G1::ExistsAnswer cmd;
              cmd.SetFileExists(fileExists);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ExistsAnswer самому себе
            /// </summary>
            /// <param name="fileExists"></param>
            void RaiseExistsAnswer(bool fileExists)
            {
              G1::ExistsAnswer cmd;
              cmd.SetFileExists(fileExists);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события Move по адресу
            /// </summary>
            /// <param name="force"></param>
            /// <param name="pathDest"></param>
            /// <param name="pathSrc"></param>
            void SendMove(address target, bool force, const string & pathDest, const string & pathSrc)
            {
              G1::Move cmd;
              cmd.SetForce(force);
              cmd.SetPathDest(pathDest);
              cmd.SetPathSrc(pathSrc);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события Move самому себе
            /// </summary>
            /// <param name="force"></param>
            /// <param name="pathDest"></param>
            /// <param name="pathSrc"></param>
            void RaiseMove(bool force, const string & pathDest, const string & pathSrc)
            {
              G1::Move cmd;
              cmd.SetForce(force);
              cmd.SetPathDest(pathDest);
              cmd.SetPathSrc(pathSrc);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события MoveAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendMoveAnswer(address target, ResultCodes result = (ResultCodes)ResultCodes::Success)
            {
              G1::MoveAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события MoveAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseMoveAnswer(ResultCodes result = (ResultCodes)ResultCodes::Success)
            {
              G1::MoveAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ReadBytes по адресу
            /// </summary>
            /// <param name="path"></param>
            void SendReadBytes(address target, const string & path)
            {
              G1::ReadBytes cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ReadBytes самому себе
            /// </summary>
            /// <param name="path"></param>
            void RaiseReadBytes(const string & path)
            {
              G1::ReadBytes cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ReadBytesAnswer по адресу
            /// </summary>
            /// <param name="data"></param>
            /// <param name="result"></param>
            void SendReadBytesAnswer(address target, const ByteVector & data, bool result = true)
            {
              G1::ReadBytesAnswer cmd;
              cmd.SetData(data);
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ReadBytesAnswer самому себе
            /// </summary>
            /// <param name="data"></param>
            /// <param name="result"></param>
            void RaiseReadBytesAnswer(const ByteVector & data, bool result = true)
            {
              G1::ReadBytesAnswer cmd;
              cmd.SetData(data);
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ReadLines по адресу
            /// </summary>
            /// <param name="path"></param>
            void SendReadLines(address target, const string & path)
            {
              G1::ReadLines cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ReadLines самому себе
            /// </summary>
            /// <param name="path"></param>
            void RaiseReadLines(const string & path)
            {
              G1::ReadLines cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ReadLinesAnswer по адресу
            /// </summary>
            /// <param name="lines"></param>
            /// <param name="result"></param>
            void SendReadLinesAnswer(address target, const StringList & lines, bool result = true)
            {
              G1::ReadLinesAnswer cmd;
              cmd.SetLines(lines);
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ReadLinesAnswer самому себе
            /// </summary>
            /// <param name="lines"></param>
            /// <param name="result"></param>
            void RaiseReadLinesAnswer(const StringList & lines, bool result = true)
            {
              G1::ReadLinesAnswer cmd;
              cmd.SetLines(lines);
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ReadText по адресу
            /// </summary>
            /// <param name="path"></param>
            void SendReadText(address target, const string & path)
            {
              G1::ReadText cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ReadText самому себе
            /// </summary>
            /// <param name="path"></param>
            void RaiseReadText(const string & path)
            {
              G1::ReadText cmd;
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ReadTextAnswer по адресу
            /// </summary>
            /// <param name="text"></param>
            /// <param name="result"></param>
            void SendReadTextAnswer(address target, const string & text, bool result = true)
            {
              G1::ReadTextAnswer cmd;
              cmd.SetResult(result);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ReadTextAnswer самому себе
            /// </summary>
            /// <param name="text"></param>
            /// <param name="result"></param>
            void RaiseReadTextAnswer(const string & text, bool result = true)
            {
              G1::ReadTextAnswer cmd;
              cmd.SetResult(result);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события Rename по адресу
            /// </summary>
            /// <param name="newName"></param>
            /// <param name="oldName"></param>
            void SendRename(address target, const string & newName, const string & oldName)
            {
              G1::Rename cmd;
              cmd.SetNewName(newName);
              cmd.SetOldName(oldName);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события Rename самому себе
            /// </summary>
            /// <param name="newName"></param>
            /// <param name="oldName"></param>
            void RaiseRename(const string & newName, const string & oldName)
            {
              G1::Rename cmd;
              cmd.SetNewName(newName);
              cmd.SetOldName(oldName);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события RenameAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendRenameAnswer(address target, bool result = false)
            {
              G1::RenameAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события RenameAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseRenameAnswer(bool result = false)
            {
              G1::RenameAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события Replace по адресу
            /// </summary>
            /// <param name="data"></param>
            /// <param name="force"></param>
            /// <param name="path"></param>
            void SendReplace(address target, const ByteVector & data, bool force, const string & path)
            {
              G1::Replace cmd;
              cmd.SetData(data);
              cmd.SetForce(force);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события Replace самому себе
            /// </summary>
            /// <param name="data"></param>
            /// <param name="force"></param>
            /// <param name="path"></param>
            void RaiseReplace(const ByteVector & data, bool force, const string & path)
            {
              G1::Replace cmd;
              cmd.SetData(data);
              cmd.SetForce(force);
              cmd.SetPath(path);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ReplaceAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendReplaceAnswer(address target, ResultCodes result = (ResultCodes)ResultCodes::Success)
            {
              G1::ReplaceAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ReplaceAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseReplaceAnswer(ResultCodes result = (ResultCodes)ResultCodes::Success)
            {
              G1::ReplaceAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ReplaceText по адресу
            /// </summary>
            /// <param name="force"></param>
            /// <param name="path"></param>
            /// <param name="text"></param>
            void SendReplaceText(address target, bool force, const string & path, const string & text)
            {
              G1::ReplaceText cmd;
              cmd.SetForce(force);
              cmd.SetPath(path);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ReplaceText самому себе
            /// </summary>
            /// <param name="force"></param>
            /// <param name="path"></param>
            /// <param name="text"></param>
            void RaiseReplaceText(bool force, const string & path, const string & text)
            {
              G1::ReplaceText cmd;
              cmd.SetForce(force);
              cmd.SetPath(path);
              cmd.SetText(text);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
            /// <summary> 
            /// Отправка события ReplaceTextAnswer по адресу
            /// </summary>
            /// <param name="result"></param>
            void SendReplaceTextAnswer(address target, ResultCodes result = (ResultCodes)ResultCodes::Success)
            {
              G1::ReplaceTextAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(target, cmd);
            }
            /// <summary> 
            /// Отправка события ReplaceTextAnswer самому себе
            /// </summary>
            /// <param name="result"></param>
            void RaiseReplaceTextAnswer(ResultCodes result = (ResultCodes)ResultCodes::Success)
            {
              G1::ReplaceTextAnswer cmd;
              cmd.SetResult(result);
              m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
            }
            
          END_IMPLEMENTATION();
          
          #pragma endregion
        END_PROTOCOL()
        
        } // пространство имен Protocol
      } // пространство имен File
    } // пространство имен Framework
  } // пространство имен Corvantis
