// Corvantis.Framework.Kernel.DateTime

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
      namespace DateTime
      {
        namespace Protocol
        {

          BEGIN_PROTOCOL(95, 1)
            
            #pragma region Enumerations
            enum class DateTimeErrors
            {
              WrongFormat = 1 // a date, a time or a month and year that is not valid, or a result outside 2000 to 2099
            };
            
            enum class DateTimeNow
            {
              Today = 1,
              Tomorrow = 3,
              Yesterday = 2
            };
            
            enum class Relation
            {
              Earlier = 1, // the first lies before the second
              Equal = 3,
              Later = 2 // the first lies after the second
            };
            
            enum class ShiftKind
            {
              Backward = 2, // subtract the seconds
              Forward = 1 // add the seconds
            };
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа DateTimeErrors
            /// </summary>
            inline bool IsValidDateTimeErrorsValue(const int value)
            {
              return ((value >= 1)&&(value < 2));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу DateTimeErrors
            /// </summary>
            inline DateTimeErrors ConvertToDateTimeErrors(const int value)
            {
              switch (value)
              {
                case 1:
                  return DateTimeErrors::WrongFormat;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу DateTimeErrors", value);
                }
            }
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа DateTimeNow
            /// </summary>
            inline bool IsValidDateTimeNowValue(const int value)
            {
              return ((value >= 1)&&(value < 4));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу DateTimeNow
            /// </summary>
            inline DateTimeNow ConvertToDateTimeNow(const int value)
            {
              switch (value)
              {
                case 1:
                  return DateTimeNow::Today;
                case 3:
                  return DateTimeNow::Tomorrow;
                case 2:
                  return DateTimeNow::Yesterday;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу DateTimeNow", value);
                }
            }
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа Relation
            /// </summary>
            inline bool IsValidRelationValue(const int value)
            {
              return ((value >= 1)&&(value < 4));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу Relation
            /// </summary>
            inline Relation ConvertToRelation(const int value)
            {
              switch (value)
              {
                case 1:
                  return Relation::Earlier;
                case 3:
                  return Relation::Equal;
                case 2:
                  return Relation::Later;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу Relation", value);
                }
            }
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа ShiftKind
            /// </summary>
            inline bool IsValidShiftKindValue(const int value)
            {
              return ((value >= 1)&&(value < 3));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу ShiftKind
            /// </summary>
            inline ShiftKind ConvertToShiftKind(const int value)
            {
              switch (value)
              {
                case 2:
                  return ShiftKind::Backward;
                case 1:
                  return ShiftKind::Forward;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу ShiftKind", value);
                }
            }
            
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(CheckDateAnswer,4,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
                SetResult(false);
              }
              // Документации нет
              ARGUMENT(0, bool, Result);
            END_MESSAGE(); // CheckDateAnswer

            BEGIN_MESSAGE(CheckEffectiveDateBSD,2,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, Date);
              void SetDate(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
            END_MESSAGE(); // CheckEffectiveDateBSD

            BEGIN_MESSAGE(CheckEffectiveDateString,5,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Date);
            END_MESSAGE(); // CheckEffectiveDateString

            BEGIN_MESSAGE(CheckEffectiveMonthYearBSD,12,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, byte, Month);
              // Документации нет
              ARGUMENT(1, byte, Year);
            END_MESSAGE(); // CheckEffectiveMonthYearBSD

            BEGIN_MESSAGE(CheckExpirationDateBSD,3,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, Date);
              void SetDate(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
            END_MESSAGE(); // CheckExpirationDateBSD

            BEGIN_MESSAGE(CheckExpirationDateString,6,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Date);
            END_MESSAGE(); // CheckExpirationDateString

            BEGIN_MESSAGE(CheckExpirationMonthYearBSD,13,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, byte, Month);
              // Документации нет
              ARGUMENT(1, byte, Year);
            END_MESSAGE(); // CheckExpirationMonthYearBSD

            BEGIN_MESSAGE(CompareDateAnswer,9,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, Relation, Result);
            END_MESSAGE(); // CompareDateAnswer

            BEGIN_MESSAGE(CompareDateBSD,7,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, Date1);
              void SetDate1(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
              // Документации нет
              ARGUMENT(1, ByteVector, Date2);
              void SetDate2(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(1, data, len);
              }
            END_MESSAGE(); // CompareDateBSD

            BEGIN_MESSAGE(CompareDateString,8,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Date1);
              // Документации нет
              ARGUMENT(1, string, Date2);
            END_MESSAGE(); // CompareDateString

            BEGIN_MESSAGE(CompareTimeBSD,18,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, Time1);
              void SetTime1(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
              // Документации нет
              ARGUMENT(1, ByteVector, Time2);
              void SetTime2(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(1, data, len);
              }
            END_MESSAGE(); // CompareTimeBSD

            BEGIN_MESSAGE(Fail,1,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, DateTimeErrors, Code);
            END_MESSAGE(); // Fail

            BEGIN_MESSAGE(GetNow,10,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, DateTimeNow, Day);
            END_MESSAGE(); // GetNow

            BEGIN_MESSAGE(GetNowAnswer,11,5)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, DateBSD);
              void SetDateBSD(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
              // Документации нет
              ARGUMENT(1, string, DateString);
              // Документации нет
              ARGUMENT(2, string, MilliSecond);
              // Документации нет
              ARGUMENT(3, ByteVector, TimeBSD);
              void SetTimeBSD(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(3, data, len);
              }
              // Документации нет
              ARGUMENT(4, string, TimeString);
            END_MESSAGE(); // GetNowAnswer

            BEGIN_MESSAGE(GetShift,19,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, int, Delta);
              // Документации нет
              ENUM(1, ShiftKind, Mode);
            END_MESSAGE(); // GetShift

            BEGIN_MESSAGE(GetShiftAnswer,20,5)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, DateBSD);
              void SetDateBSD(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
              // Документации нет
              ARGUMENT(1, string, DateString);
              // Документации нет
              ARGUMENT(2, string, MilliSecond);
              // Документации нет
              ARGUMENT(3, ByteVector, TimeBSD);
              void SetTimeBSD(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(3, data, len);
              }
              // Документации нет
              ARGUMENT(4, string, TimeString);
            END_MESSAGE(); // GetShiftAnswer

            BEGIN_MESSAGE(GetUtcOffset,14,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // GetUtcOffset

            BEGIN_MESSAGE(GetUtcOffsetAnswer,15,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, Offset);
              void SetOffset(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
            END_MESSAGE(); // GetUtcOffsetAnswer

            BEGIN_MESSAGE(LocalTimeToUtc,16,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, LocalDate);
              void SetLocalDate(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
              // Документации нет
              ARGUMENT(1, ByteVector, LocalTime);
              void SetLocalTime(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(1, data, len);
              }
            END_MESSAGE(); // LocalTimeToUtc

            BEGIN_MESSAGE(LocalTimeToUtcAnswer,17,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, ByteVector, UtcDate);
              void SetUtcDate(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(0, data, len);
              }
              // Документации нет
              ARGUMENT(1, ByteVector, UtcTime);
              void SetUtcTime(const unsigned char * data, const size_t len)
              {
                SetArgument_ByteVector(1, data, len);
              }
            END_MESSAGE(); // LocalTimeToUtcAnswer

            
            BEGIN_WRAPPER()
              /// <param name="date"></param>
              void CheckEffectiveDateBSD(const ByteVector & date) const
              {
                G1::CheckEffectiveDateBSD cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="date"></param>
              void CheckEffectiveDateString(const string & date) const
              {
                G1::CheckEffectiveDateString cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="month"></param>
              /// <param name="year"></param>
              void CheckEffectiveMonthYearBSD(byte month, byte year) const
              {
                G1::CheckEffectiveMonthYearBSD cmd;
                cmd.SetMonth(month);
                cmd.SetYear(year);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="date"></param>
              void CheckExpirationDateBSD(const ByteVector & date) const
              {
                G1::CheckExpirationDateBSD cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="date"></param>
              void CheckExpirationDateString(const string & date) const
              {
                G1::CheckExpirationDateString cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="month"></param>
              /// <param name="year"></param>
              void CheckExpirationMonthYearBSD(byte month, byte year) const
              {
                G1::CheckExpirationMonthYearBSD cmd;
                cmd.SetMonth(month);
                cmd.SetYear(year);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="date1"></param>
              /// <param name="date2"></param>
              void CompareDateBSD(const ByteVector & date1, const ByteVector & date2) const
              {
                G1::CompareDateBSD cmd;
                cmd.SetDate1(date1);
                cmd.SetDate2(date2);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="date1"></param>
              /// <param name="date2"></param>
              void CompareDateString(const string & date1, const string & date2) const
              {
                G1::CompareDateString cmd;
                cmd.SetDate1(date1);
                cmd.SetDate2(date2);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="time1"></param>
              /// <param name="time2"></param>
              void CompareTimeBSD(const ByteVector & time1, const ByteVector & time2) const
              {
                G1::CompareTimeBSD cmd;
                cmd.SetTime1(time1);
                cmd.SetTime2(time2);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="code"></param>
              void Fail(DateTimeErrors code) const
              {
                G1::Fail cmd;
                cmd.SetCode(code);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="day"></param>
              void GetNow(DateTimeNow day) const
              {
                G1::GetNow cmd;
                cmd.SetDay(day);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="delta"></param>
              /// <param name="mode"></param>
              void GetShift(int delta, ShiftKind mode) const
              {
                G1::GetShift cmd;
                cmd.SetDelta(delta);
                cmd.SetMode(mode);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void GetUtcOffset() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::GetUtcOffset);
              }
              
              /// <param name="localDate"></param>
              /// <param name="localTime"></param>
              void LocalTimeToUtc(const ByteVector & localDate, const ByteVector & localTime) const
              {
                G1::LocalTimeToUtc cmd;
                cmd.SetLocalDate(localDate);
                cmd.SetLocalTime(localTime);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_WRAPPER();
            
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события CheckDateAnswer по адресу
              /// </summary>
              /// <param name="result"></param>
              void SendCheckDateAnswer(address target, bool result = false)
              {
                G1::CheckDateAnswer cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CheckDateAnswer самому себе
              /// </summary>
              /// <param name="result"></param>
              void RaiseCheckDateAnswer(bool result = false)
              {
                G1::CheckDateAnswer cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CheckEffectiveDateBSD по адресу
              /// </summary>
              /// <param name="date"></param>
              void SendCheckEffectiveDateBSD(address target, const ByteVector & date)
              {
                G1::CheckEffectiveDateBSD cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CheckEffectiveDateBSD самому себе
              /// </summary>
              /// <param name="date"></param>
              void RaiseCheckEffectiveDateBSD(const ByteVector & date)
              {
                G1::CheckEffectiveDateBSD cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CheckEffectiveDateString по адресу
              /// </summary>
              /// <param name="date"></param>
              void SendCheckEffectiveDateString(address target, const string & date)
              {
                G1::CheckEffectiveDateString cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CheckEffectiveDateString самому себе
              /// </summary>
              /// <param name="date"></param>
              void RaiseCheckEffectiveDateString(const string & date)
              {
                G1::CheckEffectiveDateString cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CheckEffectiveMonthYearBSD по адресу
              /// </summary>
              /// <param name="month"></param>
              /// <param name="year"></param>
              void SendCheckEffectiveMonthYearBSD(address target, byte month, byte year)
              {
                G1::CheckEffectiveMonthYearBSD cmd;
                cmd.SetMonth(month);
                cmd.SetYear(year);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CheckEffectiveMonthYearBSD самому себе
              /// </summary>
              /// <param name="month"></param>
              /// <param name="year"></param>
              void RaiseCheckEffectiveMonthYearBSD(byte month, byte year)
              {
                G1::CheckEffectiveMonthYearBSD cmd;
                cmd.SetMonth(month);
                cmd.SetYear(year);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CheckExpirationDateBSD по адресу
              /// </summary>
              /// <param name="date"></param>
              void SendCheckExpirationDateBSD(address target, const ByteVector & date)
              {
                G1::CheckExpirationDateBSD cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CheckExpirationDateBSD самому себе
              /// </summary>
              /// <param name="date"></param>
              void RaiseCheckExpirationDateBSD(const ByteVector & date)
              {
                G1::CheckExpirationDateBSD cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CheckExpirationDateString по адресу
              /// </summary>
              /// <param name="date"></param>
              void SendCheckExpirationDateString(address target, const string & date)
              {
                G1::CheckExpirationDateString cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CheckExpirationDateString самому себе
              /// </summary>
              /// <param name="date"></param>
              void RaiseCheckExpirationDateString(const string & date)
              {
                G1::CheckExpirationDateString cmd;
                cmd.SetDate(date);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CheckExpirationMonthYearBSD по адресу
              /// </summary>
              /// <param name="month"></param>
              /// <param name="year"></param>
              void SendCheckExpirationMonthYearBSD(address target, byte month, byte year)
              {
                G1::CheckExpirationMonthYearBSD cmd;
                cmd.SetMonth(month);
                cmd.SetYear(year);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CheckExpirationMonthYearBSD самому себе
              /// </summary>
              /// <param name="month"></param>
              /// <param name="year"></param>
              void RaiseCheckExpirationMonthYearBSD(byte month, byte year)
              {
                G1::CheckExpirationMonthYearBSD cmd;
                cmd.SetMonth(month);
                cmd.SetYear(year);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CompareDateAnswer по адресу
              /// </summary>
              /// <param name="result"></param>
              void SendCompareDateAnswer(address target, Relation result)
              {
                G1::CompareDateAnswer cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CompareDateAnswer самому себе
              /// </summary>
              /// <param name="result"></param>
              void RaiseCompareDateAnswer(Relation result)
              {
                G1::CompareDateAnswer cmd;
                cmd.SetResult(result);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CompareDateBSD по адресу
              /// </summary>
              /// <param name="date1"></param>
              /// <param name="date2"></param>
              void SendCompareDateBSD(address target, const ByteVector & date1, const ByteVector & date2)
              {
                G1::CompareDateBSD cmd;
                cmd.SetDate1(date1);
                cmd.SetDate2(date2);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CompareDateBSD самому себе
              /// </summary>
              /// <param name="date1"></param>
              /// <param name="date2"></param>
              void RaiseCompareDateBSD(const ByteVector & date1, const ByteVector & date2)
              {
                G1::CompareDateBSD cmd;
                cmd.SetDate1(date1);
                cmd.SetDate2(date2);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CompareDateString по адресу
              /// </summary>
              /// <param name="date1"></param>
              /// <param name="date2"></param>
              void SendCompareDateString(address target, const string & date1, const string & date2)
              {
                G1::CompareDateString cmd;
                cmd.SetDate1(date1);
                cmd.SetDate2(date2);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CompareDateString самому себе
              /// </summary>
              /// <param name="date1"></param>
              /// <param name="date2"></param>
              void RaiseCompareDateString(const string & date1, const string & date2)
              {
                G1::CompareDateString cmd;
                cmd.SetDate1(date1);
                cmd.SetDate2(date2);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CompareTimeBSD по адресу
              /// </summary>
              /// <param name="time1"></param>
              /// <param name="time2"></param>
              void SendCompareTimeBSD(address target, const ByteVector & time1, const ByteVector & time2)
              {
                G1::CompareTimeBSD cmd;
                cmd.SetTime1(time1);
                cmd.SetTime2(time2);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CompareTimeBSD самому себе
              /// </summary>
              /// <param name="time1"></param>
              /// <param name="time2"></param>
              void RaiseCompareTimeBSD(const ByteVector & time1, const ByteVector & time2)
              {
                G1::CompareTimeBSD cmd;
                cmd.SetTime1(time1);
                cmd.SetTime2(time2);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события Fail по адресу
              /// </summary>
              /// <param name="code"></param>
              void SendFail(address target, DateTimeErrors code)
              {
                G1::Fail cmd;
                cmd.SetCode(code);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события Fail самому себе
              /// </summary>
              /// <param name="code"></param>
              void RaiseFail(DateTimeErrors code)
              {
                G1::Fail cmd;
                cmd.SetCode(code);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetNow по адресу
              /// </summary>
              /// <param name="day"></param>
              void SendGetNow(address target, DateTimeNow day)
              {
                G1::GetNow cmd;
                cmd.SetDay(day);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetNow самому себе
              /// </summary>
              /// <param name="day"></param>
              void RaiseGetNow(DateTimeNow day)
              {
                G1::GetNow cmd;
                cmd.SetDay(day);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetNowAnswer по адресу
              /// </summary>
              /// <param name="dateBSD"></param>
              /// <param name="dateString"></param>
              /// <param name="milliSecond"></param>
              /// <param name="timeBSD"></param>
              /// <param name="timeString"></param>
              void SendGetNowAnswer(address target, const ByteVector & dateBSD, const string & dateString, const string & milliSecond, const ByteVector & timeBSD, const string & timeString)
              {
                G1::GetNowAnswer cmd;
                cmd.SetDateBSD(dateBSD);
                cmd.SetDateString(dateString);
                cmd.SetMilliSecond(milliSecond);
                cmd.SetTimeBSD(timeBSD);
                cmd.SetTimeString(timeString);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetNowAnswer самому себе
              /// </summary>
              /// <param name="dateBSD"></param>
              /// <param name="dateString"></param>
              /// <param name="milliSecond"></param>
              /// <param name="timeBSD"></param>
              /// <param name="timeString"></param>
              void RaiseGetNowAnswer(const ByteVector & dateBSD, const string & dateString, const string & milliSecond, const ByteVector & timeBSD, const string & timeString)
              {
                G1::GetNowAnswer cmd;
                cmd.SetDateBSD(dateBSD);
                cmd.SetDateString(dateString);
                cmd.SetMilliSecond(milliSecond);
                cmd.SetTimeBSD(timeBSD);
                cmd.SetTimeString(timeString);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetShift по адресу
              /// </summary>
              /// <param name="delta"></param>
              /// <param name="mode"></param>
              void SendGetShift(address target, int delta, ShiftKind mode)
              {
                G1::GetShift cmd;
                cmd.SetDelta(delta);
                cmd.SetMode(mode);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetShift самому себе
              /// </summary>
              /// <param name="delta"></param>
              /// <param name="mode"></param>
              void RaiseGetShift(int delta, ShiftKind mode)
              {
                G1::GetShift cmd;
                cmd.SetDelta(delta);
                cmd.SetMode(mode);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetShiftAnswer по адресу
              /// </summary>
              /// <param name="dateBSD"></param>
              /// <param name="dateString"></param>
              /// <param name="milliSecond"></param>
              /// <param name="timeBSD"></param>
              /// <param name="timeString"></param>
              void SendGetShiftAnswer(address target, const ByteVector & dateBSD, const string & dateString, const string & milliSecond, const ByteVector & timeBSD, const string & timeString)
              {
                G1::GetShiftAnswer cmd;
                cmd.SetDateBSD(dateBSD);
                cmd.SetDateString(dateString);
                cmd.SetMilliSecond(milliSecond);
                cmd.SetTimeBSD(timeBSD);
                cmd.SetTimeString(timeString);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetShiftAnswer самому себе
              /// </summary>
              /// <param name="dateBSD"></param>
              /// <param name="dateString"></param>
              /// <param name="milliSecond"></param>
              /// <param name="timeBSD"></param>
              /// <param name="timeString"></param>
              void RaiseGetShiftAnswer(const ByteVector & dateBSD, const string & dateString, const string & milliSecond, const ByteVector & timeBSD, const string & timeString)
              {
                G1::GetShiftAnswer cmd;
                cmd.SetDateBSD(dateBSD);
                cmd.SetDateString(dateString);
                cmd.SetMilliSecond(milliSecond);
                cmd.SetTimeBSD(timeBSD);
                cmd.SetTimeString(timeString);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetUtcOffset по адресу
              /// </summary>
              void SendGetUtcOffset(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::GetUtcOffset);
              }
              /// <summary> 
              /// Отправка события GetUtcOffset самому себе
              /// </summary>
              void RaiseGetUtcOffset()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::GetUtcOffset);
              }
              
              /// <summary> 
              /// Отправка события GetUtcOffsetAnswer по адресу
              /// </summary>
              /// <param name="offset"></param>
              void SendGetUtcOffsetAnswer(address target, const ByteVector & offset)
              {
                G1::GetUtcOffsetAnswer cmd;
                cmd.SetOffset(offset);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetUtcOffsetAnswer самому себе
              /// </summary>
              /// <param name="offset"></param>
              void RaiseGetUtcOffsetAnswer(const ByteVector & offset)
              {
                G1::GetUtcOffsetAnswer cmd;
                cmd.SetOffset(offset);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события LocalTimeToUtc по адресу
              /// </summary>
              /// <param name="localDate"></param>
              /// <param name="localTime"></param>
              void SendLocalTimeToUtc(address target, const ByteVector & localDate, const ByteVector & localTime)
              {
                G1::LocalTimeToUtc cmd;
                cmd.SetLocalDate(localDate);
                cmd.SetLocalTime(localTime);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события LocalTimeToUtc самому себе
              /// </summary>
              /// <param name="localDate"></param>
              /// <param name="localTime"></param>
              void RaiseLocalTimeToUtc(const ByteVector & localDate, const ByteVector & localTime)
              {
                G1::LocalTimeToUtc cmd;
                cmd.SetLocalDate(localDate);
                cmd.SetLocalTime(localTime);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события LocalTimeToUtcAnswer по адресу
              /// </summary>
              /// <param name="utcDate"></param>
              /// <param name="utcTime"></param>
              void SendLocalTimeToUtcAnswer(address target, const ByteVector & utcDate, const ByteVector & utcTime)
              {
                G1::LocalTimeToUtcAnswer cmd;
                cmd.SetUtcDate(utcDate);
                cmd.SetUtcTime(utcTime);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события LocalTimeToUtcAnswer самому себе
              /// </summary>
              /// <param name="utcDate"></param>
              /// <param name="utcTime"></param>
              void RaiseLocalTimeToUtcAnswer(const ByteVector & utcDate, const ByteVector & utcTime)
              {
                G1::LocalTimeToUtcAnswer cmd;
                cmd.SetUtcDate(utcDate);
                cmd.SetUtcTime(utcTime);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          
          } // пространство имен Protocol
        } // пространство имен DateTime
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
#pragma region Macro
#ifdef USE_KERNEL_DATETIME_HELPERS
#define FAIL_IF(cond, code) if (cond) {\
                             m_Protocol.RaiseFail(Protocol::G1::DateTimeErrors::code);\
                             return;\
                           }
#endif
#pragma endregion
