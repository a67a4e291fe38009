#pragma once

// The class byte of a declarative handler and the member it selects.

#include <cstdint>
#include <string>

namespace Corvantis::Framework::Kernel {

namespace HandlerClassBits {
inline constexpr uint8_t Normal = 1;  // reset the local variables first; clear: Fast
inline constexpr uint8_t Verify = 2;
inline constexpr uint8_t Send = 4;
inline constexpr uint8_t Raise = 8;
inline constexpr uint8_t Store = 16;
inline constexpr uint8_t Set = 32;
inline constexpr uint8_t NoSection = 64;
inline constexpr uint8_t Event = 128;  // update the local variable "event" first
}  // namespace HandlerClassBits

// The classes that the loader gives the transitions it makes around reply stages.
inline constexpr uint8_t ShiftHandlerClass = 255;
inline constexpr uint8_t ReplyHandlerClass = 254;

enum class HandlerMemberKind : uint8_t { Phases, Match, Shift };

struct HandlerSelection {
  HandlerMemberKind kind;
  uint8_t phases;  // for Phases: the canonical class byte of the member
};

// At most one of Verify, Send and Raise, at least one section, no bit 6, and the E bit on
// Fast handlers only, except that a normal Verify handler ignores it. Everything else is
// the reply-stage matcher, and 255 the Shift member, which does nothing.
constexpr HandlerSelection SelectHandler(uint8_t handlerClass) {
  using namespace HandlerClassBits;
  if (handlerClass == ShiftHandlerClass) return {HandlerMemberKind::Shift, 0};
  HandlerSelection const match{HandlerMemberKind::Match, 0};
  if (handlerClass & NoSection) return match;
  uint8_t const actions = handlerClass & (Verify | Send | Raise);
  if (actions & (actions - 1)) return match;
  if (!(handlerClass & (Verify | Send | Raise | Store | Set))) return match;
  if ((handlerClass & Event) && (handlerClass & Normal)) {
    if (!(handlerClass & Verify)) return match;
    handlerClass = static_cast<uint8_t>(handlerClass & ~Event);
  }
  return {HandlerMemberKind::Phases, handlerClass};
}

// The member's name, as "FastSendStoreHandlerE" or "MatchMessageHandler".
std::string HandlerMemberName(uint8_t handlerClass);

}  // namespace Corvantis::Framework::Kernel
