/*
 * Builds three shapes of Kernel message: bare, failure report and carrier. Each builder hands its
 * caller one counted reference: straight from new, through an added reference, or by detaching a
 * smart pointer.
 */
#include "kernel/kernelprotocol.h"

#include "kernel/message.h"
#include "kernel/messagewrapper.h"
#include "kernel/variant.h"

namespace Corvantis::Framework::Kernel {

using namespace Protocol::G1;

IMessage* MakeKernelEvent(int code) {
  return new Message(code, ProtocolGeneration);
}

IMessage* MakeModuleFailedOnEvent(unsigned int failedCode, std::string const& kind, std::string const& text) {
  namespace Args = Arguments::ModuleFailedOnEvent;
  MessageWrapper report(Codes::ModuleFailedOnEvent, ProtocolGeneration, Args::Count);
  report.SetArgument_int(Args::EventKind, static_cast<int>(failedCode));
  report.SetArgument_string(Args::ExceptionKind, kind);
  report.SetArgument_string(Args::ExceptionMessage, text);
  IMessage* message = report.GetMessage();
  message->AddRef();
  return message;
}

IMessage* MakeCarrierMessage(int code, IMessage* carried, char const* target) {
  SmartPointer<IMessage> message;
  // The smart pointer owns the message until Detach, so an exception from a later setter releases
  // it. carried must not be null: its priority and source are read below.
  message.Attach(new Message(code, ProtocolGeneration, 1));
  SmartPointer<IVariant> value;
  value.Attach(new Variant(static_cast<IExportable*>(carried)));
  message->SetArgumentTo(0, value);
  message->SetPriority(carried->GetPriority());
  message->SetSourceId(carried->GetSourceId());
  message->SetTargetId(target);
  return message.Detach();
}

}  // namespace Corvantis::Framework::Kernel
