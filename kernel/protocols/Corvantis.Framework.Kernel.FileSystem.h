// Corvantis.Framework.Kernel.FileSystem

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
      namespace FileSystem
      {
        namespace Protocol
        {

          BEGIN_PROTOCOL(8, 1)
            
            #pragma region Enumerations
            #pragma endregion
            
            #pragma region Flags
            
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            
            BEGIN_WRAPPER()
            END_WRAPPER();
            
            BEGIN_IMPLEMENTATION()
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          

          BEGIN_PROTOCOL(8, 2)
            
            #pragma region Enumerations
            enum class Errors
            {
              AccessDenied = 1, // access denied
              AlreadyExists = 2, // already exists
              Failure = 3, // general failure
              InvalidArgument = 4, // invalid argument
              NotExists = 5, // does not exist
              OutOfSpace = 6 // out of space
            };
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа Errors
            /// </summary>
            inline bool IsValidErrorsValue(const int value)
            {
              return ((value >= 1)&&(value < 7));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу Errors
            /// </summary>
            inline Errors ConvertToErrors(const int value)
            {
              switch (value)
              {
                case 1:
                  return Errors::AccessDenied;
                case 2:
                  return Errors::AlreadyExists;
                case 3:
                  return Errors::Failure;
                case 4:
                  return Errors::InvalidArgument;
                case 5:
                  return Errors::NotExists;
                case 6:
                  return Errors::OutOfSpace;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу Errors", value);
                }
            }
            
            #pragma endregion
            
            #pragma region Flags
            
            enum class Attributes
            {
              Archive = 1, //archive
              Hidden = 16, //hidden
              ReadOnly = 2048, //read-only
              System = 4096 //system
            };
            
            /// <summary>
            /// Оператор, позволяющий формировать маски для флагов Attributes
            /// </summary>
            inline Attributes operator|(Attributes a, Attributes b)
            {
              return static_cast<Attributes>(static_cast<int>(a) | static_cast<int>(b));
            }
            
            /// <summary>
            /// Позволяет проверить установлена ли маска mask в Attributes
            /// </summary>
            /// <param name="variable">Переменная</param>
            /// <param name="mask">Маска для проверки</param>
            inline bool IsFlagSet(Attributes variable, Attributes mask)
            {
              int m = static_cast<int>(mask);
              return (static_cast<int>(variable) & m)==m;
            }
            
            /// <summary>
            /// Валидатор корректности значения для флага Attributes
            /// </summary>
            /// <param name="value">Значение для проверки</param>
            inline bool IsValidAttributesValue(const int value)
            {
              return value <= 6161;
            }
            enum class CompareTests
            {
              Content = 1, //content
              ModificationTime = 2, //modification time
              Size = 8, //size
              SubFolders = 4 //subfolders
            };
            
            /// <summary>
            /// Оператор, позволяющий формировать маски для флагов CompareTests
            /// </summary>
            inline CompareTests operator|(CompareTests a, CompareTests b)
            {
              return static_cast<CompareTests>(static_cast<int>(a) | static_cast<int>(b));
            }
            
            /// <summary>
            /// Позволяет проверить установлена ли маска mask в CompareTests
            /// </summary>
            /// <param name="variable">Переменная</param>
            /// <param name="mask">Маска для проверки</param>
            inline bool IsFlagSet(CompareTests variable, CompareTests mask)
            {
              int m = static_cast<int>(mask);
              return (static_cast<int>(variable) & m)==m;
            }
            
            /// <summary>
            /// Валидатор корректности значения для флага CompareTests
            /// </summary>
            /// <param name="value">Значение для проверки</param>
            inline bool IsValidCompareTestsValue(const int value)
            {
              return value <= 15;
            }
            enum class WinApiAttr
            {
              Archive = 32, //archive
              Directory = 16, //folder
              Hidden = 2, //hidden
              Normal = 128, //normal file
              ReadOnly = 1, //read-only
              System = 4 //system
            };
            
            /// <summary>
            /// Оператор, позволяющий формировать маски для флагов WinApiAttr
            /// </summary>
            inline WinApiAttr operator|(WinApiAttr a, WinApiAttr b)
            {
              return static_cast<WinApiAttr>(static_cast<int>(a) | static_cast<int>(b));
            }
            
            /// <summary>
            /// Позволяет проверить установлена ли маска mask в WinApiAttr
            /// </summary>
            /// <param name="variable">Переменная</param>
            /// <param name="mask">Маска для проверки</param>
            inline bool IsFlagSet(WinApiAttr variable, WinApiAttr mask)
            {
              int m = static_cast<int>(mask);
              return (static_cast<int>(variable) & m)==m;
            }
            
            /// <summary>
            /// Валидатор корректности значения для флага WinApiAttr
            /// </summary>
            /// <param name="value">Значение для проверки</param>
            inline bool IsValidWinApiAttrValue(const int value)
            {
              return value <= 183;
            }
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(AppendPath,3,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, PathEnd);
              // Документации нет
              ARGUMENT(1, string, PathStart);
            END_MESSAGE(); // AppendPath

            BEGIN_MESSAGE(AppendPathAnswer,4,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Path);
            END_MESSAGE(); // AppendPathAnswer

            BEGIN_MESSAGE(ClearFolder,11,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Mask);
              // Документации нет
              ARGUMENT(1, string, Path);
            END_MESSAGE(); // ClearFolder

            BEGIN_MESSAGE(ClearFolderAnswer,42,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // ClearFolderAnswer

            BEGIN_MESSAGE(CompareFiles,22,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, File1);
              // Документации нет
              ARGUMENT(1, string, File2);
            END_MESSAGE(); // CompareFiles

            BEGIN_MESSAGE(CompareFilesAnswer,23,5)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, bool, EqAttributes);
              // Документации нет
              ARGUMENT(1, bool, EqContent);
              // Документации нет
              ARGUMENT(2, bool, EqDateCreation);
              // Документации нет
              ARGUMENT(3, bool, EqDateMod);
              // Документации нет
              ARGUMENT(4, bool, EqSize);
            END_MESSAGE(); // CompareFilesAnswer

            BEGIN_MESSAGE(CompareFolders,24,3)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, File1);
              // Документации нет
              ARGUMENT(1, string, File2);
              // Документации нет
              FLAG(2, CompareTests, Test);
            END_MESSAGE(); // CompareFolders

            BEGIN_MESSAGE(CompareFoldersAnswer,25,3)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, bool, EqDateCreation);
              // Документации нет
              ARGUMENT(1, bool, EqDateMod);
              // Документации нет
              ARGUMENT(2, bool, Equal);
            END_MESSAGE(); // CompareFoldersAnswer

            BEGIN_MESSAGE(CopyFile,16,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, DestPath);
              // Документации нет
              ARGUMENT(1, string, SrcPath);
            END_MESSAGE(); // CopyFile

            BEGIN_MESSAGE(CopyFileAnswer,31,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CopyFileAnswer

            BEGIN_MESSAGE(CopyFileToFolder,32,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, DestPath);
              // Документации нет
              ARGUMENT(1, string, SrcPath);
            END_MESSAGE(); // CopyFileToFolder

            BEGIN_MESSAGE(CopyFileToFolderAnswer,33,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CopyFileToFolderAnswer

            BEGIN_MESSAGE(CopyFolder,20,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, DestPath);
              // Документации нет
              ARGUMENT(1, string, SrcPath);
            END_MESSAGE(); // CopyFolder

            BEGIN_MESSAGE(CopyFolderAnswer,30,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CopyFolderAnswer

            BEGIN_MESSAGE(CreateFolder,9,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Path);
            END_MESSAGE(); // CreateFolder

            BEGIN_MESSAGE(CreateFolderAnswer,40,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CreateFolderAnswer

            BEGIN_MESSAGE(DeleteFile,44,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FileName);
            END_MESSAGE(); // DeleteFile

            BEGIN_MESSAGE(DeleteFileAnswer,45,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, bool, Result);
            END_MESSAGE(); // DeleteFileAnswer

            BEGIN_MESSAGE(DeleteFiles,46,3)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FolderName);
              // Документации нет
              ARGUMENT(1, string, Mask);
              // Документации нет
              ARGUMENT(2, bool, Recursively);
            END_MESSAGE(); // DeleteFiles

            BEGIN_MESSAGE(DeleteFilesAnswer,47,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, int, FilesDeleted);
            END_MESSAGE(); // DeleteFilesAnswer

            BEGIN_MESSAGE(DeleteFolder,10,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Path);
            END_MESSAGE(); // DeleteFolder

            BEGIN_MESSAGE(DeleteFolderAnswer,41,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // DeleteFolderAnswer

            BEGIN_MESSAGE(Error,28,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, Errors, ErrorValue);
            END_MESSAGE(); // Error

            BEGIN_MESSAGE(ExtractFilename,12,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Path);
            END_MESSAGE(); // ExtractFilename

            BEGIN_MESSAGE(ExtractFilenameAnswer,13,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Name);
            END_MESSAGE(); // ExtractFilenameAnswer

            BEGIN_MESSAGE(ExtractPath,14,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Path);
            END_MESSAGE(); // ExtractPath

            BEGIN_MESSAGE(ExtractPathAnswer,15,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Path);
            END_MESSAGE(); // ExtractPathAnswer

            BEGIN_MESSAGE(FileExists,7,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Path);
            END_MESSAGE(); // FileExists

            BEGIN_MESSAGE(FileExistsAnswer,8,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, bool, Exists);
            END_MESSAGE(); // FileExistsAnswer

            BEGIN_MESSAGE(FindClose,38,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, int, SearchIndex);
            END_MESSAGE(); // FindClose

            BEGIN_MESSAGE(FindCloseAnswer,39,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, bool, Result);
            END_MESSAGE(); // FindCloseAnswer

            BEGIN_MESSAGE(FindFirst,34,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Mask);
              // Документации нет
              ARGUMENT(1, string, Path);
            END_MESSAGE(); // FindFirst

            BEGIN_MESSAGE(FindFirstAnswer,35,3)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              FLAG(0, WinApiAttr, Attributes);
              // Документации нет
              ARGUMENT(1, string, FileName);
              // Документации нет
              ARGUMENT(2, int, SearchIndex);
            END_MESSAGE(); // FindFirstAnswer

            BEGIN_MESSAGE(FindNext,36,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, int, SearchIndex);
            END_MESSAGE(); // FindNext

            BEGIN_MESSAGE(FindNextAnswer,37,3)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              FLAG(0, WinApiAttr, Attributes);
              // Документации нет
              ARGUMENT(1, string, FileName);
              // Документации нет
              ARGUMENT(2, bool, Result);
            END_MESSAGE(); // FindNextAnswer

            BEGIN_MESSAGE(FolderExists,5,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Path);
            END_MESSAGE(); // FolderExists

            BEGIN_MESSAGE(FolderExistsAnswer,6,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, bool, Exists);
            END_MESSAGE(); // FolderExistsAnswer

            BEGIN_MESSAGE(GetDirectories,48,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FolderName);
            END_MESSAGE(); // GetDirectories

            BEGIN_MESSAGE(GetDirectoriesAnswer,49,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, StringList, Names);
            END_MESSAGE(); // GetDirectoriesAnswer

            BEGIN_MESSAGE(GetDivider,1,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // GetDivider

            BEGIN_MESSAGE(GetDividerAnswer,2,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Divider);
            END_MESSAGE(); // GetDividerAnswer

            BEGIN_MESSAGE(GetExtension,54,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FileName);
            END_MESSAGE(); // GetExtension

            BEGIN_MESSAGE(GetExtensionAnswer,55,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Extension);
            END_MESSAGE(); // GetExtensionAnswer

            BEGIN_MESSAGE(GetFileInfo,26,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Path);
            END_MESSAGE(); // GetFileInfo

            BEGIN_MESSAGE(GetFileInfoAnswer,27,4)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              FLAG(0, Attributes, Attr);
              // Документации нет
              ARGUMENT(1, timestamp_t, DateCreation);
              // Документации нет
              ARGUMENT(2, timestamp_t, DateMod);
              // Документации нет
              ARGUMENT(3, int, Size);
            END_MESSAGE(); // GetFileInfoAnswer

            BEGIN_MESSAGE(GetFileNameWithoutExtension,52,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FileName);
            END_MESSAGE(); // GetFileNameWithoutExtension

            BEGIN_MESSAGE(GetFileNameWithoutExtensionAnswer,53,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FileName);
            END_MESSAGE(); // GetFileNameWithoutExtensionAnswer

            BEGIN_MESSAGE(GetFiles,50,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FolderName);
              // Документации нет
              ARGUMENT(1, string, Mask);
            END_MESSAGE(); // GetFiles

            BEGIN_MESSAGE(GetFilesAnswer,51,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, StringList, Names);
            END_MESSAGE(); // GetFilesAnswer

            BEGIN_MESSAGE(GetFilesCount,56,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Mask);
              // Документации нет
              ARGUMENT(1, string, Path);
            END_MESSAGE(); // GetFilesCount

            BEGIN_MESSAGE(GetFilesCountAnswer,57,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, int, Count);
            END_MESSAGE(); // GetFilesCountAnswer

            BEGIN_MESSAGE(GetMostRecentFileName,60,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Mask);
              // Документации нет
              ARGUMENT(1, string, Path);
            END_MESSAGE(); // GetMostRecentFileName

            BEGIN_MESSAGE(GetMostRecentFileNameAnswer,61,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FileName);
            END_MESSAGE(); // GetMostRecentFileNameAnswer

            BEGIN_MESSAGE(GetOldestFileName,58,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Mask);
              // Документации нет
              ARGUMENT(1, string, Path);
            END_MESSAGE(); // GetOldestFileName

            BEGIN_MESSAGE(GetOldestFileNameAnswer,59,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FileName);
            END_MESSAGE(); // GetOldestFileNameAnswer

            BEGIN_MESSAGE(MoveFile,17,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, DestPath);
              // Документации нет
              ARGUMENT(1, string, SrcPath);
            END_MESSAGE(); // MoveFile

            BEGIN_MESSAGE(MoveFileAnswer,19,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // MoveFileAnswer

            BEGIN_MESSAGE(RenameFile,18,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, DestPath);
              // Документации нет
              ARGUMENT(1, string, SrcPath);
            END_MESSAGE(); // RenameFile

            BEGIN_MESSAGE(RenameFileAnswer,29,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, bool, DestCreated);
              // Документации нет
              ARGUMENT(1, bool, SrcRemoved);
            END_MESSAGE(); // RenameFileAnswer

            BEGIN_MESSAGE(SetFolderContentAttributes,21,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              FLAG(0, WinApiAttr, Attr);
              // Документации нет
              ARGUMENT(1, string, Path);
            END_MESSAGE(); // SetFolderContentAttributes

            BEGIN_MESSAGE(SetFolderContentAttributesAnswer,43,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // SetFolderContentAttributesAnswer

            
            BEGIN_WRAPPER()
              /// <param name="pathEnd"></param>
              /// <param name="pathStart"></param>
              void AppendPath(const string & pathEnd, const string & pathStart) const
              {
                G2::AppendPath cmd;
                cmd.SetPathEnd(pathEnd);
                cmd.SetPathStart(pathStart);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void ClearFolder(const string & mask, const string & path) const
              {
                G2::ClearFolder cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="file1"></param>
              /// <param name="file2"></param>
              void CompareFiles(const string & file1, const string & file2) const
              {
                G2::CompareFiles cmd;
                cmd.SetFile1(file1);
                cmd.SetFile2(file2);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="file1"></param>
              /// <param name="file2"></param>
              /// <param name="test"></param>
              void CompareFolders(const string & file1, const string & file2, CompareTests test) const
              {
                G2::CompareFolders cmd;
                cmd.SetFile1(file1);
                cmd.SetFile2(file2);
                cmd.SetTest(test);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void CopyFile(const string & destPath, const string & srcPath) const
              {
                G2::CopyFile cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void CopyFileToFolder(const string & destPath, const string & srcPath) const
              {
                G2::CopyFileToFolder cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void CopyFolder(const string & destPath, const string & srcPath) const
              {
                G2::CopyFolder cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="path"></param>
              void CreateFolder(const string & path) const
              {
                G2::CreateFolder cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="fileName"></param>
              void DeleteFile(const string & fileName) const
              {
                G2::DeleteFile cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="folderName"></param>
              /// <param name="mask"></param>
              /// <param name="recursively"></param>
              void DeleteFiles(const string & folderName, const string & mask, bool recursively) const
              {
                G2::DeleteFiles cmd;
                cmd.SetFolderName(folderName);
                cmd.SetMask(mask);
                cmd.SetRecursively(recursively);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="path"></param>
              void DeleteFolder(const string & path) const
              {
                G2::DeleteFolder cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="errorValue"></param>
              void Error(Errors errorValue) const
              {
                G2::Error cmd;
                cmd.SetErrorValue(errorValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="path"></param>
              void ExtractFilename(const string & path) const
              {
                G2::ExtractFilename cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="path"></param>
              void ExtractPath(const string & path) const
              {
                G2::ExtractPath cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="path"></param>
              void FileExists(const string & path) const
              {
                G2::FileExists cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="searchIndex"></param>
              void FindClose(int searchIndex) const
              {
                G2::FindClose cmd;
                cmd.SetSearchIndex(searchIndex);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void FindFirst(const string & mask, const string & path) const
              {
                G2::FindFirst cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="searchIndex"></param>
              void FindNext(int searchIndex) const
              {
                G2::FindNext cmd;
                cmd.SetSearchIndex(searchIndex);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="path"></param>
              void FolderExists(const string & path) const
              {
                G2::FolderExists cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="folderName"></param>
              void GetDirectories(const string & folderName) const
              {
                G2::GetDirectories cmd;
                cmd.SetFolderName(folderName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void GetDivider() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::GetDivider, 2); 
              }
              
              /// <param name="fileName"></param>
              void GetExtension(const string & fileName) const
              {
                G2::GetExtension cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="path"></param>
              void GetFileInfo(const string & path) const
              {
                G2::GetFileInfo cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="fileName"></param>
              void GetFileNameWithoutExtension(const string & fileName) const
              {
                G2::GetFileNameWithoutExtension cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="folderName"></param>
              /// <param name="mask"></param>
              void GetFiles(const string & folderName, const string & mask) const
              {
                G2::GetFiles cmd;
                cmd.SetFolderName(folderName);
                cmd.SetMask(mask);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void GetFilesCount(const string & mask, const string & path) const
              {
                G2::GetFilesCount cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void GetMostRecentFileName(const string & mask, const string & path) const
              {
                G2::GetMostRecentFileName cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void GetOldestFileName(const string & mask, const string & path) const
              {
                G2::GetOldestFileName cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void MoveFile(const string & destPath, const string & srcPath) const
              {
                G2::MoveFile cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void RenameFile(const string & destPath, const string & srcPath) const
              {
                G2::RenameFile cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="attr"></param>
              /// <param name="path"></param>
              void SetFolderContentAttributes(WinApiAttr attr, const string & path) const
              {
                G2::SetFolderContentAttributes cmd;
                cmd.SetAttr(attr);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_WRAPPER();
            
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события AppendPath по адресу
              /// </summary>
              /// <param name="pathEnd"></param>
              /// <param name="pathStart"></param>
              void SendAppendPath(address target, const string & pathEnd, const string & pathStart)
              {
                G2::AppendPath cmd;
                cmd.SetPathEnd(pathEnd);
                cmd.SetPathStart(pathStart);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события AppendPath самому себе
              /// </summary>
              /// <param name="pathEnd"></param>
              /// <param name="pathStart"></param>
              void RaiseAppendPath(const string & pathEnd, const string & pathStart)
              {
                G2::AppendPath cmd;
                cmd.SetPathEnd(pathEnd);
                cmd.SetPathStart(pathStart);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события AppendPathAnswer по адресу
              /// </summary>
              /// <param name="path"></param>
              void SendAppendPathAnswer(address target, const string & path)
              {
                G2::AppendPathAnswer cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события AppendPathAnswer самому себе
              /// </summary>
              /// <param name="path"></param>
              void RaiseAppendPathAnswer(const string & path)
              {
                G2::AppendPathAnswer cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события ClearFolder по адресу
              /// </summary>
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void SendClearFolder(address target, const string & mask, const string & path)
              {
                G2::ClearFolder cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события ClearFolder самому себе
              /// </summary>
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void RaiseClearFolder(const string & mask, const string & path)
              {
                G2::ClearFolder cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события ClearFolderAnswer по адресу
              /// </summary>
              void SendClearFolderAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::ClearFolderAnswer, 2); 
              }
              /// <summary> 
              /// Отправка события ClearFolderAnswer самому себе
              /// </summary>
              void RaiseClearFolderAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::ClearFolderAnswer, 2); 
              }
              
              /// <summary> 
              /// Отправка события CompareFiles по адресу
              /// </summary>
              /// <param name="file1"></param>
              /// <param name="file2"></param>
              void SendCompareFiles(address target, const string & file1, const string & file2)
              {
                G2::CompareFiles cmd;
                cmd.SetFile1(file1);
                cmd.SetFile2(file2);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CompareFiles самому себе
              /// </summary>
              /// <param name="file1"></param>
              /// <param name="file2"></param>
              void RaiseCompareFiles(const string & file1, const string & file2)
              {
                G2::CompareFiles cmd;
                cmd.SetFile1(file1);
                cmd.SetFile2(file2);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CompareFilesAnswer по адресу
              /// </summary>
              /// <param name="eqAttributes"></param>
              /// <param name="eqContent"></param>
              /// <param name="eqDateCreation"></param>
              /// <param name="eqDateMod"></param>
              /// <param name="eqSize"></param>
              void SendCompareFilesAnswer(address target, bool eqAttributes, bool eqContent, bool eqDateCreation, bool eqDateMod, bool eqSize)
              {
                G2::CompareFilesAnswer cmd;
                cmd.SetEqAttributes(eqAttributes);
                cmd.SetEqContent(eqContent);
                cmd.SetEqDateCreation(eqDateCreation);
                cmd.SetEqDateMod(eqDateMod);
                cmd.SetEqSize(eqSize);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CompareFilesAnswer самому себе
              /// </summary>
              /// <param name="eqAttributes"></param>
              /// <param name="eqContent"></param>
              /// <param name="eqDateCreation"></param>
              /// <param name="eqDateMod"></param>
              /// <param name="eqSize"></param>
              void RaiseCompareFilesAnswer(bool eqAttributes, bool eqContent, bool eqDateCreation, bool eqDateMod, bool eqSize)
              {
                G2::CompareFilesAnswer cmd;
                cmd.SetEqAttributes(eqAttributes);
                cmd.SetEqContent(eqContent);
                cmd.SetEqDateCreation(eqDateCreation);
                cmd.SetEqDateMod(eqDateMod);
                cmd.SetEqSize(eqSize);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CompareFolders по адресу
              /// </summary>
              /// <param name="file1"></param>
              /// <param name="file2"></param>
              /// <param name="test"></param>
              void SendCompareFolders(address target, const string & file1, const string & file2, CompareTests test)
              {
                G2::CompareFolders cmd;
                cmd.SetFile1(file1);
                cmd.SetFile2(file2);
                cmd.SetTest(test);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CompareFolders самому себе
              /// </summary>
              /// <param name="file1"></param>
              /// <param name="file2"></param>
              /// <param name="test"></param>
              void RaiseCompareFolders(const string & file1, const string & file2, CompareTests test)
              {
                G2::CompareFolders cmd;
                cmd.SetFile1(file1);
                cmd.SetFile2(file2);
                cmd.SetTest(test);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CompareFoldersAnswer по адресу
              /// </summary>
              /// <param name="eqDateCreation"></param>
              /// <param name="eqDateMod"></param>
              /// <param name="equal"></param>
              void SendCompareFoldersAnswer(address target, bool eqDateCreation, bool eqDateMod, bool equal)
              {
                G2::CompareFoldersAnswer cmd;
                cmd.SetEqDateCreation(eqDateCreation);
                cmd.SetEqDateMod(eqDateMod);
                cmd.SetEqual(equal);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CompareFoldersAnswer самому себе
              /// </summary>
              /// <param name="eqDateCreation"></param>
              /// <param name="eqDateMod"></param>
              /// <param name="equal"></param>
              void RaiseCompareFoldersAnswer(bool eqDateCreation, bool eqDateMod, bool equal)
              {
                G2::CompareFoldersAnswer cmd;
                cmd.SetEqDateCreation(eqDateCreation);
                cmd.SetEqDateMod(eqDateMod);
                cmd.SetEqual(equal);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CopyFile по адресу
              /// </summary>
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void SendCopyFile(address target, const string & destPath, const string & srcPath)
              {
                G2::CopyFile cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CopyFile самому себе
              /// </summary>
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void RaiseCopyFile(const string & destPath, const string & srcPath)
              {
                G2::CopyFile cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CopyFileAnswer по адресу
              /// </summary>
              void SendCopyFileAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::CopyFileAnswer, 2); 
              }
              /// <summary> 
              /// Отправка события CopyFileAnswer самому себе
              /// </summary>
              void RaiseCopyFileAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::CopyFileAnswer, 2); 
              }
              
              /// <summary> 
              /// Отправка события CopyFileToFolder по адресу
              /// </summary>
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void SendCopyFileToFolder(address target, const string & destPath, const string & srcPath)
              {
                G2::CopyFileToFolder cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CopyFileToFolder самому себе
              /// </summary>
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void RaiseCopyFileToFolder(const string & destPath, const string & srcPath)
              {
                G2::CopyFileToFolder cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CopyFileToFolderAnswer по адресу
              /// </summary>
              void SendCopyFileToFolderAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::CopyFileToFolderAnswer, 2); 
              }
              /// <summary> 
              /// Отправка события CopyFileToFolderAnswer самому себе
              /// </summary>
              void RaiseCopyFileToFolderAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::CopyFileToFolderAnswer, 2); 
              }
              
              /// <summary> 
              /// Отправка события CopyFolder по адресу
              /// </summary>
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void SendCopyFolder(address target, const string & destPath, const string & srcPath)
              {
                G2::CopyFolder cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CopyFolder самому себе
              /// </summary>
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void RaiseCopyFolder(const string & destPath, const string & srcPath)
              {
                G2::CopyFolder cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CopyFolderAnswer по адресу
              /// </summary>
              void SendCopyFolderAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::CopyFolderAnswer, 2); 
              }
              /// <summary> 
              /// Отправка события CopyFolderAnswer самому себе
              /// </summary>
              void RaiseCopyFolderAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::CopyFolderAnswer, 2); 
              }
              
              /// <summary> 
              /// Отправка события CreateFolder по адресу
              /// </summary>
              /// <param name="path"></param>
              void SendCreateFolder(address target, const string & path)
              {
                G2::CreateFolder cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CreateFolder самому себе
              /// </summary>
              /// <param name="path"></param>
              void RaiseCreateFolder(const string & path)
              {
                G2::CreateFolder cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CreateFolderAnswer по адресу
              /// </summary>
              void SendCreateFolderAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::CreateFolderAnswer, 2); 
              }
              /// <summary> 
              /// Отправка события CreateFolderAnswer самому себе
              /// </summary>
              void RaiseCreateFolderAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::CreateFolderAnswer, 2); 
              }
              
              /// <summary> 
              /// Отправка события DeleteFile по адресу
              /// </summary>
              /// <param name="fileName"></param>
              void SendDeleteFile(address target, const string & fileName)
              {
                G2::DeleteFile cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события DeleteFile самому себе
              /// </summary>
              /// <param name="fileName"></param>
              void RaiseDeleteFile(const string & fileName)
              {
                G2::DeleteFile cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события DeleteFileAnswer по адресу
              /// </summary>
              /// <param name="result"></param>
              void SendDeleteFileAnswer(address target, bool result)
              {
                G2::DeleteFileAnswer cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события DeleteFileAnswer самому себе
              /// </summary>
              /// <param name="result"></param>
              void RaiseDeleteFileAnswer(bool result)
              {
                G2::DeleteFileAnswer cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события DeleteFiles по адресу
              /// </summary>
              /// <param name="folderName"></param>
              /// <param name="mask"></param>
              /// <param name="recursively"></param>
              void SendDeleteFiles(address target, const string & folderName, const string & mask, bool recursively)
              {
                G2::DeleteFiles cmd;
                cmd.SetFolderName(folderName);
                cmd.SetMask(mask);
                cmd.SetRecursively(recursively);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события DeleteFiles самому себе
              /// </summary>
              /// <param name="folderName"></param>
              /// <param name="mask"></param>
              /// <param name="recursively"></param>
              void RaiseDeleteFiles(const string & folderName, const string & mask, bool recursively)
              {
                G2::DeleteFiles cmd;
                cmd.SetFolderName(folderName);
                cmd.SetMask(mask);
                cmd.SetRecursively(recursively);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события DeleteFilesAnswer по адресу
              /// </summary>
              /// <param name="filesDeleted"></param>
              void SendDeleteFilesAnswer(address target, int filesDeleted)
              {
                G2::DeleteFilesAnswer cmd;
                cmd.SetFilesDeleted(filesDeleted);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события DeleteFilesAnswer самому себе
              /// </summary>
              /// <param name="filesDeleted"></param>
              void RaiseDeleteFilesAnswer(int filesDeleted)
              {
                G2::DeleteFilesAnswer cmd;
                cmd.SetFilesDeleted(filesDeleted);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события DeleteFolder по адресу
              /// </summary>
              /// <param name="path"></param>
              void SendDeleteFolder(address target, const string & path)
              {
                G2::DeleteFolder cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события DeleteFolder самому себе
              /// </summary>
              /// <param name="path"></param>
              void RaiseDeleteFolder(const string & path)
              {
                G2::DeleteFolder cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события DeleteFolderAnswer по адресу
              /// </summary>
              void SendDeleteFolderAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::DeleteFolderAnswer, 2); 
              }
              /// <summary> 
              /// Отправка события DeleteFolderAnswer самому себе
              /// </summary>
              void RaiseDeleteFolderAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::DeleteFolderAnswer, 2); 
              }
              
              /// <summary> 
              /// Отправка события Error по адресу
              /// </summary>
              /// <param name="errorValue"></param>
              void SendError(address target, Errors errorValue)
              {
                G2::Error cmd;
                cmd.SetErrorValue(errorValue);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события Error самому себе
              /// </summary>
              /// <param name="errorValue"></param>
              void RaiseError(Errors errorValue)
              {
                G2::Error cmd;
                cmd.SetErrorValue(errorValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события ExtractFilename по адресу
              /// </summary>
              /// <param name="path"></param>
              void SendExtractFilename(address target, const string & path)
              {
                G2::ExtractFilename cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события ExtractFilename самому себе
              /// </summary>
              /// <param name="path"></param>
              void RaiseExtractFilename(const string & path)
              {
                G2::ExtractFilename cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события ExtractFilenameAnswer по адресу
              /// </summary>
              /// <param name="name"></param>
              void SendExtractFilenameAnswer(address target, const string & name)
              {
                G2::ExtractFilenameAnswer cmd;
                cmd.SetName(name);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события ExtractFilenameAnswer самому себе
              /// </summary>
              /// <param name="name"></param>
              void RaiseExtractFilenameAnswer(const string & name)
              {
                G2::ExtractFilenameAnswer cmd;
                cmd.SetName(name);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события ExtractPath по адресу
              /// </summary>
              /// <param name="path"></param>
              void SendExtractPath(address target, const string & path)
              {
                G2::ExtractPath cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события ExtractPath самому себе
              /// </summary>
              /// <param name="path"></param>
              void RaiseExtractPath(const string & path)
              {
                G2::ExtractPath cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события ExtractPathAnswer по адресу
              /// </summary>
              /// <param name="path"></param>
              void SendExtractPathAnswer(address target, const string & path)
              {
                G2::ExtractPathAnswer cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события ExtractPathAnswer самому себе
              /// </summary>
              /// <param name="path"></param>
              void RaiseExtractPathAnswer(const string & path)
              {
                G2::ExtractPathAnswer cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события FileExists по адресу
              /// </summary>
              /// <param name="path"></param>
              void SendFileExists(address target, const string & path)
              {
                G2::FileExists cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события FileExists самому себе
              /// </summary>
              /// <param name="path"></param>
              void RaiseFileExists(const string & path)
              {
                G2::FileExists cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события FileExistsAnswer по адресу
              /// </summary>
              /// <param name="exists"></param>
              void SendFileExistsAnswer(address target, bool exists)
              {
                G2::FileExistsAnswer cmd;
                cmd.SetExists(exists);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события FileExistsAnswer самому себе
              /// </summary>
              /// <param name="exists"></param>
              void RaiseFileExistsAnswer(bool exists)
              {
                G2::FileExistsAnswer cmd;
                cmd.SetExists(exists);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события FindClose по адресу
              /// </summary>
              /// <param name="searchIndex"></param>
              void SendFindClose(address target, int searchIndex)
              {
                G2::FindClose cmd;
                cmd.SetSearchIndex(searchIndex);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события FindClose самому себе
              /// </summary>
              /// <param name="searchIndex"></param>
              void RaiseFindClose(int searchIndex)
              {
                G2::FindClose cmd;
                cmd.SetSearchIndex(searchIndex);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события FindCloseAnswer по адресу
              /// </summary>
              /// <param name="result"></param>
              void SendFindCloseAnswer(address target, bool result)
              {
                G2::FindCloseAnswer cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события FindCloseAnswer самому себе
              /// </summary>
              /// <param name="result"></param>
              void RaiseFindCloseAnswer(bool result)
              {
                G2::FindCloseAnswer cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события FindFirst по адресу
              /// </summary>
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void SendFindFirst(address target, const string & mask, const string & path)
              {
                G2::FindFirst cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события FindFirst самому себе
              /// </summary>
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void RaiseFindFirst(const string & mask, const string & path)
              {
                G2::FindFirst cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события FindFirstAnswer по адресу
              /// </summary>
              /// <param name="attributes"></param>
              /// <param name="fileName"></param>
              /// <param name="searchIndex"></param>
              void SendFindFirstAnswer(address target, WinApiAttr attributes, const string & fileName, int searchIndex)
              {
                G2::FindFirstAnswer cmd;
                cmd.SetAttributes(attributes);
                cmd.SetFileName(fileName);
                cmd.SetSearchIndex(searchIndex);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события FindFirstAnswer самому себе
              /// </summary>
              /// <param name="attributes"></param>
              /// <param name="fileName"></param>
              /// <param name="searchIndex"></param>
              void RaiseFindFirstAnswer(WinApiAttr attributes, const string & fileName, int searchIndex)
              {
                G2::FindFirstAnswer cmd;
                cmd.SetAttributes(attributes);
                cmd.SetFileName(fileName);
                cmd.SetSearchIndex(searchIndex);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события FindNext по адресу
              /// </summary>
              /// <param name="searchIndex"></param>
              void SendFindNext(address target, int searchIndex)
              {
                G2::FindNext cmd;
                cmd.SetSearchIndex(searchIndex);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события FindNext самому себе
              /// </summary>
              /// <param name="searchIndex"></param>
              void RaiseFindNext(int searchIndex)
              {
                G2::FindNext cmd;
                cmd.SetSearchIndex(searchIndex);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события FindNextAnswer по адресу
              /// </summary>
              /// <param name="attributes"></param>
              /// <param name="fileName"></param>
              /// <param name="result"></param>
              void SendFindNextAnswer(address target, WinApiAttr attributes, const string & fileName, bool result)
              {
                G2::FindNextAnswer cmd;
                cmd.SetAttributes(attributes);
                cmd.SetFileName(fileName);
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события FindNextAnswer самому себе
              /// </summary>
              /// <param name="attributes"></param>
              /// <param name="fileName"></param>
              /// <param name="result"></param>
              void RaiseFindNextAnswer(WinApiAttr attributes, const string & fileName, bool result)
              {
                G2::FindNextAnswer cmd;
                cmd.SetAttributes(attributes);
                cmd.SetFileName(fileName);
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события FolderExists по адресу
              /// </summary>
              /// <param name="path"></param>
              void SendFolderExists(address target, const string & path)
              {
                G2::FolderExists cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события FolderExists самому себе
              /// </summary>
              /// <param name="path"></param>
              void RaiseFolderExists(const string & path)
              {
                G2::FolderExists cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события FolderExistsAnswer по адресу
              /// </summary>
              /// <param name="exists"></param>
              void SendFolderExistsAnswer(address target, bool exists)
              {
                G2::FolderExistsAnswer cmd;
                cmd.SetExists(exists);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события FolderExistsAnswer самому себе
              /// </summary>
              /// <param name="exists"></param>
              void RaiseFolderExistsAnswer(bool exists)
              {
                G2::FolderExistsAnswer cmd;
                cmd.SetExists(exists);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetDirectories по адресу
              /// </summary>
              /// <param name="folderName"></param>
              void SendGetDirectories(address target, const string & folderName)
              {
                G2::GetDirectories cmd;
                cmd.SetFolderName(folderName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetDirectories самому себе
              /// </summary>
              /// <param name="folderName"></param>
              void RaiseGetDirectories(const string & folderName)
              {
                G2::GetDirectories cmd;
                cmd.SetFolderName(folderName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetDirectoriesAnswer по адресу
              /// </summary>
              /// <param name="names"></param>
              void SendGetDirectoriesAnswer(address target, const StringList & names)
              {
                G2::GetDirectoriesAnswer cmd;
                cmd.SetNames(names);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetDirectoriesAnswer самому себе
              /// </summary>
              /// <param name="names"></param>
              void RaiseGetDirectoriesAnswer(const StringList & names)
              {
                G2::GetDirectoriesAnswer cmd;
                cmd.SetNames(names);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetDivider по адресу
              /// </summary>
              void SendGetDivider(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::GetDivider, 2); 
              }
              /// <summary> 
              /// Отправка события GetDivider самому себе
              /// </summary>
              void RaiseGetDivider()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::GetDivider, 2); 
              }
              
              /// <summary> 
              /// Отправка события GetDividerAnswer по адресу
              /// </summary>
              /// <param name="divider"></param>
              void SendGetDividerAnswer(address target, const string & divider)
              {
                G2::GetDividerAnswer cmd;
                cmd.SetDivider(divider);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetDividerAnswer самому себе
              /// </summary>
              /// <param name="divider"></param>
              void RaiseGetDividerAnswer(const string & divider)
              {
                G2::GetDividerAnswer cmd;
                cmd.SetDivider(divider);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetExtension по адресу
              /// </summary>
              /// <param name="fileName"></param>
              void SendGetExtension(address target, const string & fileName)
              {
                G2::GetExtension cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetExtension самому себе
              /// </summary>
              /// <param name="fileName"></param>
              void RaiseGetExtension(const string & fileName)
              {
                G2::GetExtension cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetExtensionAnswer по адресу
              /// </summary>
              /// <param name="extension"></param>
              void SendGetExtensionAnswer(address target, const string & extension)
              {
                G2::GetExtensionAnswer cmd;
                cmd.SetExtension(extension);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetExtensionAnswer самому себе
              /// </summary>
              /// <param name="extension"></param>
              void RaiseGetExtensionAnswer(const string & extension)
              {
                G2::GetExtensionAnswer cmd;
                cmd.SetExtension(extension);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetFileInfo по адресу
              /// </summary>
              /// <param name="path"></param>
              void SendGetFileInfo(address target, const string & path)
              {
                G2::GetFileInfo cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetFileInfo самому себе
              /// </summary>
              /// <param name="path"></param>
              void RaiseGetFileInfo(const string & path)
              {
                G2::GetFileInfo cmd;
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetFileInfoAnswer по адресу
              /// </summary>
              /// <param name="attr"></param>
              /// <param name="dateCreation"></param>
              /// <param name="dateMod"></param>
              /// <param name="size"></param>
              void SendGetFileInfoAnswer(address target, Attributes attr, timestamp_t dateCreation, timestamp_t dateMod, int size)
              {
                G2::GetFileInfoAnswer cmd;
                cmd.SetAttr(attr);
                cmd.SetDateCreation(dateCreation);
                cmd.SetDateMod(dateMod);
                cmd.SetSize(size);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetFileInfoAnswer самому себе
              /// </summary>
              /// <param name="attr"></param>
              /// <param name="dateCreation"></param>
              /// <param name="dateMod"></param>
              /// <param name="size"></param>
              void RaiseGetFileInfoAnswer(Attributes attr, timestamp_t dateCreation, timestamp_t dateMod, int size)
              {
                G2::GetFileInfoAnswer cmd;
                cmd.SetAttr(attr);
                cmd.SetDateCreation(dateCreation);
                cmd.SetDateMod(dateMod);
                cmd.SetSize(size);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetFileNameWithoutExtension по адресу
              /// </summary>
              /// <param name="fileName"></param>
              void SendGetFileNameWithoutExtension(address target, const string & fileName)
              {
                G2::GetFileNameWithoutExtension cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetFileNameWithoutExtension самому себе
              /// </summary>
              /// <param name="fileName"></param>
              void RaiseGetFileNameWithoutExtension(const string & fileName)
              {
                G2::GetFileNameWithoutExtension cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetFileNameWithoutExtensionAnswer по адресу
              /// </summary>
              /// <param name="fileName"></param>
              void SendGetFileNameWithoutExtensionAnswer(address target, const string & fileName)
              {
                G2::GetFileNameWithoutExtensionAnswer cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetFileNameWithoutExtensionAnswer самому себе
              /// </summary>
              /// <param name="fileName"></param>
              void RaiseGetFileNameWithoutExtensionAnswer(const string & fileName)
              {
                G2::GetFileNameWithoutExtensionAnswer cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetFiles по адресу
              /// </summary>
              /// <param name="folderName"></param>
              /// <param name="mask"></param>
              void SendGetFiles(address target, const string & folderName, const string & mask)
              {
                G2::GetFiles cmd;
                cmd.SetFolderName(folderName);
                cmd.SetMask(mask);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetFiles самому себе
              /// </summary>
              /// <param name="folderName"></param>
              /// <param name="mask"></param>
              void RaiseGetFiles(const string & folderName, const string & mask)
              {
                G2::GetFiles cmd;
                cmd.SetFolderName(folderName);
                cmd.SetMask(mask);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetFilesAnswer по адресу
              /// </summary>
              /// <param name="names"></param>
              void SendGetFilesAnswer(address target, const StringList & names)
              {
                G2::GetFilesAnswer cmd;
                cmd.SetNames(names);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetFilesAnswer самому себе
              /// </summary>
              /// <param name="names"></param>
              void RaiseGetFilesAnswer(const StringList & names)
              {
                G2::GetFilesAnswer cmd;
                cmd.SetNames(names);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetFilesCount по адресу
              /// </summary>
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void SendGetFilesCount(address target, const string & mask, const string & path)
              {
                G2::GetFilesCount cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetFilesCount самому себе
              /// </summary>
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void RaiseGetFilesCount(const string & mask, const string & path)
              {
                G2::GetFilesCount cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetFilesCountAnswer по адресу
              /// </summary>
              /// <param name="count"></param>
              void SendGetFilesCountAnswer(address target, int count)
              {
                G2::GetFilesCountAnswer cmd;
                cmd.SetCount(count);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetFilesCountAnswer самому себе
              /// </summary>
              /// <param name="count"></param>
              void RaiseGetFilesCountAnswer(int count)
              {
                G2::GetFilesCountAnswer cmd;
                cmd.SetCount(count);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetMostRecentFileName по адресу
              /// </summary>
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void SendGetMostRecentFileName(address target, const string & mask, const string & path)
              {
                G2::GetMostRecentFileName cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetMostRecentFileName самому себе
              /// </summary>
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void RaiseGetMostRecentFileName(const string & mask, const string & path)
              {
                G2::GetMostRecentFileName cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetMostRecentFileNameAnswer по адресу
              /// </summary>
              /// <param name="fileName"></param>
              void SendGetMostRecentFileNameAnswer(address target, const string & fileName)
              {
                G2::GetMostRecentFileNameAnswer cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetMostRecentFileNameAnswer самому себе
              /// </summary>
              /// <param name="fileName"></param>
              void RaiseGetMostRecentFileNameAnswer(const string & fileName)
              {
                G2::GetMostRecentFileNameAnswer cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetOldestFileName по адресу
              /// </summary>
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void SendGetOldestFileName(address target, const string & mask, const string & path)
              {
                G2::GetOldestFileName cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetOldestFileName самому себе
              /// </summary>
              /// <param name="mask"></param>
              /// <param name="path"></param>
              void RaiseGetOldestFileName(const string & mask, const string & path)
              {
                G2::GetOldestFileName cmd;
                cmd.SetMask(mask);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetOldestFileNameAnswer по адресу
              /// </summary>
              /// <param name="fileName"></param>
              void SendGetOldestFileNameAnswer(address target, const string & fileName)
              {
                G2::GetOldestFileNameAnswer cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetOldestFileNameAnswer самому себе
              /// </summary>
              /// <param name="fileName"></param>
              void RaiseGetOldestFileNameAnswer(const string & fileName)
              {
                G2::GetOldestFileNameAnswer cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события MoveFile по адресу
              /// </summary>
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void SendMoveFile(address target, const string & destPath, const string & srcPath)
              {
                G2::MoveFile cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события MoveFile самому себе
              /// </summary>
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void RaiseMoveFile(const string & destPath, const string & srcPath)
              {
                G2::MoveFile cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события MoveFileAnswer по адресу
              /// </summary>
              void SendMoveFileAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::MoveFileAnswer, 2); 
              }
              /// <summary> 
              /// Отправка события MoveFileAnswer самому себе
              /// </summary>
              void RaiseMoveFileAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::MoveFileAnswer, 2); 
              }
              
              /// <summary> 
              /// Отправка события RenameFile по адресу
              /// </summary>
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void SendRenameFile(address target, const string & destPath, const string & srcPath)
              {
                G2::RenameFile cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события RenameFile самому себе
              /// </summary>
              /// <param name="destPath"></param>
              /// <param name="srcPath"></param>
              void RaiseRenameFile(const string & destPath, const string & srcPath)
              {
                G2::RenameFile cmd;
                cmd.SetDestPath(destPath);
                cmd.SetSrcPath(srcPath);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события RenameFileAnswer по адресу
              /// </summary>
              /// <param name="destCreated"></param>
              /// <param name="srcRemoved"></param>
              void SendRenameFileAnswer(address target, bool destCreated, bool srcRemoved)
              {
                G2::RenameFileAnswer cmd;
                cmd.SetDestCreated(destCreated);
                cmd.SetSrcRemoved(srcRemoved);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события RenameFileAnswer самому себе
              /// </summary>
              /// <param name="destCreated"></param>
              /// <param name="srcRemoved"></param>
              void RaiseRenameFileAnswer(bool destCreated, bool srcRemoved)
              {
                G2::RenameFileAnswer cmd;
                cmd.SetDestCreated(destCreated);
                cmd.SetSrcRemoved(srcRemoved);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события SetFolderContentAttributes по адресу
              /// </summary>
              /// <param name="attr"></param>
              /// <param name="path"></param>
              void SendSetFolderContentAttributes(address target, WinApiAttr attr, const string & path)
              {
                G2::SetFolderContentAttributes cmd;
                cmd.SetAttr(attr);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetFolderContentAttributes самому себе
              /// </summary>
              /// <param name="attr"></param>
              /// <param name="path"></param>
              void RaiseSetFolderContentAttributes(WinApiAttr attr, const string & path)
              {
                G2::SetFolderContentAttributes cmd;
                cmd.SetAttr(attr);
                cmd.SetPath(path);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события SetFolderContentAttributesAnswer по адресу
              /// </summary>
              void SendSetFolderContentAttributesAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G2::Codes::SetFolderContentAttributesAnswer, 2); 
              }
              /// <summary> 
              /// Отправка события SetFolderContentAttributesAnswer самому себе
              /// </summary>
              void RaiseSetFolderContentAttributesAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::SetFolderContentAttributesAnswer, 2); 
              }
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          
          } // пространство имен Protocol
        } // пространство имен FileSystem
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
