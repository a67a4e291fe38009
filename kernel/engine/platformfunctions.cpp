// The built-ins of handler expressions that tell about the platform and read the clock:
// IfWin32, ToCygdrive, GetNow and CheckDistance (Platform, which the tester's scripts share,
// lies in kernel/expressions/).

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/datetimeutils.h"
#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/statemachine.h"

namespace Corvantis::Framework::Kernel {

int StateMachine::EvalIfWin32(std::string const& args, char const* protocol, int generation,
                              Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.size() != 2) {
    *result = "";
    return 0;
  }
  // This is never the Windows build: the second alternative always holds.
  *result = items[1];
  return TryEvalVariable(result, protocol, generation);
}

int StateMachine::EvalToCygdrive(std::string const& args, char const* protocol, int generation,
                                 Variant* result) {
  SmartPointer<Variant> value = Adopt(SelectString(args, protocol, generation));
  if (!value) return 1;
  std::string path = Utils::ReplaceAll(value->ConvertTo<std::string>(), ":", "");
  path = Utils::ReplaceAll(path, "\\", "/");
  *result = "/cygdrive/" + path;
  return 0;
}

int StateMachine::EvalGetNow(std::string const& args, char const*, int, Variant* result) const {
  auto const now = std::chrono::system_clock::now();
  if (args.empty())
    *result = now;
  else
    *result = TimePointToString(now, args.c_str());
  return 0;
}

int StateMachine::EvalCheckDistance(std::string const& args, char const* protocol, int generation,
                                    Variant* result) {
  if (args.empty()) {
    *result = false;
    return 0;
  }
  // The clock is read before the arguments, which may take their time.
  int64_t const now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.size() != 2) return 0;
  SmartPointer<Variant> instant = Adopt(SelectString(items[0], protocol, generation));
  if (!instant) return 1;
  SmartPointer<Variant> seconds = Adopt(SelectString(items[1], protocol, generation));
  if (!seconds) return 1;

  int64_t const start = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            instant->ConvertTo<std::chrono::system_clock::time_point>().time_since_epoch())
                            .count();
  // At most (2^32 - 1) * 10^9 ns, which fits in 63 bits; only the sum can overflow, and a
  // limit past the end of the clock's range is never reached.
  int64_t const span = static_cast<int64_t>(static_cast<uint32_t>(seconds->ConvertTo<int>())) * 1000000000;
  int64_t const limit = start > INT64_MAX - span ? INT64_MAX : start + span;
  *result = now <= limit;
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
