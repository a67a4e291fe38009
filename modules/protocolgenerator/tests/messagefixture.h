#pragma once

// The description that the message, client and server section tests write from: a message
// without arguments (Close), one with every kind of default and an alias (Copy, also in
// generation 2), an answer with a priority and a variant (CopyAnswer) and one whose
// arguments are a flag set and a structure (Stat).

namespace Corvantis::Framework::Kernel::ProtocolGenerator::Testing {

inline constexpr char MessagesDescription[] = R"(<root>: Kernel\Protocols
Demo : 9
  Enumerations
    Colors
      1
        Green
  Flags
    Access
      1
        Read
  Structures
    Point
      1
        X : int
  Messages
    Close : 3
      1
    Copy : 1
      | Copies a file
      1
        Data : vector<byte>
          Default : {1, 2, 255}
        Mode : Colors
          Default : Colors.Green
        Name : string
          | the name, in full
          Default : A.b
        Same : ""
          Alias : Name
        When : timestamp_t
          Default : Now
      2
        Path : string
    CopyAnswer : 2
      Priority : 4
      1
        Result : bool
          Default : True
        Value : variant
    Stat : 4
      1
        Rights : Access
        Where : Point
          | the place, exactly
)";

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator::Testing
