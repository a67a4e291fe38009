/*
 * Pins down the kernel protocol: its message numbers, the filter entry that stands for every
 * protocol, and the messages built by its helper functions. The tests build a message with a Make
 * function, adopt it in a smart pointer and read it back through the IMessage interface or a typed
 * wrapper. The carrier test also follows the reference count of the carried message from start to
 * end.
 */
#include "kernel/messages/kernelprotocol.h"

#include <gtest/gtest.h>

#include "kernel/messages/messagefilter.h"
#include "kernel/messages/messagewrapper.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

namespace G1 = Protocol::G1;

TEST(KernelProtocol, CodesAreTheMessageNumbers) {
  // The numbers are written out as literals, so renumbering a code in the protocol header fails
  // here.
  struct Case {
    int code;
    int number;
  } const cases[] = {{G1::Codes::TimeOut, 1},
                     {G1::Codes::ModuleFailedOnEvent, 2},
                     {G1::Codes::Start, 3},
                     {G1::Codes::Stop, 4},
                     {G1::Codes::StateChanged, 5},
                     {G1::Codes::UnexpectedBehaviour, 7},
                     {G1::Codes::InterceptedMessage, 8},
                     {G1::Codes::OverHearedMessage, 9},
                     {G1::Codes::CreateInstanceIntercepted, 14},
                     {G1::Codes::CreateInstanceAllowed, 15},
                     {G1::Codes::GenerationNotSupported, 16},
                     {G1::Codes::HandlerError, 18},
                     {G1::Codes::Activate, 21},
                     {G1::Codes::ActivateAnswer, 22}};
  for (auto const& c : cases) EXPECT_EQ(c.code, c.number);
  EXPECT_EQ(G1::ModuleId, 0);
  EXPECT_EQ(G1::DefaultId, 0);
  EXPECT_EQ(G1::ProtocolGeneration, 1);
}

TEST(KernelProtocol, DefaultEntryInNonExclusiveFilterAcceptsEveryProtocol) {
  auto filter = Testing::NewFilter({G1::DefaultId});
  // Stop is 4, whose protocol code is 0, so the entry matches it directly. 0x50001 belongs to
  // 0x50000 and 0x20A0003 to 0x20A0000; neither is in the set, and they pass just because a plain
  // filter holds 0.
  for (int code : {G1::Codes::Stop, 0x50001, 0x20A0003}) EXPECT_TRUE(filter->Check(code)) << code;
}

TEST(KernelProtocol, KernelEventHasNoArgumentsAndGenerationOne) {
  SmartPointer<IMessage> stop;
  stop.Attach(MakeKernelEvent(G1::Codes::Stop));
  EXPECT_EQ(stop->GetKind(), 4u);
  EXPECT_EQ(stop->GetGeneration(), 1);
  EXPECT_EQ(stop->GetPriority(), 0);
  EXPECT_EQ(stop->GetArgumentsCount(), 0u);
  EXPECT_STREQ(stop->GetSourceId(), "");
  EXPECT_STREQ(stop->GetTargetId(), "");
}

TEST(KernelProtocol, ModuleFailedOnEventArguments) {
  SmartPointer<IMessage> report;
  report.Attach(
      MakeModuleFailedOnEvent(0x30007, "Unknown [RT]", "Unhandled C++ exception on process message"));
  EXPECT_EQ(report->GetKind(), 2u);
  EXPECT_EQ(report->GetGeneration(), 1);
  EXPECT_EQ(report->GetArgumentsCount(), 3u);
  // Reading through the typed class checks that writer and reader agree on the slot of each
  // argument.
  G1::ModuleFailedOnEvent read(report);
  EXPECT_EQ(read.GetEventKind(), 0x30007);
  EXPECT_EQ(read.GetExceptionKind(), "Unknown [RT]");
  EXPECT_EQ(read.GetExceptionMessage(), "Unhandled C++ exception on process message");
}

TEST(KernelProtocol, CarrierHoldsTheSameMessageWithItsHeader) {
  auto carried = Testing::NewMessage(0x30001, 7, "src");
  carried->SetTargetId("dst");
  // Taken before the carrier exists, as the base for both later counts.
  int32_t const before = Testing::RefCount(carried);
  SmartPointer<IMessage> carrier;
  carrier.Attach(MakeCarrierMessage(G1::Codes::OverHearedMessage, carried, "obs"));
  EXPECT_EQ(Testing::RefCount(carried), before + 1);
  EXPECT_EQ(carrier->GetKind(), 9u);
  EXPECT_EQ(carrier->GetPriority(), 7);
  // Priority and source come from the carried message, while the target is the one given to the
  // carrier.
  EXPECT_STREQ(carrier->GetSourceId(), "src");
  EXPECT_STREQ(carrier->GetTargetId(), "obs");
  SmartPointer<IMessage> back;
  // The wrapper is a temporary, but the message it returns brings a reference of its own, which
  // Attach adopts.
  back.Attach(G1::OverHearedMessage(carrier).GetMessage());
  EXPECT_EQ(static_cast<IMessage*>(back), static_cast<IMessage*>(carried));
  EXPECT_STREQ(back->GetTargetId(), "dst");
  // Both holders must let go before the last check: the carrier's argument and back each own one
  // reference.
  carrier.Release();
  back.Release();
  EXPECT_EQ(Testing::RefCount(carried), before);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
