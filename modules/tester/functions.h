#pragma once

// The date and time routines behind the tester's expression functions. The
// table of the functions' names is CallExpressionFunction (evaluator.h).
//
// Threading: plain functions; they use the C library's local-time conversion.

#include <chrono>
#include <string>
#include <vector>

#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel::Tester {

// "YYYY.MM.DD": local midnight of that day.
bool SelectDate(std::string const& text, Variant* result);
// "hh:mm:ss.mmm": that time of day after the clock's epoch.
bool SelectTime(std::string const& text, Variant* result);
// "YYYY.MM.DD hh:mm:ss.mmm": local midnight of the date plus the time of day.
bool SelectDateTime(std::string const& text, Variant* result);
// Local midnight of the day of when; false when the calendar split fails.
bool MakeDate(std::chrono::system_clock::time_point when, Variant* result);
// The time of day of when, after the clock's epoch.
bool MakeTime(std::chrono::system_clock::time_point when, Variant* result);
bool IsDateValid(int year, int month, int day);

}  // namespace Corvantis::Framework::Kernel::Tester
