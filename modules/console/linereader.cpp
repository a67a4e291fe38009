/*
 * Cuts the next line out of the bytes ReadLine has collected, treating "\r\n" as one end even when
 * it is split: after "a\r" the flag stays set until more bytes come, and a leading "\n" is then
 * dropped.
 */
#include "modules/console/linereader.h"

namespace Corvantis::Framework::Kernel::Console {

bool LineReader::TakeLine(std::string& line) {
  if (pendingLineFeed && !pending.empty()) {
    if (pending.front() == '\n') pending.erase(0, 1);
    pendingLineFeed = false;
  }
  std::size_t const end = pending.find_first_of("\r\n");
  if (end == std::string::npos) {
    line += pending;
    pending.clear();
    return false;
  }
  line.append(pending, 0, end);
  std::size_t next = end + 1;
  if (pending[end] == '\r') {
    if (next == pending.size())
      pendingLineFeed = true;
    else if (pending[next] == '\n')
      ++next;
  }
  pending.erase(0, next);
  return true;
}

}  // namespace Corvantis::Framework::Kernel::Console
