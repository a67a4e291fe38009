/*
 * Builds the console's header lines, progress bars and result marks as plain values, with the
 * filled cells as the one source for both a bar's length and its percentage.
 */
#include "modules/console/outputformats.h"

#include "kernel/core/datetimeutils.h"

namespace Corvantis::Framework::Kernel::Console {

std::string PrintTimeStamp(std::chrono::system_clock::time_point const& time) {
  return TimeStampText(time);
}

std::string HeaderLine(std::string const& tag, std::string const& message, bool showTimeStamp,
                       std::chrono::system_clock::time_point const& now) {
  std::string line = "[" + tag + "] " + message;
  if (showTimeStamp) {
    std::size_t length = line.size();
    // Only a line over 60 bytes breaks; one of exactly 60 gets no blanks and the stamp follows it
    // directly.
    if (length > Format::HeaderStampColumn) {
      line += Format::LineEnd;
      length = 0;
    }
    line.append(Format::HeaderStampColumn - length, ' ');
    line += PrintTimeStamp(now);
  }
  return line + Format::LineEnd;
}

int ProgressCells(int value, int maximum) {
  // value * 70 leaves 32 bits above 30678337.
  return static_cast<int>(static_cast<std::int64_t>(value) * Format::BarCells / maximum);
}

std::string ProgressBarLine(int value, int maximum, bool showValue, bool valueAbsolute) {
  int const cells = ProgressCells(value, maximum);
  std::string line(static_cast<std::size_t>(cells), Format::FilledCell);
  line.append(static_cast<std::size_t>(Format::BarCells - cells), Format::EmptyCell);
  if (showValue) {
    // The percentage is truncated twice: value 1 of 3 fills 70 / 3 = 23 cells, and 2300 / 70 gives
    // 32%.
    if (valueAbsolute)
      line += " " + std::to_string(value);
    else
      line += " " + std::to_string(cells * 100 / Format::BarCells) + "%";
  }
  return line + Format::LineEnd;
}

ResultMark MarkOf(int result) {
  switch (result) {
    case 1:
      return {"FAIL", 12};
    case 2:
      return {"WARN", 14};
    // Success, 0, lands here, as would any value the caller had not checked.
    default:
      return {" OK ", 10};
  }
}

}  // namespace Corvantis::Framework::Kernel::Console
