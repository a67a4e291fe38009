// The date and time forms of the date-time module. The input's first bytes are a packed BCD
// date and time, a day shift and an instant; the rest is a six-digit date text. A check that
// passes means a form that converts back to itself, and every conversion of a valid form, or
// of any instant, gives valid forms or none.

#include <chrono>
#include <cstring>

#include "fuzz/fuzzsupport.h"
#include "modules/datetime/dateforms.h"

using namespace Corvantis::Framework::Kernel;
using DateTime::Bytes;
using FuzzSupport::Require;

namespace {

bool IsDigits(std::string const& text, size_t count) {
  if (text.size() != count) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

void RequireValidMoment(DateTime::Moment const& moment) {
  Require(DateTime::CheckBSDFormat(moment.dateBSD) && DateTime::CheckBSDTimeFormat(moment.timeBSD));
  Require(DateTime::CheckStringFormat(moment.dateString) && IsDigits(moment.timeString, 6));
  Require(IsDigits(moment.milliSecond, 3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  constexpr size_t Head = 3 + 3 + 1 + 8;
  if (size < Head) return 0;
  Bytes const date(data, data + 3);
  Bytes const time(data + 3, data + 6);
  int const shift = static_cast<int>(data[6] % 3) - 1;
  long long nanoseconds = 0;
  std::memcpy(&nanoseconds, data + 7, sizeof nanoseconds);
  std::string const text = FuzzSupport::Text(data + Head, size - Head);

  if (DateTime::CheckBSDFormat(date)) {
    int const yy = DateTime::ConvertByteToInt(date[0]), mm = DateTime::ConvertByteToInt(date[1]),
              dd = DateTime::ConvertByteToInt(date[2]);
    Require(DateTime::GenerateBsdDate(yy, mm, dd) == date);
    Require(DateTime::CheckStringFormat(DateTime::GenerateStringDate(yy, mm, dd)));
    if (DateTime::CheckBSDTimeFormat(time)) {
      std::optional<DateTime::UtcMoment> const utc = DateTime::LocalToUtc(date, time);
      if (utc) Require(DateTime::CheckBSDFormat(utc->date) && DateTime::CheckBSDTimeFormat(utc->time));
    }
  }
  if (DateTime::CheckStringFormat(text)) {
    int const yy = DateTime::ConvertCharToInt(text[0], text[1]),
              mm = DateTime::ConvertCharToInt(text[2], text[3]),
              dd = DateTime::ConvertCharToInt(text[4], text[5]);
    Require(DateTime::GenerateStringDate(yy, mm, dd) == text);
    Require(DateTime::CheckBSDFormat(*DateTime::GenerateBsdDate(yy, mm, dd)));
  }

  // Any instant the clock could give (within its range, which a whole second below its
  // lowest instant would leave), moved by a day either way.
  nanoseconds %= 1LL << 62;
  auto const now = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(nanoseconds)));
  if (std::optional<DateTime::Moment> const moment = DateTime::MomentOf(now, shift))
    RequireValidMoment(*moment);
  Bytes const offset = DateTime::UtcOffsetOf(now);
  Require(offset.size() == 3 && offset[0] <= 1 && DateTime::IsBcdByte(offset[1]) &&
          DateTime::IsBcdByte(offset[2]));

  // A date moved by the C library's folding of out-of-range fields.
  std::tm local{};
  local.tm_year = static_cast<signed char>(data[0]) + 100;
  local.tm_mon = static_cast<signed char>(data[1]);
  local.tm_mday = static_cast<signed char>(data[2]);
  DateTime::generate_date(local);

  int const y1 = data[0] % 100, m1 = data[1] % 100, d1 = data[2] % 100;
  int const y2 = data[3] % 100, m2 = data[4] % 100, d2 = data[5] % 100;
  DateTime::Order const forth = DateTime::CompareDate(y1, m1, d1, y2, m2, d2);
  DateTime::Order const back = DateTime::CompareDate(y2, m2, d2, y1, m1, d1);
  Require((forth == DateTime::Order::Equal) == (back == DateTime::Order::Equal));
  Require((forth == DateTime::Order::Earlier) == (back == DateTime::Order::Later));
  return 0;
}
