/*
 * Turns text requests into bytes on one stream, with lineStarted telling whether the current line
 * has had its indentation. Write and WriteLine settle the indentation before their text, and all
 * of these bytes go through Put. Failures of writes and flushes gather in firstFailure, which Open
 * resets and Close hands out, so the writing calls themselves report nothing.
 */
#include "modules/io/textwriter.h"

#include <cerrno>
#include <limits>

namespace Corvantis::Framework::Kernel::System::Io {

namespace {

// The share flag that the module passes with every open; the platform ignores it.
constexpr int ShareFlag = 0x20;

}  // namespace

int TextWriter::Open(FilePlatformApi& api, std::string const& path, bool append) {
  Close(api);
  if (!IsUsablePath(path)) return EINVAL;
  errno = 0;
  FILE* opened = api._fsopen(path.c_str(), append ? "at" : "wt", ShareFlag);
  if (!opened) return LastFailure();
  file = opened;
  indentation = 0;
  lineStarted = false;
  firstFailure = 0;
  return 0;
}

void TextWriter::Write(FilePlatformApi& api, std::string const& text) {
  WritePendingIndentation(api);
  Put(api, text.data(), text.size());
}

void TextWriter::WriteLine(FilePlatformApi& api, std::string const& text) {
  WritePendingIndentation(api);
  line.assign(text);
  line.push_back('\n');
  Put(api, line.data(), line.size());
  Flush(api);
  lineStarted = false;
}

void TextWriter::NewLine(FilePlatformApi& api) {
  Put(api, "\n", 1);
  Flush(api);
  lineStarted = false;
}

int TextWriter::IncreaseIndentation(int value) {
  // Subtracting from the maximum keeps the sum from overflowing: at indentation 2147483647 the
  // room left is 0, so an increase of 1 is refused.
  if (value <= 0 || value > std::numeric_limits<int>::max() - indentation) return NotPositive;
  indentation += value;
  return 0;
}

int TextWriter::DecreaseIndentation(int value) {
  if (value <= 0) return NotPositive;
  if (value > indentation) return BelowZero;
  indentation -= value;
  return 0;
}

int TextWriter::Close(FilePlatformApi& api) {
  if (!file) return 0;
  FILE* closing = file;
  file = nullptr;
  errno = 0;
  if (api.fclose(closing) != 0) Keep(LastFailure());
  int const failure = firstFailure;
  firstFailure = 0;
  return failure;
}

void TextWriter::WritePendingIndentation(FilePlatformApi& api) {
  if (lineStarted) return;
  // Set even at indentation 0, so that an increase in mid-line waits: Write "x", increase by 4,
  // WriteLine "y" gives "xy", and the next line gets the four blanks.
  lineStarted = true;
  if (indentation == 0) return;
  if (blanks.size() < static_cast<std::size_t>(indentation)) blanks.assign(indentation, ' ');
  Put(api, blanks.data(), static_cast<std::size_t>(indentation));
}

void TextWriter::Put(FilePlatformApi& api, char const* data, std::size_t size) {
  if (file) Keep(WriteAll(api, data, size, file));
}

void TextWriter::Flush(FilePlatformApi& api) {
  if (!file) return;
  errno = 0;
  if (api.fflush(file) != 0) Keep(LastFailure());
}

void TextWriter::Keep(int failure) {
  if (firstFailure == 0) firstFailure = failure;
}

}  // namespace Corvantis::Framework::Kernel::System::Io
