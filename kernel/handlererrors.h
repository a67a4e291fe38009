#pragma once

// The codes that a declarative handler reports in the Kernel message HandlerError.

#include <cstdint>

namespace Corvantis::Framework::Kernel::Protocol::G1 {

enum class HandlerErrors : int32_t {
  UnknownMessage = 1,         // no description of the message, or not of that generation
  BadGeneration = 2,          // a generation of 0 or below where one is required
  UnknownArgument = 3,        // the generation has no argument of that name
  VariableNotSet = 8,         // a variable named by SetTo or Store cannot be set
  IsSetWithoutFlag = 9,       // an IsSet section names no flag
  IsNotSetWithoutFlag = 10,   // an IsNotSet section names no flag
  ArgumentNotRead = 11,       // a message argument cannot be read
  BadRegularExpression = 13,  // a regular expression cannot be used
  ArgumentTypeMismatch = 14,  // an argument is given a value of a type it does not take
  TargetNotFound = 15,        // no such target object, or a forwarded value is no message
  NothingToSet = 16,          // a Set section has nothing to set
  NegativePause = 17,         // the pause before sending is negative
};

}  // namespace Corvantis::Framework::Kernel::Protocol::G1
