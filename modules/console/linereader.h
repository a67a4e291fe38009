#pragma once

// Lines of input read in chunks of up to 10 bytes. A chunk may come back short without the
// input having ended (a terminal gives a line once Enter is pressed, a pipe what it holds):
// only a line end or the end of the input ends a line, and a line that arrives with its end
// is answered without reading more. What a chunk holds past a line end is kept for the next
// line, so several lines that arrive together (a pipe fed "a\nb\nc\n") are all answered,
// and a carriage return and line feed count as one line end even when a chunk boundary
// falls between them.
//
// Threading: one reader belongs to one module object and is used on its receiver thread.

#include <cstdint>
#include <string>

namespace Corvantis::Framework::Kernel::Console {

class LineReader {
 public:
  static constexpr std::uint32_t ChunkSize = 10;

  // Appends the next line, without its line end, to line. read(buffer, size, count) reads up
  // to size bytes into buffer and stores their number in count; it returns false when the read
  // failed. The line ends at the first carriage return or line feed, or at the end of the
  // input (a read of 0 bytes). False when a read failed: what was read of the line is then
  // kept, and the next call starts with it.
  template <class Read>
  bool ReadLine(Read&& read, std::string& line) {
    std::string taken;
    if (TakeLine(taken)) {
      line += taken;
      return true;
    }
    for (;;) {
      char chunk[ChunkSize];
      std::uint32_t count = 0;
      if (!read(chunk, ChunkSize, count)) {
        pending = taken + pending;
        return false;
      }
      // A replacement object may claim more than it was asked for.
      if (count > ChunkSize) count = ChunkSize;
      if (count == 0) break;
      pending.append(chunk, count);
      if (TakeLine(taken)) break;
    }
    line += taken;
    return true;
  }

  // The bytes read and not yet answered.
  std::string const& Pending() const { return pending; }

 private:
  // Moves the bytes before the first line end of what is pending into line and drops the
  // end; true when there was one. Without one, everything pending moves into line.
  bool TakeLine(std::string& line);

  std::string pending;
  // The last line ended with a carriage return that was the last byte read: a line feed that
  // comes first in the next bytes belongs to that end.
  bool pendingLineFeed = false;
};

}  // namespace Corvantis::Framework::Kernel::Console
