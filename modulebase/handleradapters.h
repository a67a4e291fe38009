#pragma once

// What stands between a module base and a module's compiled handlers, written once. A module
// base calls a member of the module's Machine that takes the raw message; a handler wants
// the message's generated receive class. HandlerAdapters, a second base of Machine, makes
// that adapter from the handler alone, answers the failures the module answers, and binds
// the module's generated Implementation to the module. A module then writes only its own
// values:
//
//   class Machine : public NativeLibrary<Machine, ISystemObject, void (Machine::*)(IMessage*),
//                                        IProtocolEndPoint>,
//                   public HandlerAdapters<Machine, HexException> {
//     void LoadHandlers() override {
//       AddEventHandler("Idle", "Idle", G1::Codes::HexStringToVector,
//                       &Machine::Adapt<&Machine::HexStringToVectorHandler>);
//     }
//     void OnConnected() override {
//       NativeLibrary::OnConnected();
//       BindToSelf(implementation);
//     }
//     // Answers the request with the protocol's failure message; false lets it pass on.
//     bool AnswerFailure(HexException const& failure, IMessage* request);
//     void HexStringToVectorHandler(G1::HexStringToVector const& request);  // or no argument
//     G1::Implementation implementation;  // SendHexStringToVectorAnswer(request.GetSourceId(), ...)
//   };
//
// Threading: the adapters run where the module base calls its handlers, on the object's
// receiver thread; they keep no state.

#include <type_traits>

#include "kernel/messages/iprotocolendpoint.h"
#include "kernel/messages/message.h"
#include "kernel/protocolwrapper.h"

namespace Corvantis::Framework::Kernel {

namespace HandlerAdapterTraits {

// The receive class that a handler takes, or void for a handler without arguments.
template <class Handler>
struct Received;
template <class Machine, class Request>
struct Received<void (Machine::*)(Request const&)> {
  using Type = Request;
};
template <class Machine>
struct Received<void (Machine::*)()> {
  using Type = void;
};

}  // namespace HandlerAdapterTraits

// Machine: the module's class, derived from this one. Failure: the module's own exception,
// which its adapters answer through Machine::AnswerFailure; void when the module answers
// nothing in its adapters.
template <class Machine, class Failure = void>
class HandlerAdapters {
 protected:
  // The adapter of handler, a member of Machine taking a generated receive class by constant
  // reference (or nothing): wraps the message, calls the handler and lets the wrapper go. A
  // Failure thrown by the handler goes to Machine::AnswerFailure(failure, message); when that
  // returns false, or for any other exception, the exception passes to the module base, which
  // reports it to the sender.
  template <auto handler>
  void Adapt(IMessage* message) {
    if constexpr (std::is_void_v<Failure>) {
      Call<handler>(message);
    } else {
      try {
        Call<handler>(message);
      } catch (Failure const& failure) {
        if (!Self().AnswerFailure(failure, message)) throw;
      }
    }
  }

  // The adapter of handler that answers nothing: every exception passes to the module base.
  template <auto handler>
  void AdaptWithoutAnswer(IMessage* message) {
    Call<handler>(message);
  }

  // Binds a generated Implementation (or a Wrapper meant for the module itself) to the
  // module's own address, with the module as its sending end; call it from OnConnected,
  // once the module has its address.
  void BindToSelf(ProtocolWrapper& protocol) {
    protocol.SetModuleId(Self().GetUnicalId(), static_cast<IProtocolEndPoint*>(&Self()));
  }

 private:
  Machine& Self() { return static_cast<Machine&>(*this); }

  template <auto handler>
  void Call(IMessage* message) {
    using Request = typename HandlerAdapterTraits::Received<decltype(handler)>::Type;
    if constexpr (std::is_void_v<Request>) {
      (Self().*handler)();
    } else {
      Request const request(message);
      (Self().*handler)(request);
    }
  }
};

}  // namespace Corvantis::Framework::Kernel
