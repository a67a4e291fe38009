#include "kernel/runtime/argumenttypes.h"

#include <utility>

namespace Corvantis::Framework::Kernel {

namespace {

constexpr std::pair<std::string_view, Types> g_Types[] = {
    {"string", Types::String},         {"int", Types::Int}, {"byte", Types::Byte}, {"bool", Types::Bool},
    {"timestamp_t", Types::TimeStamp}, {"", Types::None},
};

// Built when the library is loaded and never released, so it outlives every descriptor.
IVariant* const vemptystr = new Variant("");

}  // namespace

Types RecognizeArgumentType(std::string_view name) {
  for (auto const& [text, type] : g_Types)
    if (text == name) return type;
  return Types::Other;
}

IVariant* Variant_EmptyString() {
  vemptystr->AddRef();
  return vemptystr;
}

}  // namespace Corvantis::Framework::Kernel
