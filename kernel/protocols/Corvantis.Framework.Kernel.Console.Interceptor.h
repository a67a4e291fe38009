// Corvantis.Framework.Kernel.Console.Interceptor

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
        namespace Interceptor
        {
          namespace Protocol
          {

            // The messages cover six Win32 console functions with four messages per function,
            // prefixed or suffixed Test, Intercepted, InterceptedAnswer and CompletedTest, plus
            // the two error reports InvalidHandle and ParameterOverflow: 6 * 4 + 2 = 26. The first
            // argument equals that total, and the numbers given to the messages run from 1 to 26
            // with no gap or repeat. Keep the argument, the messages, the wrapper and the
            // implementation in step when the set changes.
            BEGIN_PROTOCOL(26, 1)
              
              #pragma region Enumerations
              enum class HandleAnswerType
              {
                // The values -1 and 0 equal INVALID_HANDLE_VALUE and NULL in Win32, the two
                // special results of GetStdHandle. The value 1 is only a marker and must not be
                // used as a handle itself.
                InvalidHandle = -1, // the call yields the invalid handle
                ModuleHandle = 1, // the call succeeds and yields the module's handle
                NullHandle = 0 // the call yields the null handle
              };
              
              // Being a scoped enumeration, it can own an InputHandle of 2 while StdHandleType
              // owns another InputHandle of -10. With plain enums the two names would collide in
              // this namespace. Zero is not a member, so a zeroed integer does not convert to a
              // reason.
              enum class InvalidHandleReason
              {
                InputHandle = 2, // the input handle where an output handle is needed
                UnknownHandle = 1 // none of the console handles handed out
              };
              
              // The numbers are those of the Win32 constants STD_INPUT_HANDLE, STD_OUTPUT_HANDLE
              // and STD_ERROR_HANDLE, so they must not be renumbered: the underlying value can be
              // passed to GetStdHandle as it is after a cast. The members are listed by name, not
              // by value.
              enum class StdHandleType
              {
                ErrorHandle = -12,
                InputHandle = -10,
                OutputHandle = -11
              };
              
              /// <summary>
              /// Валидатор корректности значения для перечислимого типа HandleAnswerType
              /// </summary>
              inline bool IsValidHandleAnswerTypeValue(const int value)
              {
                // A range test is enough because the members -1, 0 and 1 are contiguous. The upper
                // bound is exclusive: 1 passes, 2 and -2 do not. A new member that leaves a gap
                // would make this accept numbers that ConvertToHandleAnswerType rejects.
                return ((value >= -1)&&(value < 2));
              }
              
              /// <summary>
              /// Следует использовать для преобразования числовых значений к перечислимому типу HandleAnswerType
              /// </summary>
              inline HandleAnswerType ConvertToHandleAnswerType(const int value)
              {
                // Each number is mapped by hand because a static_cast would accept any integer: 5
                // would become a HandleAnswerType that matches no member. A new member needs a
                // case here as well as a wider range in IsValidHandleAnswerTypeValue.
                switch (value)
                {
                  case -1:
                    return HandleAnswerType::InvalidHandle;
                  case 1:
                    return HandleAnswerType::ModuleHandle;
                  case 0:
                    return HandleAnswerType::NullHandle;
                  // Numbers outside the enumeration end in an exception that carries the offending
                  // value, so no fallback member is returned. Callers that expect foreign numbers
                  // can ask IsValidHandleAnswerTypeValue first and avoid the throw.
                  default: throw KernelException("Невозможно преобразовать числовое значение %d к типу HandleAnswerType", value);
                  }
              }
              
              /// <summary>
              /// Валидатор корректности значения для перечислимого типа InvalidHandleReason
              /// </summary>
              inline bool IsValidInvalidHandleReasonValue(const int value)
              {
                // Accepts exactly 1 and 2. Zero fails the lower bound and 3 fails the exclusive
                // upper bound, which agrees with the cases handled by
                // ConvertToInvalidHandleReason.
                return ((value >= 1)&&(value < 3));
              }
              
              /// <summary>
              /// Следует использовать для преобразования числовых значений к перечислимому типу InvalidHandleReason
              /// </summary>
              inline InvalidHandleReason ConvertToInvalidHandleReason(const int value)
              {
                // The cases follow the alphabetical order of the member names, so 2 is tested
                // before 1. The order has no effect on the result, since the labels are distinct
                // and each case returns at once.
                switch (value)
                {
                  case 2:
                    return InvalidHandleReason::InputHandle;
                  case 1:
                    return InvalidHandleReason::UnknownHandle;
                  // Zero lands here too, so a reason that was left at zero is reported as an error
                  // and not read as UnknownHandle.
                  default: throw KernelException("Невозможно преобразовать числовое значение %d к типу InvalidHandleReason", value);
                  }
              }
              
              /// <summary>
              /// Валидатор корректности значения для перечислимого типа StdHandleType
              /// </summary>
              inline bool IsValidStdHandleTypeValue(const int value)
              {
                // The bounds look reversed because the values are negative: -12 is the lowest
                // member and -10 the highest. So -12, -11 and -10 pass, while -13 fails the first
                // comparison and -9 fails the second, as -9 is not less than -9.
                return ((value >= -12)&&(value < -9));
              }
              
              /// <summary>
              /// Следует использовать для преобразования числовых значений к перечислимому типу StdHandleType
              /// </summary>
              inline StdHandleType ConvertToStdHandleType(const int value)
              {
                // Turns a raw number, such as the int carried by GetStdHandleIntercepted, into the
                // typed form used by TestGetStdHandle. For example -11 gives OutputHandle, while a
                // positive 11 matches no case and throws.
                switch (value)
                {
                  case -12:
                    return StdHandleType::ErrorHandle;
                  case -10:
                    return StdHandleType::InputHandle;
                  case -11:
                    return StdHandleType::OutputHandle;
                  // GetStdHandle takes its argument as an unsigned DWORD, so the same constant may
                  // be met as a large positive number. It has to be back in signed 32-bit form
                  // before it gets here: 4294967285 must arrive as -11 to match a case.
                  default: throw KernelException("Невозможно преобразовать числовое значение %d к типу StdHandleType", value);
                  }
              }
              
              #pragma endregion
              
              //Структуры
              #pragma region Messages and wrappers
              
              //Сообщения
              BEGIN_MESSAGE(CompletedTestFillConsoleOutputAttribute,16,3)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, NumberOfAttrsWritten);
                // Документации нет
                ARGUMENT(1, bool, Result);
                // Документации нет
                ARGUMENT(2, bool, ReturnValue);
              // Field numbers start at 0 and their total equals the third argument of
              // BEGIN_MESSAGE, here 0 to 2 and 3; the same holds for each message below. The
              // setters called by the sending methods are named Set plus the field name with its
              // case kept, as in SetdwSizeX, so renaming a field breaks those calls.
              END_MESSAGE(); // CompletedTestFillConsoleOutputAttribute

              // Has number 12, the last in the group 9 to 12 that belongs to the character fill.
              // The layout matches the result of the attribute fill, but the count is called
              // NumberOfCharsWritten, so code written for one message does not compile against the
              // other.
              BEGIN_MESSAGE(CompletedTestFillConsoleOutputCharacterA,12,3)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, NumberOfCharsWritten);
                // Документации нет
                ARGUMENT(1, bool, Result);
                // Документации нет
                ARGUMENT(2, bool, ReturnValue);
              END_MESSAGE(); // CompletedTestFillConsoleOutputCharacterA

              // Carries the Win32 CONSOLE_SCREEN_BUFFER_INFO structure taken apart into integers:
              // three coordinate pairs give 6 fields, the window rectangle gives 4 and the
              // attributes 1. With the two flags in front that makes 13, which is the third
              // argument.
              BEGIN_MESSAGE(CompletedTestGetConsoleScreenBufferInfo,8,13)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, Result);
                // Документации нет
                ARGUMENT(1, bool, ReturnValue);
                // Документации нет
                ARGUMENT(2, int, dwCursorPositionX);
                // Документации нет
                ARGUMENT(3, int, dwCursorPositionY);
                // Документации нет
                ARGUMENT(4, int, dwMaximumWindowSizeX);
                // Документации нет
                ARGUMENT(5, int, dwMaximumWindowSizeY);
                // Документации нет
                ARGUMENT(6, int, dwSizeX);
                // Документации нет
                ARGUMENT(7, int, dwSizeY);
                // Документации нет
                ARGUMENT(8, int, srWindowBottom);
                // Документации нет
                ARGUMENT(9, int, srWindowLeft);
                // Документации нет
                ARGUMENT(10, int, srWindowRight);
                // Документации нет
                ARGUMENT(11, int, srWindowTop);
                // Документации нет
                ARGUMENT(12, int, wAttributes);
              // The window edges are inclusive cell positions in Win32, so a width is right minus
              // left plus one: edges 0 and 79 mean 80 columns. They are fields of their own and
              // cannot be read as a size, unlike dwSizeX and dwSizeY, which count the columns and
              // rows of the whole buffer.
              END_MESSAGE(); // CompletedTestGetConsoleScreenBufferInfo

              // There is no ReturnValue field here, unlike in the other five CompletedTest
              // messages, because GetStdHandle returns a handle and not a success flag. The handle
              // itself takes that place and travels as an int, so it has to fit into one.
              BEGIN_MESSAGE(CompletedTestGetStdHandle,4,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Handle);
                // Документации нет
                ARGUMENT(1, bool, Result);
              END_MESSAGE(); // CompletedTestGetStdHandle

              // SetConsoleCursorPosition has no output parameters, so nothing but its boolean
              // return is reported next to Result. Both fields are bool, which means only their
              // names and numbers tell them apart.
              BEGIN_MESSAGE(CompletedTestSetConsoleCursorPosition,20,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, Result);
                // Документации нет
                ARGUMENT(1, bool, ReturnValue);
              END_MESSAGE(); // CompletedTestSetConsoleCursorPosition

              // Bears the highest number, 26. The group for the text attribute, 23 to 26, comes
              // after the error reports 21 and 22, so the numbers of the console groups are not
              // one unbroken run.
              BEGIN_MESSAGE(CompletedTestSetConsoleTextAttribute,26,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, Result);
                // Документации нет
                ARGUMENT(1, bool, ReturnValue);
              END_MESSAGE(); // CompletedTestSetConsoleTextAttribute

              // The fields are numbered by name, not in the order of the Win32 parameters, where
              // the handle comes first, followed by attribute, length and coordinate. Code that
              // maps a call to this message must match by name. The coordinate structure is split
              // into separate X and Y values.
              BEGIN_MESSAGE(FillConsoleOutputAttributeIntercepted,14,5)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, dwWriteCoordX);
                // Документации нет
                ARGUMENT(1, int, dwWriteCoordY);
                // Документации нет
                ARGUMENT(2, int, hConsoleOutput);
                // Документации нет
                ARGUMENT(3, int, nLength);
                // Документации нет
                ARGUMENT(4, int, wAttribute);
              END_MESSAGE(); // FillConsoleOutputAttributeIntercepted

              // Holds the two things a caller of FillConsoleOutputAttribute gets back: the boolean
              // return and the count written through the output pointer. The count can be smaller
              // than nLength: in an 80 by 25 buffer a fill of 100 cells from column 70 of row 24
              // reaches the end after 10.
              BEGIN_MESSAGE(FillConsoleOutputAttributeInterceptedAnswer,15,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, NumberOfAttrsWritten);
                // Документации нет
                ARGUMENT(1, bool, ReturnValue);
              END_MESSAGE(); // FillConsoleOutputAttributeInterceptedAnswer

              // The ANSI function takes a one-byte character, while this field is an int. Where
              // char is signed, widening keeps the sign, so byte 0xE0 arrives as -32 and not 224.
              // Sender and receiver have to treat the value the same way, or comparisons fail for
              // characters above 127.
              BEGIN_MESSAGE(FillConsoleOutputCharacterAIntercepted,10,5)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, cCharacter);
                // Документации нет
                ARGUMENT(1, int, dwWriteCoordX);
                // Документации нет
                ARGUMENT(2, int, dwWriteCoordY);
                // Документации нет
                ARGUMENT(3, int, hConsoleOutput);
                // Документации нет
                ARGUMENT(4, int, nLength);
              END_MESSAGE(); // FillConsoleOutputCharacterAIntercepted

              // The answer to number 10 has number 11 and no handle or coordinates, so nothing in
              // its fields says which intercepted call it belongs to. Code that handles several
              // calls must keep that link by itself.
              BEGIN_MESSAGE(FillConsoleOutputCharacterAInterceptedAnswer,11,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, NumberOfCharsWritten);
                // Документации нет
                ARGUMENT(1, bool, ReturnValue);
              END_MESSAGE(); // FillConsoleOutputCharacterAInterceptedAnswer

              // Only the handle is reported, because the other parameter of
              // GetConsoleScreenBufferInfo is a pointer to the structure to be filled. The
              // contents for that structure are in the fields of
              // GetConsoleScreenBufferInfoInterceptedAnswer.
              BEGIN_MESSAGE(GetConsoleScreenBufferInfoIntercepted,6,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, hConsoleOutput);
              END_MESSAGE(); // GetConsoleScreenBufferInfoIntercepted

              // Has the fields of CompletedTestGetConsoleScreenBufferInfo without Result, hence 12
              // and not 13. Dropping the first field moves the others down by one:
              // dwCursorPositionX is number 1 here and number 2 there, so field numbers cannot be
              // shared between the two messages.
              BEGIN_MESSAGE(GetConsoleScreenBufferInfoInterceptedAnswer,7,12)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, ReturnValue);
                // Документации нет
                ARGUMENT(1, int, dwCursorPositionX);
                // Документации нет
                ARGUMENT(2, int, dwCursorPositionY);
                // Документации нет
                ARGUMENT(3, int, dwMaximumWindowSizeX);
                // Документации нет
                ARGUMENT(4, int, dwMaximumWindowSizeY);
                // Документации нет
                ARGUMENT(5, int, dwSizeX);
                // Документации нет
                ARGUMENT(6, int, dwSizeY);
                // Документации нет
                ARGUMENT(7, int, srWindowBottom);
                // Документации нет
                ARGUMENT(8, int, srWindowLeft);
                // Документации нет
                ARGUMENT(9, int, srWindowRight);
                // Документации нет
                ARGUMENT(10, int, srWindowTop);
                // Документации нет
                ARGUMENT(11, int, wAttributes);
              // All the buffer fields are present whatever ReturnValue says. The layout has no way
              // to mark them as unset, so a receiver should look at ReturnValue before it gives
              // meaning to the sizes and positions.
              END_MESSAGE(); // GetConsoleScreenBufferInfoInterceptedAnswer

              // The requested device is a plain int and not a StdHandleType, so a number outside
              // -12 to -10 can be reported unchanged as well. A receiver that wants the
              // enumeration has to go through ConvertToStdHandleType, which throws for such
              // numbers.
              BEGIN_MESSAGE(GetStdHandleIntercepted,2,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, nStdHandle);
              END_MESSAGE(); // GetStdHandleIntercepted

              // The answer names a kind of result and holds no handle value. With ModuleHandle the
              // receiver has to supply the actual handle from its own knowledge, since the number
              // 1 is not one.
              BEGIN_MESSAGE(GetStdHandleInterceptedAnswer,3,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ENUM(0, HandleAnswerType, HandleType);
              END_MESSAGE(); // GetStdHandleInterceptedAnswer

              // One message serves all the functions that take a handle. It gives the rejected
              // value and the reason, but no field names the function that received it. The
              // message and HandleAnswerType::InvalidHandle can share a name because the
              // enumerator is scoped.
              BEGIN_MESSAGE(InvalidHandle,21,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, Handle);
                // Документации нет
                ENUM(1, InvalidHandleReason, Reason);
              END_MESSAGE(); // InvalidHandle

              // Reports a number together with the limits it was held against. No field says which
              // parameter or which console function was concerned, so the receiver can tell only
              // the range and the value.
              BEGIN_MESSAGE(ParameterOverflow,22,3)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, maxAllowedValue);
                // Документации нет
                ARGUMENT(1, int, minAllowedValue);
                // Документации нет
                ARGUMENT(2, int, receivedValue);
              END_MESSAGE(); // ParameterOverflow

              // The cursor target is named dwWriteCoordX and dwWriteCoordY, as in the fill
              // messages, although nothing is written and there is no length. The setters
              // therefore have the same names as those of the fill messages.
              BEGIN_MESSAGE(SetConsoleCursorPositionIntercepted,18,3)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, dwWriteCoordX);
                // Документации нет
                ARGUMENT(1, int, dwWriteCoordY);
                // Документации нет
                ARGUMENT(2, int, hConsoleOutput);
              END_MESSAGE(); // SetConsoleCursorPositionIntercepted

              // The boolean return is the only thing the function gives its caller, so one field
              // is enough. The new cursor position is not echoed here; it is in the fields of
              // SetConsoleCursorPositionIntercepted.
              BEGIN_MESSAGE(SetConsoleCursorPositionInterceptedAnswer,19,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, ReturnValue);
              END_MESSAGE(); // SetConsoleCursorPositionInterceptedAnswer

              // The field is wAttributes in the plural, while the fill messages use wAttribute.
              // The spelling decides the setter name: SetwAttributes here, SetwAttribute there,
              // and copying a line from one to the other does not compile.
              BEGIN_MESSAGE(SetConsoleTextAttributeIntercepted,24,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, hConsoleOutput);
                // Документации нет
                ARGUMENT(1, int, wAttributes);
              END_MESSAGE(); // SetConsoleTextAttributeIntercepted

              // Consists of the same single bool as the answer for the cursor position, but is a
              // distinct type with number 25 against 19, so the two cannot be mixed up when a
              // message object is passed by type.
              BEGIN_MESSAGE(SetConsoleTextAttributeInterceptedAnswer,25,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, bool, ReturnValue);
              END_MESSAGE(); // SetConsoleTextAttributeInterceptedAnswer

              // Has the same five fields, numbers and types as
              // FillConsoleOutputAttributeIntercepted; only the message number differs, 13 against
              // 14. This lets the requested and the observed arguments be compared field by field,
              // and a change to one message should be made in the other too.
              BEGIN_MESSAGE(TestFillConsoleOutputAttribute,13,5)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, dwWriteCoordX);
                // Документации нет
                ARGUMENT(1, int, dwWriteCoordY);
                // Документации нет
                ARGUMENT(2, int, hConsoleOutput);
                // Документации нет
                ARGUMENT(3, int, nLength);
                // Документации нет
                ARGUMENT(4, int, wAttribute);
              END_MESSAGE(); // TestFillConsoleOutputAttribute

              // Mirrors FillConsoleOutputCharacterAIntercepted field for field, cCharacter at
              // number 0 included. Because of that extra leading field the coordinates are numbers
              // 1 and 2 here, but 0 and 1 in the attribute fill.
              BEGIN_MESSAGE(TestFillConsoleOutputCharacterA,9,5)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, cCharacter);
                // Документации нет
                ARGUMENT(1, int, dwWriteCoordX);
                // Документации нет
                ARGUMENT(2, int, dwWriteCoordY);
                // Документации нет
                ARGUMENT(3, int, hConsoleOutput);
                // Документации нет
                ARGUMENT(4, int, nLength);
              END_MESSAGE(); // TestFillConsoleOutputCharacterA

              // The single handle is also what GetConsoleScreenBufferInfoIntercepted carries. As
              // an int it may hold any value, a wrong handle as well; the message type itself
              // restricts nothing.
              BEGIN_MESSAGE(TestGetConsoleScreenBufferInfo,5,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, hConsoleOutput);
              END_MESSAGE(); // TestGetConsoleScreenBufferInfo

              // Here the device is a StdHandleType, so the sender picks one of the three named
              // devices. The matching GetStdHandleIntercepted has a plain int under the same field
              // name, and comparing the two needs a conversion: OutputHandle corresponds to -11.
              BEGIN_MESSAGE(TestGetStdHandle,1,1)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ENUM(0, StdHandleType, nStdHandle);
              END_MESSAGE(); // TestGetStdHandle

              // Mirrors SetConsoleCursorPositionIntercepted. X is the column and Y the row, both
              // counted from 0 as in Win32 coordinates, so the first cell of the third row is X 0
              // and Y 2.
              BEGIN_MESSAGE(TestSetConsoleCursorPosition,17,3)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, dwWriteCoordX);
                // Документации нет
                ARGUMENT(1, int, dwWriteCoordY);
                // Документации нет
                ARGUMENT(2, int, hConsoleOutput);
              END_MESSAGE(); // TestSetConsoleCursorPosition

              // In Win32 this attribute affects text written later and leaves existing cells
              // alone, whereas the attribute fill recolours existing cells. That is why this
              // message needs no coordinates or length.
              BEGIN_MESSAGE(TestSetConsoleTextAttribute,23,2)
                /// <summary>
                /// Инициализация сообщений
                /// </summary>
                void InitializeMessage()
                {
                }
                // Документации нет
                ARGUMENT(0, int, hConsoleOutput);
                // Документации нет
                ARGUMENT(1, int, wAttributes);
              END_MESSAGE(); // TestSetConsoleTextAttribute

              
              // The wrapper has 20 methods, one for each message except the six InterceptedAnswer
              // ones, which can be sent only through the implementation section. Each method fills
              // a local message and hands it to the dispatcher for the module named by
              // m_sModuleId. They are const because the wrapper's own members are not changed.
              BEGIN_WRAPPER()
                /// <param name="numberOfAttrsWritten"></param>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void CompletedTestFillConsoleOutputAttribute(int numberOfAttrsWritten, bool result, bool returnValue) const
                {
                  // The scope qualifier is required. Inside this method the bare name finds the
                  // method itself, which has the same name as the message, and the declaration
                  // would not compile. The same applies to each wrapper method below.
                  G1::CompletedTestFillConsoleOutputAttribute cmd;
                  cmd.SetNumberOfAttrsWritten(numberOfAttrsWritten);
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  // The dispatcher gets a raw character pointer into m_sModuleId, valid only as
                  // long as that string is neither changed nor destroyed. The message is a local
                  // object that ends with this method, and no result of the send is returned to
                  // the caller.
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="numberOfCharsWritten"></param>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void CompletedTestFillConsoleOutputCharacterA(int numberOfCharsWritten, bool result, bool returnValue) const
                {
                  // The first parameter is an int and the next two are bool, and C++ converts
                  // between them silently. A call written as (true, true, 80) compiles and reports
                  // a count of 1 with ReturnValue true.
                  G1::CompletedTestFillConsoleOutputCharacterA cmd;
                  cmd.SetNumberOfCharsWritten(numberOfCharsWritten);
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                /// <param name="dwCursorPositionX"></param>
                /// <param name="dwCursorPositionY"></param>
                /// <param name="dwMaximumWindowSizeX"></param>
                /// <param name="dwMaximumWindowSizeY"></param>
                /// <param name="dwSizeX"></param>
                /// <param name="dwSizeY"></param>
                /// <param name="srWindowBottom"></param>
                /// <param name="srWindowLeft"></param>
                /// <param name="srWindowRight"></param>
                /// <param name="srWindowTop"></param>
                /// <param name="wAttributes"></param>
                void CompletedTestGetConsoleScreenBufferInfo(bool result, bool returnValue, int dwCursorPositionX, int dwCursorPositionY, int dwMaximumWindowSizeX, int dwMaximumWindowSizeY, int dwSizeX, int dwSizeY, int srWindowBottom, int srWindowLeft, int srWindowRight, int srWindowTop, int wAttributes) const
                {
                  // The parameters follow the field numbers of the message. For the window that
                  // means bottom, left, right, top, while the Win32 rectangle lists left, top,
                  // right, bottom. As all are int, passing them in the Win32 order compiles and
                  // puts each edge but the right one into another field.
                  G1::CompletedTestGetConsoleScreenBufferInfo cmd;
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  cmd.SetdwCursorPositionX(dwCursorPositionX);
                  cmd.SetdwCursorPositionY(dwCursorPositionY);
                  cmd.SetdwMaximumWindowSizeX(dwMaximumWindowSizeX);
                  cmd.SetdwMaximumWindowSizeY(dwMaximumWindowSizeY);
                  cmd.SetdwSizeX(dwSizeX);
                  cmd.SetdwSizeY(dwSizeY);
                  cmd.SetsrWindowBottom(srWindowBottom);
                  cmd.SetsrWindowLeft(srWindowLeft);
                  cmd.SetsrWindowRight(srWindowRight);
                  cmd.SetsrWindowTop(srWindowTop);
                  // The attributes come last because fields are ordered by name with capitals
                  // first: Result and ReturnValue, then the dw, sr and w names. A new field would
                  // take its place in that order and shift the parameters after it.
                  cmd.SetwAttributes(wAttributes);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="handle"></param>
                /// <param name="result"></param>
                void CompletedTestGetStdHandle(int handle, bool result) const
                {
                  // The handle comes before the flag. Swapping the two compiles as well: a handle
                  // of 7 would become the flag true, and a flag of false would become handle 0.
                  G1::CompletedTestGetStdHandle cmd;
                  cmd.SetHandle(handle);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void CompletedTestSetConsoleCursorPosition(bool result, bool returnValue) const
                {
                  // Both parameters are bool, so neither the compiler nor the values reveal a
                  // swap. It goes unnoticed while the two are equal and shows only when one is
                  // true and the other false.
                  G1::CompletedTestSetConsoleCursorPosition cmd;
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void CompletedTestSetConsoleTextAttribute(bool result, bool returnValue) const
                {
                  // Differs from the cursor method above only in the message type. That type is
                  // what distinguishes the two reports, so it is the line to watch when one method
                  // is copied from the other.
                  G1::CompletedTestSetConsoleTextAttribute cmd;
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                /// <param name="wAttribute"></param>
                void FillConsoleOutputAttributeIntercepted(int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength, int wAttribute) const
                {
                  // All five parameters are int, so order is the caller's duty: column, row,
                  // handle, length, attribute. Filling 10 cells from column 5 of row 2 with
                  // attribute 31, bright white on blue, is called as (5, 2, handle, 10, 31).
                  G1::FillConsoleOutputAttributeIntercepted cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  cmd.SetwAttribute(wAttribute);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="cCharacter"></param>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                void FillConsoleOutputCharacterAIntercepted(int cCharacter, int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength) const
                {
                  // The character goes first here, which moves the coordinates one place to the
                  // right compared with the attribute version. A call adapted from that version
                  // needs its last argument, the attribute, removed and the character put in
                  // front.
                  G1::FillConsoleOutputCharacterAIntercepted cmd;
                  cmd.SetcCharacter(cCharacter);
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="hConsoleOutput"></param>
                void GetConsoleScreenBufferInfoIntercepted(int hConsoleOutput) const
                {
                  // The handle is forwarded as received. No check is made here, so a handle that
                  // is not valid is reported like any other, and judging it is left to the
                  // receiver.
                  G1::GetConsoleScreenBufferInfoIntercepted cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="nStdHandle"></param>
                void GetStdHandleIntercepted(int nStdHandle) const
                {
                  // Takes an int on purpose of the message field, so numbers outside StdHandleType
                  // pass through without an exception. An enumeration value has to be cast
                  // explicitly, because scoped enumerations do not convert to int by themselves.
                  G1::GetStdHandleIntercepted cmd;
                  cmd.SetnStdHandle(nStdHandle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="handle"></param>
                /// <param name="reason"></param>
                void InvalidHandle(int handle, InvalidHandleReason reason) const
                {
                  // The parameter type is the enumeration, so a raw 1 or 2 does not compile and
                  // must go through ConvertToInvalidHandleReason. That also prevents handle and
                  // reason from being swapped unnoticed.
                  G1::InvalidHandle cmd;
                  cmd.SetHandle(handle);
                  cmd.SetReason(reason);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="maxAllowedValue"></param>
                /// <param name="minAllowedValue"></param>
                /// <param name="receivedValue"></param>
                void ParameterOverflow(int maxAllowedValue, int minAllowedValue, int receivedValue) const
                {
                  // The upper limit comes before the lower one, again by field name. A value of
                  // 40000 held against the limits of a signed 16-bit coordinate is passed as
                  // (32767, -32768, 40000). The method does not check that the value really lies
                  // outside the limits.
                  G1::ParameterOverflow cmd;
                  cmd.SetmaxAllowedValue(maxAllowedValue);
                  cmd.SetminAllowedValue(minAllowedValue);
                  cmd.SetreceivedValue(receivedValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                void SetConsoleCursorPositionIntercepted(int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput) const
                {
                  // The handle is last here, after both coordinates, whereas it is the first
                  // parameter of the Win32 function. Passing the arguments in the Win32 order
                  // would compile and send the handle as the column.
                  G1::SetConsoleCursorPositionIntercepted cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="hConsoleOutput"></param>
                /// <param name="wAttributes"></param>
                void SetConsoleTextAttributeIntercepted(int hConsoleOutput, int wAttributes) const
                {
                  // With only two fields the order by name happens to equal the Win32 order,
                  // handle and then attributes, so here the intercepted arguments can be passed on
                  // in sequence.
                  G1::SetConsoleTextAttributeIntercepted cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetwAttributes(wAttributes);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                /// <param name="wAttribute"></param>
                void TestFillConsoleOutputAttribute(int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength, int wAttribute) const
                {
                  // The parameter list equals that of FillConsoleOutputAttributeIntercepted, so
                  // the same values can be given to both methods. Only the message type tells a
                  // requested fill from an observed one.
                  G1::TestFillConsoleOutputAttribute cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  cmd.SetwAttribute(wAttribute);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="cCharacter"></param>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                void TestFillConsoleOutputCharacterA(int cCharacter, int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength) const
                {
                  // The length counts cells and not bytes or rows. In Win32 a fill runs on into
                  // the next row: 100 characters from column 70 of an 80-column buffer take 10
                  // cells there, 80 in the next row and 10 in the one after.
                  G1::TestFillConsoleOutputCharacterA cmd;
                  cmd.SetcCharacter(cCharacter);
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="hConsoleOutput"></param>
                void TestGetConsoleScreenBufferInfo(int hConsoleOutput) const
                {
                  // The request has no room for expected sizes or positions, so whoever sends it
                  // has to keep any expected values and compare them with the fields of
                  // CompletedTestGetConsoleScreenBufferInfo.
                  G1::TestGetConsoleScreenBufferInfo cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="nStdHandle"></param>
                void TestGetStdHandle(StdHandleType nStdHandle) const
                {
                  // The enumeration is passed to the setter without a conversion to a number,
                  // because the field is declared with ENUM. In GetStdHandleIntercepted above, the
                  // field with the same name is set from an int.
                  G1::TestGetStdHandle cmd;
                  cmd.SetnStdHandle(nStdHandle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                void TestSetConsoleCursorPosition(int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput) const
                {
                  // The coordinates are plain ints and are not narrowed here, although a Win32
                  // coordinate holds signed 16-bit values. A column of 40000 is sent as 40000;
                  // ParameterOverflow is the message that can report such a value with its limits.
                  G1::TestSetConsoleCursorPosition cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <param name="hConsoleOutput"></param>
                /// <param name="wAttributes"></param>
                void TestSetConsoleTextAttribute(int hConsoleOutput, int wAttributes) const
                {
                  // Attributes are a bit set in Win32, with the text colour in the low four bits
                  // and the background in the next four. The value 31 is 0x1F: background 1 and
                  // text 15. It is sent whole, without masking.
                  G1::TestSetConsoleTextAttribute cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetwAttributes(wAttributes);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
              END_WRAPPER();
              
              // Each of the 26 messages has a pair of methods here, Send with an explicit target
              // and Raise with the own module id, 52 in all. The answers to intercepted calls have
              // their only sending methods in this section. Unlike the wrapper methods, these are
              // not const.
              BEGIN_IMPLEMENTATION()
                /// <summary> 
                /// Отправка события CompletedTestFillConsoleOutputAttribute по адресу
                /// </summary>
                /// <param name="numberOfAttrsWritten"></param>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void SendCompletedTestFillConsoleOutputAttribute(address target, int numberOfAttrsWritten, bool result, bool returnValue)
                {
                  // Send methods take the target as their first parameter, followed by the message
                  // fields in field number order. The list after the target is therefore the same
                  // as in the Raise method and, where one exists, the wrapper method.
                  G1::CompletedTestFillConsoleOutputAttribute cmd;
                  cmd.SetNumberOfAttrsWritten(numberOfAttrsWritten);
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  // The caller's address is used as given and is not compared with m_sModuleId, so
                  // passing the own address has the message sent there just as Raise does.
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CompletedTestFillConsoleOutputAttribute самому себе
                /// </summary>
                /// <param name="numberOfAttrsWritten"></param>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void RaiseCompletedTestFillConsoleOutputAttribute(int numberOfAttrsWritten, bool result, bool returnValue)
                {
                  // The fields are filled again here and not by calling the Send method. A field
                  // added to this message thus needs a setter line in three places: the wrapper
                  // method, Send and Raise. A place that is forgotten still compiles if its
                  // parameter list is left alone.
                  G1::CompletedTestFillConsoleOutputAttribute cmd;
                  cmd.SetNumberOfAttrsWritten(numberOfAttrsWritten);
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  // This expression is the same as in the wrapper, but m_sModuleId is here the id
                  // of the module that owns the implementation, so the message goes back to the
                  // sender itself through the dispatcher and not by a direct call of a handler.
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CompletedTestFillConsoleOutputCharacterA по адресу
                /// </summary>
                /// <param name="numberOfCharsWritten"></param>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void SendCompletedTestFillConsoleOutputCharacterA(address target, int numberOfCharsWritten, bool result, bool returnValue)
                {
                  // Result and the function's own ReturnValue are independent fields, and this
                  // method does not derive one from the other. A call that returned false can be
                  // sent with Result true, for instance when false was what the test expected.
                  G1::CompletedTestFillConsoleOutputCharacterA cmd;
                  cmd.SetNumberOfCharsWritten(numberOfCharsWritten);
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CompletedTestFillConsoleOutputCharacterA самому себе
                /// </summary>
                /// <param name="numberOfCharsWritten"></param>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void RaiseCompletedTestFillConsoleOutputCharacterA(int numberOfCharsWritten, bool result, bool returnValue)
                {
                  // A count of 0 is sent like any other number and has no special treatment, so a
                  // fill that wrote nothing is distinguished from a successful one only through
                  // the flags and the count itself.
                  G1::CompletedTestFillConsoleOutputCharacterA cmd;
                  cmd.SetNumberOfCharsWritten(numberOfCharsWritten);
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CompletedTestGetConsoleScreenBufferInfo по адресу
                /// </summary>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                /// <param name="dwCursorPositionX"></param>
                /// <param name="dwCursorPositionY"></param>
                /// <param name="dwMaximumWindowSizeX"></param>
                /// <param name="dwMaximumWindowSizeY"></param>
                /// <param name="dwSizeX"></param>
                /// <param name="dwSizeY"></param>
                /// <param name="srWindowBottom"></param>
                /// <param name="srWindowLeft"></param>
                /// <param name="srWindowRight"></param>
                /// <param name="srWindowTop"></param>
                /// <param name="wAttributes"></param>
                void SendCompletedTestGetConsoleScreenBufferInfo(address target, bool result, bool returnValue, int dwCursorPositionX, int dwCursorPositionY, int dwMaximumWindowSizeX, int dwMaximumWindowSizeY, int dwSizeX, int dwSizeY, int srWindowBottom, int srWindowLeft, int srWindowRight, int srWindowTop, int wAttributes)
                {
                  // After the target come two flags and eleven integers. The pairs are cursor
                  // position, maximum window size and buffer size, each X before Y. An 80 by 300
                  // buffer has dwSizeX 80 and dwSizeY 300, even if the window shows just 25 of the
                  // rows.
                  G1::CompletedTestGetConsoleScreenBufferInfo cmd;
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  cmd.SetdwCursorPositionX(dwCursorPositionX);
                  cmd.SetdwCursorPositionY(dwCursorPositionY);
                  cmd.SetdwMaximumWindowSizeX(dwMaximumWindowSizeX);
                  cmd.SetdwMaximumWindowSizeY(dwMaximumWindowSizeY);
                  cmd.SetdwSizeX(dwSizeX);
                  cmd.SetdwSizeY(dwSizeY);
                  cmd.SetsrWindowBottom(srWindowBottom);
                  cmd.SetsrWindowLeft(srWindowLeft);
                  cmd.SetsrWindowRight(srWindowRight);
                  cmd.SetsrWindowTop(srWindowTop);
                  cmd.SetwAttributes(wAttributes);
                  // The message is sent once, after all 13 setters. Setters placed below this line
                  // would no longer be part of what the dispatcher was given at the call.
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CompletedTestGetConsoleScreenBufferInfo самому себе
                /// </summary>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                /// <param name="dwCursorPositionX"></param>
                /// <param name="dwCursorPositionY"></param>
                /// <param name="dwMaximumWindowSizeX"></param>
                /// <param name="dwMaximumWindowSizeY"></param>
                /// <param name="dwSizeX"></param>
                /// <param name="dwSizeY"></param>
                /// <param name="srWindowBottom"></param>
                /// <param name="srWindowLeft"></param>
                /// <param name="srWindowRight"></param>
                /// <param name="srWindowTop"></param>
                /// <param name="wAttributes"></param>
                void RaiseCompletedTestGetConsoleScreenBufferInfo(bool result, bool returnValue, int dwCursorPositionX, int dwCursorPositionY, int dwMaximumWindowSizeX, int dwMaximumWindowSizeY, int dwSizeX, int dwSizeY, int srWindowBottom, int srWindowLeft, int srWindowRight, int srWindowTop, int wAttributes)
                {
                  // The setter calls can stand in any order, since each addresses its field by
                  // name. Keeping them in field order makes it easy to check this list against the
                  // message and against the Send method above.
                  G1::CompletedTestGetConsoleScreenBufferInfo cmd;
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  cmd.SetdwCursorPositionX(dwCursorPositionX);
                  cmd.SetdwCursorPositionY(dwCursorPositionY);
                  cmd.SetdwMaximumWindowSizeX(dwMaximumWindowSizeX);
                  cmd.SetdwMaximumWindowSizeY(dwMaximumWindowSizeY);
                  cmd.SetdwSizeX(dwSizeX);
                  cmd.SetdwSizeY(dwSizeY);
                  cmd.SetsrWindowBottom(srWindowBottom);
                  cmd.SetsrWindowLeft(srWindowLeft);
                  cmd.SetsrWindowRight(srWindowRight);
                  cmd.SetsrWindowTop(srWindowTop);
                  cmd.SetwAttributes(wAttributes);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CompletedTestGetStdHandle по адресу
                /// </summary>
                /// <param name="handle"></param>
                /// <param name="result"></param>
                void SendCompletedTestGetStdHandle(address target, int handle, bool result)
                {
                  // For a failed request the handle may be 0 or -1, the numeric forms of NULL and
                  // INVALID_HANDLE_VALUE. Both are ordinary ints here and are sent without being
                  // turned into a HandleAnswerType.
                  G1::CompletedTestGetStdHandle cmd;
                  cmd.SetHandle(handle);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CompletedTestGetStdHandle самому себе
                /// </summary>
                /// <param name="handle"></param>
                /// <param name="result"></param>
                void RaiseCompletedTestGetStdHandle(int handle, bool result)
                {
                  // The handle is a number whose meaning belongs to the process that obtained it.
                  // The message transports that number only; it neither duplicates the handle nor
                  // closes it.
                  G1::CompletedTestGetStdHandle cmd;
                  cmd.SetHandle(handle);
                  cmd.SetResult(result);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CompletedTestSetConsoleCursorPosition по адресу
                /// </summary>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void SendCompletedTestSetConsoleCursorPosition(address target, bool result, bool returnValue)
                {
                  // The address type of the first parameter keeps this call distinct from Raise,
                  // whose two bools would otherwise look much alike at the call site. The cursor
                  // position is not part of the report.
                  G1::CompletedTestSetConsoleCursorPosition cmd;
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CompletedTestSetConsoleCursorPosition самому себе
                /// </summary>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void RaiseCompletedTestSetConsoleCursorPosition(bool result, bool returnValue)
                {
                  // Takes exactly the parameters of the wrapper method for this message, in the
                  // same order. The two differ in whose module id m_sModuleId holds, not in how
                  // the message is built.
                  G1::CompletedTestSetConsoleCursorPosition cmd;
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события CompletedTestSetConsoleTextAttribute по адресу
                /// </summary>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void SendCompletedTestSetConsoleTextAttribute(address target, bool result, bool returnValue)
                {
                  // Nothing about the attribute value is sent back. A receiver that wants to name
                  // the tested colour must remember it from the TestSetConsoleTextAttribute it
                  // sent.
                  G1::CompletedTestSetConsoleTextAttribute cmd;
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события CompletedTestSetConsoleTextAttribute самому себе
                /// </summary>
                /// <param name="result"></param>
                /// <param name="returnValue"></param>
                void RaiseCompletedTestSetConsoleTextAttribute(bool result, bool returnValue)
                {
                  // Each call builds a fresh message, so no values from an earlier send can remain
                  // in it and repeated calls do not influence one another.
                  G1::CompletedTestSetConsoleTextAttribute cmd;
                  cmd.SetResult(result);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события FillConsoleOutputAttributeIntercepted по адресу
                /// </summary>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                /// <param name="wAttribute"></param>
                void SendFillConsoleOutputAttributeIntercepted(address target, int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength, int wAttribute)
                {
                  // The Win32 length is an unsigned 32-bit number, while nLength is a signed int
                  // here. Lengths up to 2147483647 keep their value; larger ones do not fit and
                  // have to be dealt with before the call.
                  G1::FillConsoleOutputAttributeIntercepted cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  cmd.SetwAttribute(wAttribute);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события FillConsoleOutputAttributeIntercepted самому себе
                /// </summary>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                /// <param name="wAttribute"></param>
                void RaiseFillConsoleOutputAttributeIntercepted(int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength, int wAttribute)
                {
                  // The singular setter SetwAttribute belongs to the fill messages. The attribute
                  // applies to every cell of the run, as the message carries one value and a
                  // length and not a list of attributes.
                  G1::FillConsoleOutputAttributeIntercepted cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  cmd.SetwAttribute(wAttribute);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события FillConsoleOutputAttributeInterceptedAnswer по адресу
                /// </summary>
                /// <param name="numberOfAttrsWritten"></param>
                /// <param name="returnValue"></param>
                void SendFillConsoleOutputAttributeInterceptedAnswer(address target, int numberOfAttrsWritten, bool returnValue)
                {
                  // The count is meant for the output pointer of the intercepted function and the
                  // bool for its return value. Both must be given even when false is returned, in
                  // which case 0 is the natural count to pass.
                  G1::FillConsoleOutputAttributeInterceptedAnswer cmd;
                  cmd.SetNumberOfAttrsWritten(numberOfAttrsWritten);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события FillConsoleOutputAttributeInterceptedAnswer самому себе
                /// </summary>
                /// <param name="numberOfAttrsWritten"></param>
                /// <param name="returnValue"></param>
                void RaiseFillConsoleOutputAttributeInterceptedAnswer(int numberOfAttrsWritten, bool returnValue)
                {
                  // An answer raised this way goes to the own module and not to the one that
                  // reported the intercepted call. To reply to another module, use the Send method
                  // with that module's address.
                  G1::FillConsoleOutputAttributeInterceptedAnswer cmd;
                  cmd.SetNumberOfAttrsWritten(numberOfAttrsWritten);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события FillConsoleOutputCharacterAIntercepted по адресу
                /// </summary>
                /// <param name="cCharacter"></param>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                void SendFillConsoleOutputCharacterAIntercepted(address target, int cCharacter, int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength)
                {
                  // The coordinates describe only the first cell; the remaining cells follow from
                  // nLength. A fill of 3 from column 4 concerns columns 4, 5 and 6 when the row is
                  // wide enough.
                  G1::FillConsoleOutputCharacterAIntercepted cmd;
                  cmd.SetcCharacter(cCharacter);
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события FillConsoleOutputCharacterAIntercepted самому себе
                /// </summary>
                /// <param name="cCharacter"></param>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                void RaiseFillConsoleOutputCharacterAIntercepted(int cCharacter, int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength)
                {
                  // The character is passed on as an int without a cast back to char, so whatever
                  // sign the caller's widening produced is still there. A caller that wants 0 to
                  // 255 converts through unsigned char before calling.
                  G1::FillConsoleOutputCharacterAIntercepted cmd;
                  cmd.SetcCharacter(cCharacter);
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события FillConsoleOutputCharacterAInterceptedAnswer по адресу
                /// </summary>
                /// <param name="numberOfCharsWritten"></param>
                /// <param name="returnValue"></param>
                void SendFillConsoleOutputCharacterAInterceptedAnswer(address target, int numberOfCharsWritten, bool returnValue)
                {
                  // The setter is SetNumberOfCharsWritten and not SetNumberOfAttrsWritten. Apart
                  // from that and the message type the method equals its attribute counterpart,
                  // which makes these two lines the ones to change when copying.
                  G1::FillConsoleOutputCharacterAInterceptedAnswer cmd;
                  cmd.SetNumberOfCharsWritten(numberOfCharsWritten);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события FillConsoleOutputCharacterAInterceptedAnswer самому себе
                /// </summary>
                /// <param name="numberOfCharsWritten"></param>
                /// <param name="returnValue"></param>
                void RaiseFillConsoleOutputCharacterAInterceptedAnswer(int numberOfCharsWritten, bool returnValue)
                {
                  G1::FillConsoleOutputCharacterAInterceptedAnswer cmd;
                  cmd.SetNumberOfCharsWritten(numberOfCharsWritten);
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события GetConsoleScreenBufferInfoIntercepted по адресу
                /// </summary>
                /// <param name="hConsoleOutput"></param>
                void SendGetConsoleScreenBufferInfoIntercepted(address target, int hConsoleOutput)
                {
                  // Sends the handle only, and the answer is a separate message. This method does
                  // not wait for it and returns nothing, so a caller that needs the buffer data
                  // must obtain it from GetConsoleScreenBufferInfoInterceptedAnswer.
                  G1::GetConsoleScreenBufferInfoIntercepted cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события GetConsoleScreenBufferInfoIntercepted самому себе
                /// </summary>
                /// <param name="hConsoleOutput"></param>
                void RaiseGetConsoleScreenBufferInfoIntercepted(int hConsoleOutput)
                {
                  // There is a single field to fill, but the message is still built as an object,
                  // because the dispatcher is given a message and not loose values. The type of
                  // that object carries the meaning of the number in it.
                  G1::GetConsoleScreenBufferInfoIntercepted cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события GetConsoleScreenBufferInfoInterceptedAnswer по адресу
                /// </summary>
                /// <param name="returnValue"></param>
                /// <param name="dwCursorPositionX"></param>
                /// <param name="dwCursorPositionY"></param>
                /// <param name="dwMaximumWindowSizeX"></param>
                /// <param name="dwMaximumWindowSizeY"></param>
                /// <param name="dwSizeX"></param>
                /// <param name="dwSizeY"></param>
                /// <param name="srWindowBottom"></param>
                /// <param name="srWindowLeft"></param>
                /// <param name="srWindowRight"></param>
                /// <param name="srWindowTop"></param>
                /// <param name="wAttributes"></param>
                void SendGetConsoleScreenBufferInfoInterceptedAnswer(address target, bool returnValue, int dwCursorPositionX, int dwCursorPositionY, int dwMaximumWindowSizeX, int dwMaximumWindowSizeY, int dwSizeX, int dwSizeY, int srWindowBottom, int srWindowLeft, int srWindowRight, int srWindowTop, int wAttributes)
                {
                  // Compared with the CompletedTest version there is one bool and not two before
                  // the integers. An argument list copied from there is one too long and fails to
                  // compile, which is a useful check.
                  G1::GetConsoleScreenBufferInfoInterceptedAnswer cmd;
                  cmd.SetReturnValue(returnValue);
                  cmd.SetdwCursorPositionX(dwCursorPositionX);
                  cmd.SetdwCursorPositionY(dwCursorPositionY);
                  cmd.SetdwMaximumWindowSizeX(dwMaximumWindowSizeX);
                  cmd.SetdwMaximumWindowSizeY(dwMaximumWindowSizeY);
                  cmd.SetdwSizeX(dwSizeX);
                  cmd.SetdwSizeY(dwSizeY);
                  // Bottom is set first and top last. For a window of 80 by 25 cells at the start
                  // of the buffer the values are bottom 24, left 0, right 79 and top 0, since the
                  // edges are inclusive positions.
                  cmd.SetsrWindowBottom(srWindowBottom);
                  cmd.SetsrWindowLeft(srWindowLeft);
                  cmd.SetsrWindowRight(srWindowRight);
                  cmd.SetsrWindowTop(srWindowTop);
                  cmd.SetwAttributes(wAttributes);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события GetConsoleScreenBufferInfoInterceptedAnswer самому себе
                /// </summary>
                /// <param name="returnValue"></param>
                /// <param name="dwCursorPositionX"></param>
                /// <param name="dwCursorPositionY"></param>
                /// <param name="dwMaximumWindowSizeX"></param>
                /// <param name="dwMaximumWindowSizeY"></param>
                /// <param name="dwSizeX"></param>
                /// <param name="dwSizeY"></param>
                /// <param name="srWindowBottom"></param>
                /// <param name="srWindowLeft"></param>
                /// <param name="srWindowRight"></param>
                /// <param name="srWindowTop"></param>
                /// <param name="wAttributes"></param>
                void RaiseGetConsoleScreenBufferInfoInterceptedAnswer(bool returnValue, int dwCursorPositionX, int dwCursorPositionY, int dwMaximumWindowSizeX, int dwMaximumWindowSizeY, int dwSizeX, int dwSizeY, int srWindowBottom, int srWindowLeft, int srWindowRight, int srWindowTop, int wAttributes)
                {
                  // All 12 values are taken from the parameters and none is computed from another,
                  // so consistency is up to the caller: the cursor should lie inside the buffer
                  // size and the window edges should not be beyond it.
                  G1::GetConsoleScreenBufferInfoInterceptedAnswer cmd;
                  cmd.SetReturnValue(returnValue);
                  cmd.SetdwCursorPositionX(dwCursorPositionX);
                  cmd.SetdwCursorPositionY(dwCursorPositionY);
                  cmd.SetdwMaximumWindowSizeX(dwMaximumWindowSizeX);
                  cmd.SetdwMaximumWindowSizeY(dwMaximumWindowSizeY);
                  cmd.SetdwSizeX(dwSizeX);
                  cmd.SetdwSizeY(dwSizeY);
                  cmd.SetsrWindowBottom(srWindowBottom);
                  cmd.SetsrWindowLeft(srWindowLeft);
                  cmd.SetsrWindowRight(srWindowRight);
                  cmd.SetsrWindowTop(srWindowTop);
                  cmd.SetwAttributes(wAttributes);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события GetStdHandleIntercepted по адресу
                /// </summary>
                /// <param name="nStdHandle"></param>
                void SendGetStdHandleIntercepted(address target, int nStdHandle)
                {
                  // Even a number that names no standard device can be sent. Validation with
                  // IsValidStdHandleTypeValue is the job of whoever interprets the field: -10
                  // passes there, 10 does not.
                  G1::GetStdHandleIntercepted cmd;
                  cmd.SetnStdHandle(nStdHandle);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события GetStdHandleIntercepted самому себе
                /// </summary>
                /// <param name="nStdHandle"></param>
                void RaiseGetStdHandleIntercepted(int nStdHandle)
                {
                  // Takes an int where RaiseTestGetStdHandle takes the enumeration. The two
                  // methods are not interchangeable at a call site without a cast or
                  // ConvertToStdHandleType.
                  G1::GetStdHandleIntercepted cmd;
                  cmd.SetnStdHandle(nStdHandle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события GetStdHandleInterceptedAnswer по адресу
                /// </summary>
                /// <param name="handleType"></param>
                void SendGetStdHandleInterceptedAnswer(address target, HandleAnswerType handleType)
                {
                  // The enumeration parameter limits normal callers to the three outcomes. A real
                  // handle cannot be passed by mistake, as an int does not convert to a scoped
                  // enumeration implicitly.
                  G1::GetStdHandleInterceptedAnswer cmd;
                  cmd.SetHandleType(handleType);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события GetStdHandleInterceptedAnswer самому себе
                /// </summary>
                /// <param name="handleType"></param>
                void RaiseGetStdHandleInterceptedAnswer(HandleAnswerType handleType)
                {
                  // NullHandle and InvalidHandle are separate outcomes and should not be merged:
                  // in Win32, GetStdHandle gives NULL when no standard device is associated and
                  // INVALID_HANDLE_VALUE when the call fails.
                  G1::GetStdHandleInterceptedAnswer cmd;
                  cmd.SetHandleType(handleType);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события InvalidHandle по адресу
                /// </summary>
                /// <param name="handle"></param>
                /// <param name="reason"></param>
                void SendInvalidHandle(address target, int handle, InvalidHandleReason reason)
                {
                  // The reason tells two cases apart: with UnknownHandle the value was never
                  // handed out, with InputHandle it is a known handle used in the wrong role. The
                  // offending value goes along in both cases.
                  G1::InvalidHandle cmd;
                  cmd.SetHandle(handle);
                  cmd.SetReason(reason);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события InvalidHandle самому себе
                /// </summary>
                /// <param name="handle"></param>
                /// <param name="reason"></param>
                void RaiseInvalidHandle(int handle, InvalidHandleReason reason)
                {
                  // Raising the report neither throws nor stops the caller by itself. Code that
                  // must not go on with a bad handle has to return or fail after this call.
                  G1::InvalidHandle cmd;
                  cmd.SetHandle(handle);
                  cmd.SetReason(reason);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события ParameterOverflow по адресу
                /// </summary>
                /// <param name="maxAllowedValue"></param>
                /// <param name="minAllowedValue"></param>
                /// <param name="receivedValue"></param>
                void SendParameterOverflow(address target, int maxAllowedValue, int minAllowedValue, int receivedValue)
                {
                  // The order after the target is maximum, minimum, received value. All three are
                  // int, so exchanging the limits compiles and gives the receiver an empty range,
                  // such as 32767 up to -32768.
                  G1::ParameterOverflow cmd;
                  cmd.SetmaxAllowedValue(maxAllowedValue);
                  cmd.SetminAllowedValue(minAllowedValue);
                  cmd.SetreceivedValue(receivedValue);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события ParameterOverflow самому себе
                /// </summary>
                /// <param name="maxAllowedValue"></param>
                /// <param name="minAllowedValue"></param>
                /// <param name="receivedValue"></param>
                void RaiseParameterOverflow(int maxAllowedValue, int minAllowedValue, int receivedValue)
                {
                  // The limits are sent with the value, so a receiver can phrase the error without
                  // knowing them in advance. Whether they are inclusive is not encoded; the names
                  // maxAllowedValue and minAllowedValue describe them as permitted values.
                  G1::ParameterOverflow cmd;
                  cmd.SetmaxAllowedValue(maxAllowedValue);
                  cmd.SetminAllowedValue(minAllowedValue);
                  cmd.SetreceivedValue(receivedValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события SetConsoleCursorPositionIntercepted по адресу
                /// </summary>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                void SendSetConsoleCursorPositionIntercepted(address target, int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput)
                {
                  // Column and row are set from separate ints, while Win32 passes both in one
                  // coordinate structure by value. The caller has to take that structure apart
                  // first, X to the first argument and Y to the second.
                  G1::SetConsoleCursorPositionIntercepted cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события SetConsoleCursorPositionIntercepted самому себе
                /// </summary>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                void RaiseSetConsoleCursorPositionIntercepted(int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput)
                {
                  // The setters for the coordinates are spelled as in the fill messages, so only
                  // the message type on this line shows that a cursor move is meant.
                  G1::SetConsoleCursorPositionIntercepted cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события SetConsoleCursorPositionInterceptedAnswer по адресу
                /// </summary>
                /// <param name="returnValue"></param>
                void SendSetConsoleCursorPositionInterceptedAnswer(address target, bool returnValue)
                {
                  // The bool is the value the function's caller is to receive. False stands for
                  // failure in Win32; an error code, which Win32 keeps separately for
                  // GetLastError, is not part of the answer.
                  G1::SetConsoleCursorPositionInterceptedAnswer cmd;
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события SetConsoleCursorPositionInterceptedAnswer самому себе
                /// </summary>
                /// <param name="returnValue"></param>
                void RaiseSetConsoleCursorPositionInterceptedAnswer(bool returnValue)
                {
                  // A single-field answer still has its own type and not a shared one, so the
                  // receiver can tell from the type alone which console function was answered.
                  G1::SetConsoleCursorPositionInterceptedAnswer cmd;
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события SetConsoleTextAttributeIntercepted по адресу
                /// </summary>
                /// <param name="hConsoleOutput"></param>
                /// <param name="wAttributes"></param>
                void SendSetConsoleTextAttributeIntercepted(address target, int hConsoleOutput, int wAttributes)
                {
                  // The attributes are an int, wider than the 16-bit WORD of the Win32 function.
                  // Widening a WORD loses nothing: 31 stays 31 and 65535 stays 65535, with no
                  // negative results.
                  G1::SetConsoleTextAttributeIntercepted cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetwAttributes(wAttributes);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события SetConsoleTextAttributeIntercepted самому себе
                /// </summary>
                /// <param name="hConsoleOutput"></param>
                /// <param name="wAttributes"></param>
                void RaiseSetConsoleTextAttributeIntercepted(int hConsoleOutput, int wAttributes)
                {
                  // The handle goes along with the attributes because the attribute belongs to a
                  // screen buffer, and a process can have more than one. The receiver needs both
                  // to know what was changed.
                  G1::SetConsoleTextAttributeIntercepted cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetwAttributes(wAttributes);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события SetConsoleTextAttributeInterceptedAnswer по адресу
                /// </summary>
                /// <param name="returnValue"></param>
                void SendSetConsoleTextAttributeInterceptedAnswer(address target, bool returnValue)
                {
                  // Uses the same parameter list as the Send method for the cursor answer, so
                  // calling the wrong one compiles. The method name decides which message type
                  // reaches the target.
                  G1::SetConsoleTextAttributeInterceptedAnswer cmd;
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события SetConsoleTextAttributeInterceptedAnswer самому себе
                /// </summary>
                /// <param name="returnValue"></param>
                void RaiseSetConsoleTextAttributeInterceptedAnswer(bool returnValue)
                {
                  // Sets the one field of message number 25. The value is taken as given and is
                  // not related here to any earlier SetConsoleTextAttributeIntercepted.
                  G1::SetConsoleTextAttributeInterceptedAnswer cmd;
                  cmd.SetReturnValue(returnValue);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события TestFillConsoleOutputAttribute по адресу
                /// </summary>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                /// <param name="wAttribute"></param>
                void SendTestFillConsoleOutputAttribute(address target, int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength, int wAttribute)
                {
                  // The target is the module meant to carry out the request. The result has its
                  // own message, CompletedTestFillConsoleOutputAttribute, so the requester must be
                  // ready to handle that type.
                  G1::TestFillConsoleOutputAttribute cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  cmd.SetwAttribute(wAttribute);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события TestFillConsoleOutputAttribute самому себе
                /// </summary>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                /// <param name="wAttribute"></param>
                void RaiseTestFillConsoleOutputAttribute(int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength, int wAttribute)
                {
                  // Raising a request hands it to the own module, which then needs a handler for
                  // TestFillConsoleOutputAttribute. The parameters are the same five ints in the
                  // same order as for the intercepted call.
                  G1::TestFillConsoleOutputAttribute cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  cmd.SetwAttribute(wAttribute);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события TestFillConsoleOutputCharacterA по адресу
                /// </summary>
                /// <param name="cCharacter"></param>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                void SendTestFillConsoleOutputCharacterA(address target, int cCharacter, int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength)
                {
                  // The target precedes the character, so the coordinates are the third and fourth
                  // arguments here. In the attribute version they are the second and third, which
                  // is easy to miss when both calls stand side by side.
                  G1::TestFillConsoleOutputCharacterA cmd;
                  cmd.SetcCharacter(cCharacter);
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события TestFillConsoleOutputCharacterA самому себе
                /// </summary>
                /// <param name="cCharacter"></param>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                /// <param name="nLength"></param>
                void RaiseTestFillConsoleOutputCharacterA(int cCharacter, int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput, int nLength)
                {
                  // Only one character is carried, and it is repeated nLength times by the Win32
                  // fill. Text made of different characters cannot be expressed with a single
                  // message of this type.
                  G1::TestFillConsoleOutputCharacterA cmd;
                  cmd.SetcCharacter(cCharacter);
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetnLength(nLength);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события TestGetConsoleScreenBufferInfo по адресу
                /// </summary>
                /// <param name="hConsoleOutput"></param>
                void SendTestGetConsoleScreenBufferInfo(address target, int hConsoleOutput)
                {
                  // Any int is accepted as the handle, which also allows a request with a handle
                  // that is deliberately wrong. The outcome fields of number 8 can report it with
                  // ReturnValue false.
                  G1::TestGetConsoleScreenBufferInfo cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события TestGetConsoleScreenBufferInfo самому себе
                /// </summary>
                /// <param name="hConsoleOutput"></param>
                void RaiseTestGetConsoleScreenBufferInfo(int hConsoleOutput)
                {
                  // Message number 5 opens the group 5 to 8 for this function: request,
                  // intercepted call, answer and result follow one another in numbering.
                  G1::TestGetConsoleScreenBufferInfo cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события TestGetStdHandle по адресу
                /// </summary>
                /// <param name="nStdHandle"></param>
                void SendTestGetStdHandle(address target, StdHandleType nStdHandle)
                {
                  // To send a device number that is not in StdHandleType, a caller would have to
                  // force it with a cast. ConvertToStdHandleType does not help there, as it throws
                  // for such numbers.
                  G1::TestGetStdHandle cmd;
                  cmd.SetnStdHandle(nStdHandle);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события TestGetStdHandle самому себе
                /// </summary>
                /// <param name="nStdHandle"></param>
                void RaiseTestGetStdHandle(StdHandleType nStdHandle)
                {
                  // The field receives the enumeration itself, for example ErrorHandle, whose
                  // underlying number is -12. This is the first message of the protocol by number,
                  // though it stands near the end in the order by name.
                  G1::TestGetStdHandle cmd;
                  cmd.SetnStdHandle(nStdHandle);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события TestSetConsoleCursorPosition по адресу
                /// </summary>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                void SendTestSetConsoleCursorPosition(address target, int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput)
                {
                  // The handle stays the last argument and both coordinates precede it. Negative
                  // coordinates are not filtered, so a request for column -1 is sent as it is.
                  G1::TestSetConsoleCursorPosition cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события TestSetConsoleCursorPosition самому себе
                /// </summary>
                /// <param name="dwWriteCoordX"></param>
                /// <param name="dwWriteCoordY"></param>
                /// <param name="hConsoleOutput"></param>
                void RaiseTestSetConsoleCursorPosition(int dwWriteCoordX, int dwWriteCoordY, int hConsoleOutput)
                {
                  // Builds the same content as the wrapper method for this message. Changing the
                  // fields of one without the other would leave two ways to request a cursor move
                  // with different data.
                  G1::TestSetConsoleCursorPosition cmd;
                  cmd.SetdwWriteCoordX(dwWriteCoordX);
                  cmd.SetdwWriteCoordY(dwWriteCoordY);
                  cmd.SethConsoleOutput(hConsoleOutput);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
                /// <summary> 
                /// Отправка события TestSetConsoleTextAttribute по адресу
                /// </summary>
                /// <param name="hConsoleOutput"></param>
                /// <param name="wAttributes"></param>
                void SendTestSetConsoleTextAttribute(address target, int hConsoleOutput, int wAttributes)
                {
                  // The request gives the complete attribute value and not a change to the current
                  // one. To alter only the text colour, the caller must combine the new low bits
                  // with the existing background bits before sending.
                  G1::TestSetConsoleTextAttribute cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetwAttributes(wAttributes);
                  m_RequestDispatcher->SendMessage(target, cmd);
                }
                /// <summary> 
                /// Отправка события TestSetConsoleTextAttribute самому себе
                /// </summary>
                /// <param name="hConsoleOutput"></param>
                /// <param name="wAttributes"></param>
                void RaiseTestSetConsoleTextAttribute(int hConsoleOutput, int wAttributes)
                {
                  // As in the other Raise methods, nothing is returned and no result is stored.
                  // The outcome belongs to CompletedTestSetConsoleTextAttribute, number 26, which
                  // has to be sent separately.
                  G1::TestSetConsoleTextAttribute cmd;
                  cmd.SethConsoleOutput(hConsoleOutput);
                  cmd.SetwAttributes(wAttributes);
                  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
                }
                
              END_IMPLEMENTATION();
              
              #pragma endregion
            END_PROTOCOL()
            
            } // пространство имен Protocol
          } // пространство имен Interceptor
        } // пространство имен Console
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
