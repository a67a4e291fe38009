#pragma once

// The protocol that the tests of Receive and Verify sections talk in.
//
// Threading: constants and a free function without shared state.

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel::TalkTesting {

// Talk = 0x72. Go and Ask carry N (0); Reply carries Mode (0), N (1) and Text (2); the flags of Mode are
// numbered in key order: Fast 1, Loud 2, Slow 4.
inline constexpr char TalkProtocol[] = R"(<root>: Kernel/Protocols
Talk : 0x72
  Flags
    Mode
      1
        Fast
        Loud
        Slow
  Messages
    Go : 1
      1
        N : int
    Ask : 2
      1
        N : int
    Reply : 3
      1
        Mode : int
        N : int
        Text : string
    Ask2 : 4
      1
    Reply2 : 5
      1
    Noise : 6
      1
    Late : 7
      1
)";

namespace TalkCode {
inline constexpr unsigned int Go = 0x720001, Ask = 0x720002, Reply = 0x720003, Ask2 = 0x720004,
                              Reply2 = 0x720005, Noise = 0x720006, Late = 0x720007;
}  // namespace TalkCode

// A Reply from source with its three arguments.
inline SmartPointer<IMessage> NewReply(char const* source, int mode, int n, char const* text,
                                       int generation = 1) {
  SmartPointer<IMessage> message;
  message.Attach(new Message(static_cast<int>(TalkCode::Reply), generation, 3));
  Variant values[] = {Variant(mode), Variant(n), Variant(text)};
  for (unsigned int i = 0; i < 3; ++i) message->SetArgument(i, &values[i]);
  message->SetSourceId(source);
  return message;
}

}  // namespace Corvantis::Framework::Kernel::TalkTesting
