/*
 * Drives the interceptor through its states Idle, WaitApiCall, WaitApiCallAnswer and End, with one
 * handler for each table row that LoadHandlers sets up. An Intercepted message records the name of
 * the call that now waits inside the CApiHandler. The matching answer passes through TakeAnswer,
 * which checks that name, stores the result in the handler and then releases the caller, so the
 * result must be in place before Unlock. A time-out, an uninstall or a stop releases the caller
 * too. Self tests run on a pool thread and share the peer address and the stopping flag with these
 * handlers.
 */
#include "modules/commonapiinterceptor/machine.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "Corvantis.Framework.Kernel.h"
#include "kernel/unit/unitexports.h"

namespace Corvantis::Framework::Kernel::CommonApi::Interceptor {

namespace {

namespace Codes = G1::Codes;
namespace TesterG1 = Tester::Protocol::G1;
using Tester::Protocol::G1::InterceptorErrors;
using namespace InterceptorStates;

// Ends in a colon and a space because TimeOutHandler appends the pending function's name, as in
// "... function : ReadFile".
constexpr char TimeOutText[] = "Timeout waiting for a response of intercepted function : ";
constexpr char NotLoadedText[] = "Could not load module";
constexpr char NoEndpointText[] = "No api endpoint found";
constexpr char UnsupportedGenerationText[] = "Unsupported generation of ReadFileInterceptedAnswer";
constexpr char SelfTestRunningText[] = "Calling TestInterceptedFunc while an earlier self test is running";

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Flushes after each line, so that the text shows at once even when standard output is a pipe or a
// file and would be buffered.
void Line(char const* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int Truth(bool value) {
  return value ? 1 : 0;
}

// A module name is a unit name: one file in the system root, never a path.
bool IsPlainModuleName(std::string const& name) {
  // The search covers the whole name, so "a..b" is refused just as "..\a" is.
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

}  // namespace

Machine::Machine(IKernelApi* api) : Interceptor(UnitName, api, CommonApi::ApiId) {}

Machine::~Machine() {
  if (SmartPointer<CApiHandler> handler = GetHandler()) handler->Detach();
  // Joined here and not left to the pool's own destructor: selfTests is declared before peerLock,
  // peer and stopping, so those are destroyed first, and a self test still running would then read
  // dead members.
  selfTests.Stop();
}

bool Machine::ProcessMessage(IMessage* message) {
  bool const finished = Interceptor::ProcessMessage(message);
  // Set after the base call has returned, so HasEnded cannot turn true while the last message is
  // still being handled.
  if (finished) ended.store(true);
  return finished;
}

void Machine::OnConnected() {
  Interceptor::OnConnected();
  BindToSelf(tester);
  BindToSelf(own);
  // The old handler has to be closed while GetHandler still returns it; after SetHandler the
  // machine can no longer reach it.
  if (SmartPointer<CApiHandler> previous = GetHandler()) previous->Close();
  // The handler gets plain pointers to the machine's two senders, which were bound above and live
  // only as long as the machine.
  SetHandler(new CApiHandler(&tester, &own));
}

// Each row gives the state it applies in, the state that follows, the message code and the
// handler. The answers are listed for WaitApiCallAnswer alone, so one that comes while no call is
// pending does not reach its answer handler.
void Machine::LoadHandlers() {
  AddEventHandler(Idle, WaitApiCall, TesterG1::Codes::InterceptorInstalled,
                  &Machine::Adapt<&Machine::InterceptorInstalledHandler>);
  AddEventHandler(WaitApiCall, Idle, TesterG1::Codes::InterceptorUninstalled,
                  &Machine::Adapt<&Machine::InterceptorUninstalledHandler>);
  AddEventHandler(WaitApiCall, WaitApiCallAnswer, TesterG1::Codes::Intercepted,
                  &Machine::Adapt<&Machine::InterceptedHandler>);
  AddEventHandler(WaitApiCall, WaitApiCall, Codes::EnableLeaksControl,
                  &Machine::Adapt<&Machine::EnableLeaksControlHandler>);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Kernel::Protocol::G1::Codes::TimeOut,
                  &Machine::Adapt<&Machine::TimeOutHandler>);
  for (char const* from : {WaitApiCall, WaitApiCallAnswer, Idle})
    AddEventHandler(from, End, Kernel::Protocol::G1::Codes::Stop, &Machine::Adapt<&Machine::StopHandler>);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::GetLastErrorInterceptedAnswer,
                  &Machine::Adapt<&Machine::GetLastErrorAnswer>);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::CloseHandleInterceptedAnswer,
                  &Machine::Adapt<&Machine::CloseHandleAnswer>);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::WaitForMultipleObjectsInterceptedAnswer,
                  &Machine::Adapt<&Machine::WaitForMultipleObjectsAnswer>);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::CreatePipeInterceptedAnswer,
                  &Machine::Adapt<&Machine::CreatePipeAnswer>);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::PeekNamedPipeInterceptedAnswer,
                  &Machine::Adapt<&Machine::PeekNamedPipeAnswer>);
  // Registered without Adapt because this handler needs the raw message: it picks the answer type
  // by generation.
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::ReadFileInterceptedAnswer, &Machine::ReadFileAnswer);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::CreateEventInterceptedAnswer,
                  &Machine::Adapt<&Machine::CreateEventAnswer>);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::SetEventInterceptedAnswer,
                  &Machine::Adapt<&Machine::SetEventAnswer>);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::ResetEventInterceptedAnswer,
                  &Machine::Adapt<&Machine::ResetEventAnswer>);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::WaitForSingleObjectInterceptedAnswer,
                  &Machine::Adapt<&Machine::WaitForSingleObjectAnswer>);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, Codes::WriteFileInterceptedAnswer,
                  &Machine::Adapt<&Machine::WriteFileAnswer>);
  AddEventHandler(WaitApiCallAnswer, Idle, TesterG1::Codes::InterceptorUninstalled,
                  &Machine::Adapt<&Machine::InterceptorUninstalledHandler>);
  // The state stays WaitApiCall, since the self test's own calls come back as Intercepted messages
  // and must find the machine ready for them.
  AddEventHandler(WaitApiCall, WaitApiCall, Codes::TestInterceptedFunc,
                  &Machine::Adapt<&Machine::TestInterceptedFuncHandler>);
  AddEventHandler(WaitApiCall, WaitApiCall, Codes::CreateHandle,
                  &Machine::Adapt<&Machine::CreateHandleHandler>);
  AddEventHandler(WaitApiCall, WaitApiCall, 0, &Machine::UnknownMessageHandler);
}

// Returns a copy, because a self test reads the address on its thread while the receiver thread
// may replace it; a reference would be used after the lock is gone.
std::string Machine::Peer() const {
  MutexLock guard(peerLock);
  return peer;
}

void Machine::SetPeer(std::string const& address) {
  MutexLock guard(peerLock);
  peer = address;
}

// -- installation and the life of a call --

void Machine::InterceptorInstalledHandler(TesterG1::InterceptorInstalled const& message) {
  // The address is kept twice: the machine's copy serves the self test reports, the handler's copy
  // the time-out report. EnableLeaksControlHandler later changes only the machine's copy.
  SetPeer(message.GetSourceId());
  if (SmartPointer<CApiHandler> handler = GetHandler()) handler->SetPeerId(message.GetSourceId());
}

void Machine::InterceptorUninstalledHandler() {
  // This handler is also reached with a call still pending, so the caller is released before the
  // leak report and the restoring of the libraries.
  Unlock();
  Deinit();
}

void Machine::InterceptedHandler(TesterG1::Intercepted const& message) {
  // Not cleared when the call ends, so the name has a meaning only in WaitApiCallAnswer.
  pendingMethod = message.GetMethodName();
}

void Machine::TimeOutHandler() {
  SmartPointer<CApiHandler> handler = GetHandler();
  if (!handler) return;
  // The report goes first, so that the peer hears of the time-out before anything the
  // released caller does next.
  tester.SendInterceptorFailed(handler->GetPeerId().c_str(), InterceptorErrors::AnswerTimedOut,
                               TimeOutText + pendingMethod);
  // The failure value is stored before the release, as the caller goes on with whatever result is
  // there. The handler is unlocked directly, without the pauses of Machine::Unlock.
  handler->FailPendingCall();
  handler->Unlock(false);
}

void Machine::StopHandler() {
  // Set before Close, so that a self test whose call is cut short already sees the flag and Report
  // sends no result for it.
  stopping.store(true);
  // From now on a call returns at once, so that no self test can wait for an answer that
  // nothing will give any more, and the pool below can join it.
  if (SmartPointer<CApiHandler> handler = GetHandler()) handler->Close();
  Unlock();
  Deinit();
  selfTests.Stop();
}

void Machine::Unlock() {
  // The pauses run on the receiver thread, so no other message is handled meanwhile. With the 10
  // ms of TakeAnswer, one answer takes at least 10 + 40 + 100 = 150 ms.
  Line("Unlock");
  std::this_thread::yield();
  Pause(40);
  if (SmartPointer<CApiHandler> handler = GetHandler()) handler->Unlock(false);
  std::this_thread::yield();
  Pause(100);
  Line("Unlocked");
}

void Machine::Deinit() {
  SmartPointer<CApiHandler> handler = GetHandler();
  if (handler) handler->CheckMemoryLeaks();
  for (auto const& [path, library] : controlledLibraries) {
    auto apiEndpoint = UnitExports::Find<UnitExports::ApiEndpointFunction>(library, UnitExports::ApiEndpoint);
    if (!apiEndpoint) continue;
    // Passing null makes the library drop the interceptor's handler and go back to its own object.
    // The call returns the object it held until now, and that reference is released here.
    IExportable* previous = apiEndpoint(CommonApi::ApiId, nullptr);
    if (previous) previous->Release();
  }
  // An uninstall followed by a stop runs Deinit twice; the empty map leaves the second run nothing
  // to restore. It also lets a module be named again after a new installation.
  controlledLibraries.clear();
}

// -- answers --

template <class Apply>
void Machine::TakeAnswer(MessageWrapper const& answer, char const* expected, Apply&& apply) {
  std::this_thread::yield();
  Pause(10);
  SmartPointer<CApiHandler> handler = GetHandler();
  if (!handler) return;
  // Compares the text exactly. If ReadFile is pending and a CloseHandle answer arrives, the call
  // fails and is released below; the table has left WaitApiCallAnswer by then, so a correct answer
  // sent later cannot rescue it.
  if (pendingMethod != expected) {
    tester.SendInterceptorFailed(answer.GetSourceId(), InterceptorErrors::WrongFunctionAnswered);
    handler->FailPendingCall();
  } else {
    // Runs before TakeAnswer returns and at most once, which is why the callers' lambdas may
    // capture locals by reference and move from them.
    apply(*handler);
  }
  Unlock();
}

void Machine::CloseHandleAnswer(G1::CloseHandleInterceptedAnswer const& answer) {
  bool const result = answer.GetResult();
  // The literal must equal the method name that the Intercepted message carries, or each such
  // answer is refused as one for the wrong function.
  TakeAnswer(answer, "CloseHandle", [&](CApiHandler& handler) { handler.SetResultCode(Truth(result)); });
}

void Machine::GetLastErrorAnswer(G1::GetLastErrorInterceptedAnswer const& answer) {
  int const code = answer.GetCode();
  TakeAnswer(answer, "GetLastError", [&](CApiHandler& handler) { handler.SetResultCode(code); });
}

void Machine::WaitForMultipleObjectsAnswer(G1::WaitForMultipleObjectsInterceptedAnswer const& answer) {
  int const result = answer.GetResult();
  // The wait code passes through as the number it is, unlike the yes-or-no answers, which Truth
  // turns into 1 or 0.
  TakeAnswer(answer, "WaitForMultipleObjects", [&](CApiHandler& handler) { handler.SetResultCode(result); });
}

void Machine::CreatePipeAnswer(G1::CreatePipeInterceptedAnswer const& answer) {
  bool const result = answer.GetResult();
  TakeAnswer(answer, "CreatePipe", [&](CApiHandler& handler) { handler.SetResultCode(Truth(result)); });
}

// Data up to BytesAvail bytes is what the pipe holds now; BytesAvail what it holds in all.
void Machine::PeekNamedPipeAnswer(G1::PeekNamedPipeInterceptedAnswer const& answer) {
  int const available = answer.GetBytesAvail();
  std::string const data = answer.GetData();
  bool const result = answer.GetResult();
  TakeAnswer(answer, "PeekNamedPipe", [&](CApiHandler& handler) {
    // With 10 bytes of data and 4 available, 4 are kept; with 3 bytes and 8 available, 3 are kept
    // and 8 is still reported. The sign is tested before the cast, since a negative count would
    // become a huge size_t and let all the data through.
    size_t const kept = available > 0 ? std::min<size_t>(data.size(), static_cast<size_t>(available)) : 0;
    handler.SetData(
        std::vector<unsigned char>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(kept)),
        static_cast<DWORD>(available));
    handler.SetResultCode(Truth(result));
  });
}

void Machine::ReadFileAnswer(IMessage* message) {
  int const generation = message->GetGeneration();
  if (generation == 1) {
    G1::ReadFileInterceptedAnswer const answer(message);
    std::string const data = answer.GetData();
    bool const result = answer.GetResult();
    TakeAnswer(answer, "ReadFile", [&](CApiHandler& handler) {
      handler.SetData(std::vector<unsigned char>(data.begin(), data.end()), 0);
      handler.SetResultCode(Truth(result));
    });
    return;
  }
  if (generation == 2) {
    Protocol::G2::ReadFileInterceptedAnswer const answer(message);
    ByteVector data = answer.GetData();
    bool const result = answer.GetResult();
    TakeAnswer(answer, "ReadFile", [&](CApiHandler& handler) {
      // Moving is possible because data is not const here; if another function is pending, the
      // lambda does not run and the data is dropped.
      handler.SetData(std::move(data), 0);
      handler.SetResultCode(Truth(result));
    });
    return;
  }
  // An answer that cannot be read still ends the call's wait, with the call's failure value.
  MessageWrapper const answer(message);
  // For a generation such as 3 the pending name is not checked: whichever call waits gets its
  // failure value. The sender receives this report first, then InterceptorFailed.
  Kernel::Protocol::G1::GenerationNotSupported report;
  report.SetEventKind(static_cast<int>(message->GetKind()));
  report.SetMessageGeneration(generation);
  SendMessage(answer.GetSourceId(), report.GetMessage());
  tester.SendInterceptorFailed(answer.GetSourceId(), InterceptorErrors::UnexpectedMessage,
                               UnsupportedGenerationText);
  if (SmartPointer<CApiHandler> handler = GetHandler()) handler->FailPendingCall();
  Unlock();
}

void Machine::CreateEventAnswer(G1::CreateEventInterceptedAnswer const& answer) {
  bool const allocate = answer.GetAllocHandle();
  std::string const requester = answer.GetSourceId();
  TakeAnswer(answer, "CreateEvent", [&](CApiHandler& handler) {
    // The handle is made inside the lambda, so an answer for the wrong function creates none that
    // could show up as a leak. Without allocation the caller gets a null handle.
    void* const event = allocate ? handler.CreateHandle(requester.c_str(), "CreateEvent Function") : nullptr;
    handler.SetResultCode(CApiHandler::FromHandle(event));
  });
}

void Machine::SetEventAnswer(G1::SetEventInterceptedAnswer const& answer) {
  bool const result = answer.GetResult();
  TakeAnswer(answer, "SetEvent", [&](CApiHandler& handler) { handler.SetResultCode(Truth(result)); });
}

void Machine::ResetEventAnswer(G1::ResetEventInterceptedAnswer const& answer) {
  bool const result = answer.GetResult();
  TakeAnswer(answer, "ResetEvent", [&](CApiHandler& handler) { handler.SetResultCode(Truth(result)); });
}

void Machine::WaitForSingleObjectAnswer(G1::WaitForSingleObjectInterceptedAnswer const& answer) {
  int const result = answer.GetResult();
  TakeAnswer(answer, "WaitForSingleObject", [&](CApiHandler& handler) { handler.SetResultCode(result); });
}

void Machine::WriteFileAnswer(G1::WriteFileInterceptedAnswer const& answer) {
  int const written = answer.GetBytesWritten();
  bool const result = answer.GetResult();
  TakeAnswer(answer, "WriteFile", [&](CApiHandler& handler) {
    // The second argument carries the count of bytes written; PeekNamedPipeAnswer uses the same
    // argument for the bytes available.
    handler.SetData({}, static_cast<DWORD>(written));
    handler.SetResultCode(Truth(result));
  });
}

// -- requests of the tester --

void Machine::CreateHandleHandler(G1::CreateHandle const& request) {
  std::this_thread::yield();
  Pause(10);
  SmartPointer<CApiHandler> handler = GetHandler();
  if (!handler) return;
  void* const handle = handler->CreateHandle(request.GetSourceId(), request.GetDebugInfo().c_str());
  // A pointer cannot travel in the answer, so the handle goes out as the integer that FromHandle
  // makes of it.
  own.SendCreateHandleAnswer(request.GetSourceId(), CApiHandler::FromHandle(handle));
}

void Machine::EnableLeaksControlHandler(G1::EnableLeaksControl const& request) {
  std::string const module = request.GetModule();
  char const* requester = request.GetSourceId();
  // A library by any other path would run its constructors in the test's process.
  if (!IsPlainModuleName(module)) {
    tester.SendInterceptorFailed(requester, InterceptorErrors::EndpointUnreachable, NotLoadedText);
    return;
  }
  std::string const path = GetSystemRoot() + "/" + module + ".so";
  // A repeated request ends here without a message. Installing twice would make the library hand
  // back the interceptor's handler as if it were the library's own object.
  if (controlledLibraries.count(path)) return;
  SetPeer(requester);
  void* library = dlopen(path.c_str(), RTLD_LAZY);
  if (!library) {
    tester.SendInterceptorFailed(requester, InterceptorErrors::EndpointUnreachable, NotLoadedText);
    return;
  }
  auto apiEndpoint = UnitExports::Find<UnitExports::ApiEndpointFunction>(library, UnitExports::ApiEndpoint);
  if (!apiEndpoint) {
    // Nothing of the library has been kept yet, so it can be unloaded; once it holds the handler
    // it must stay.
    dlclose(library);
    tester.SendInterceptorFailed(requester, InterceptorErrors::EndpointUnreachable, NoEndpointText);
    return;
  }
  SmartPointer<CApiHandler> handler = GetHandler();
  IExportable* previous = apiEndpoint(CommonApi::ApiId, static_cast<IExportable*>(handler.operator->()));
  // Null: the module serves no common platform object, and there is nothing to restore.
  if (!previous) return;
  // The library stays loaded: it holds the handler until Deinit gives it its own object back.
  controlledLibraries.emplace(path, library);
  // The library's own object need not be remembered, as Deinit restores it by passing null.
  previous->Release();
}

// The test must not run on this thread: its calls wait for answers that this very thread has to
// handle. The function is copied into the task, and the captured machine outlives it because
// StopHandler and the destructor join the pool.
void Machine::TestInterceptedFuncHandler(G1::TestInterceptedFunc const& request) {
  G1::InterceptedFunctions const function = request.GetFunc();
  if (!selfTests.RunAsync([this, function] { RunSelfTest(function); }))
    tester.SendInterceptorFailed(request.GetSourceId(), InterceptorErrors::UnexpectedMessage,
                                 SelfTestRunningText);
}

void Machine::UnknownMessageHandler(IMessage* message) {
  // Fails and releases no call, since the table lists this handler for WaitApiCall, where none is
  // pending.
  tester.SendInterceptorFailed(message->GetSourceId(), InterceptorErrors::UnexpectedMessage);
}

}  // namespace Corvantis::Framework::Kernel::CommonApi::Interceptor
