#include "kernel/messages/kernelprotocol.h"

#include "kernel/core/variant.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagewrapper.h"

namespace Corvantis::Framework::Kernel {

using namespace Protocol::G1;

namespace {
// The built message with one reference for the caller; the class keeps its own, which it
// drops when it goes.
IMessage* Handed(MessageWrapper const& built) {
  IMessage* message = built;
  message->AddRef();
  return message;
}
}  // namespace

IMessage* MakeKernelEvent(int code) {
  return new Message(code, ProtocolGeneration);
}

IMessage* MakeModuleFailedOnEvent(unsigned int failedCode, std::string const& kind, std::string const& text) {
  Protocol::G1::ModuleFailedOnEvent report;
  report.SetEventKind(static_cast<int>(failedCode));
  report.SetExceptionKind(kind);
  report.SetExceptionMessage(text);
  return Handed(report);
}

IMessage* MakeCarrierMessage(int code, IMessage* carried, char const* target) {
  // InterceptedMessage and OverHearedMessage have the same one argument, Message: build
  // either through the reading form of one of them.
  MessageWrapper built(static_cast<unsigned int>(code), ProtocolGeneration, 1);
  Protocol::G1::OverHearedMessage carrier(built);
  carrier.SetMessage(carried);
  IMessage* message = built;
  message->SetPriority(carried->GetPriority());
  message->SetSourceId(carried->GetSourceId());
  message->SetTargetId(target);
  return Handed(built);
}

}  // namespace Corvantis::Framework::Kernel
