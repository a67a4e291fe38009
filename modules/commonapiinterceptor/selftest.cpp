// The self tests of the common-API interceptor: on request (TestInterceptedFunc) the
// interceptor calls one operation of its own handler on a pool thread, exactly as a module
// under test would, and reports the outcome to its peer as CompletedTest.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "modules/commonapiinterceptor/machine.h"

namespace Corvantis::Framework::Kernel::CommonApi::Interceptor {

namespace {

using Function = G1::InterceptedFunctions;
using Tester::Protocol::G1::InterceptorErrors;

constexpr DWORD BufferSize = 255;

std::string TextOf(char const* buffer) {
  return std::string(buffer, strnlen(buffer, BufferSize));
}

// The value of a handle as a CompletedTest result.
int Value(void* handle) {
  return CApiHandler::FromHandle(handle);
}

}  // namespace

void Machine::Report(StringList const& parameters, int result, bool last) {
  if (last) selfTests.Finish();
  if (stopping.load()) return;
  own.SendCompletedTest(Peer().c_str(), parameters, result);
}

void Machine::RunSelfTest(Function function) {
  // The pool's thread edge: what a self test throws would end the process.
  try {
    SelfTest(function);
  } catch (std::exception const& failure) {
    tester.SendInterceptorFailed(Peer().c_str(), InterceptorErrors::UnexpectedMessage, failure.what());
  } catch (...) {
    tester.SendInterceptorFailed(Peer().c_str(), InterceptorErrors::UnexpectedMessage);
  }
}

// One self test under way on the pool's thread: the handler's calls that one function names,
// and the reports of what they gave. Nested in the machine, so that it reaches its reports.
class Machine::SelfTestRun {
 public:
  using Test = void (SelfTestRun::*)();

  SelfTestRun(Machine& machine, IPlatformApi& api) : machine(machine), api(api) {}

  // The test of a function; null for a value that names none. A switch without a default, so
  // that a function added to the protocol without a test here does not compile.
  static Test Of(Function function) {
    switch (function) {
      case Function::CloseHandle:
        return &SelfTestRun::CloseHandle;
      case Function::GetLastError:
        return &SelfTestRun::GetLastError;
      case Function::WaitForMultipleObjects:
        return &SelfTestRun::WaitForMultipleObjects;
      case Function::CreatePipe:
        return &SelfTestRun::CreatePipe;
      case Function::PeekNamedPipe:
        return &SelfTestRun::PeekNamedPipe;
      case Function::ReadFile:
        return &SelfTestRun::ReadFile;
      case Function::CreateEvent:
        return &SelfTestRun::CreateEvent;
      case Function::SetEvent:
        return &SelfTestRun::SetEvent;
      case Function::ResetEvent:
        return &SelfTestRun::ResetEvent;
      case Function::WaitForSingleObject:
        return &SelfTestRun::WaitForSingleObject;
      case Function::CreateHandle:
        return &SelfTestRun::CreateHandle;
      case Function::ValidateHandle:
        return &SelfTestRun::ValidateHandle;
      case Function::WriteFile:
        return &SelfTestRun::WriteFile;
    }
    return nullptr;
  }

 private:
  void CloseHandle() {
    int const result = api.CloseHandle(nullptr);
    SayWhetherSending();
    machine.Report({}, result);
  }

  void GetLastError() { machine.Report({}, static_cast<int>(api.GetLastError())); }

  void WaitForMultipleObjects() {
    void* handles[2] = {api.CreateHandle("", "WaitForMultipleObjects test"),
                        api.CreateHandle("", "WaitForMultipleObjects test")};
    int const result = static_cast<int>(api.WaitForMultipleObjects(2, handles, 1, 2000));
    api.ReleaseHandle(handles[0]);
    api.ReleaseHandle(handles[1]);
    machine.Report({}, result);
  }

  void CreatePipe() {
    void* read = nullptr;
    void* write = nullptr;
    int const result = api.CreatePipe(&read, &write, nullptr, 0);
    api.ReleaseHandle(read);
    api.ReleaseHandle(write);
    machine.Report({}, result);
  }

  void PeekNamedPipe() {
    void* const handle = api.CreateHandle("", "PeekNamedPipe test");
    char buffer[BufferSize] = {};
    DWORD read = 0;
    DWORD available = 0;
    DWORD left = 0;
    int const result = api.PeekNamedPipe(handle, buffer, BufferSize, &read, &available, &left);
    api.ReleaseHandle(handle);
    machine.Report({TextOf(buffer), std::to_string(read), std::to_string(available), std::to_string(left)},
                   result);
  }

  void ReadFile() {
    void* const handle = api.CreateHandle("", "ReadFile test");
    char buffer[BufferSize] = {};
    DWORD read = 0;
    // Any pointer that is not null: its value travels in the request.
    char overlapped = 0;
    int const result =
        api.ReadFile(handle, buffer, BufferSize, &read, reinterpret_cast<_OVERLAPPED*>(&overlapped));
    api.ReleaseHandle(handle);
    machine.Report({TextOf(buffer), std::to_string(read)}, result);
  }

  // Two events of one name, half a second apart, each reported.
  void CreateEvent() {
    void* const first = api.CreateEvent(nullptr, 1, 0, "TestEvent");
    SayWhetherSending();
    machine.Report({}, Value(first), false);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    void* const second = api.CreateEvent(nullptr, 1, 0, "TestEvent");
    api.ReleaseHandle(second);
    machine.Report({}, Value(second));
  }

  void SetEvent() {
    ReportCallOnNewHandle("SetEvent test", [this](void* handle) { return api.SetEvent(handle); });
  }

  void ResetEvent() {
    ReportCallOnNewHandle("ResetEvent test", [this](void* handle) { return api.ResetEvent(handle); });
  }

  void WaitForSingleObject() {
    ReportCallOnNewHandle("WaitForSingleObject test", [this](void* handle) {
      return static_cast<int>(api.WaitForSingleObject(handle, 1000));
    });
  }

  // A handle left unreleased, for the leak report.
  void CreateHandle() {
    api.CreateHandle(machine.Peer().c_str(), "LeakTest");
    ReportZeroEvenWhenStopping();
  }

  // Handles never issued, issued, released and released twice.
  void ValidateHandle() {
    api.ValidateHandle(CApiHandler::ToHandle(-1));
    void* const handle = api.CreateHandle(machine.Peer().c_str(), "Test");
    api.ValidateHandle(handle);
    api.ReleaseHandle(handle);
    api.ValidateHandle(handle);
    api.ReleaseHandle(handle);
    api.ValidateHandle(CApiHandler::ToHandle(9999));
    ReportZeroEvenWhenStopping();
  }

  void WriteFile() {
    void* const handle = api.CreateHandle("", "WriteFile test");
    DWORD written = 0;
    int const result = api.WriteFile(handle, "Test Data", 6, &written, nullptr);
    api.ReleaseHandle(handle);
    machine.Report({std::to_string(written)}, result);
  }

  // Makes a handle of that name, calls call with it, releases it and reports what call gave.
  template <class Call>
  void ReportCallOnNewHandle(char const* name, Call call) {
    void* const handle = api.CreateHandle("", name);
    int const result = call(handle);
    api.ReleaseHandle(handle);
    machine.Report({}, result);
  }

  // The line that says whether the completed test goes to the peer.
  void SayWhetherSending() const {
    if (machine.stopping.load())
      std::printf("Sending completed test to %s dont needed \n", machine.Peer().c_str());
    else
      std::printf("Sending completed test to %s \n", machine.Peer().c_str());
    std::fflush(stdout);
  }

  // The last report with result 0; unlike Report, sent also while the machine stops.
  void ReportZeroEvenWhenStopping() {
    machine.selfTests.Finish();
    machine.own.SendCompletedTest(machine.Peer().c_str(), {}, 0);
  }

  Machine& machine;
  IPlatformApi& api;
};

void Machine::SelfTest(Function function) {
  std::puts("Start test func");
  std::fflush(stdout);
  SmartPointer<CApiHandler> holder = GetHandler();
  IPlatformApi* const api = holder;
  if (!api) return;
  SelfTestRun run(*this, *api);
  if (SelfTestRun::Test const test = SelfTestRun::Of(function)) (run.*test)();
  std::puts("End test func");
  std::fflush(stdout);
}

}  // namespace Corvantis::Framework::Kernel::CommonApi::Interceptor
