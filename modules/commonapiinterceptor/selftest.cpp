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

void Machine::SelfTest(Function function) {
  std::puts("Start test func");
  std::fflush(stdout);
  SmartPointer<CApiHandler> holder = GetHandler();
  IPlatformApi* const api = holder;
  if (!api) return;
  auto const sendingLine = [this] {
    if (stopping.load())
      std::printf("Sending completed test to %s dont needed \n", Peer().c_str());
    else
      std::printf("Sending completed test to %s \n", Peer().c_str());
    std::fflush(stdout);
  };
  switch (function) {
    case Function::CloseHandle: {
      int const result = api->CloseHandle(nullptr);
      sendingLine();
      Report({}, result);
      break;
    }
    case Function::GetLastError:
      Report({}, static_cast<int>(api->GetLastError()));
      break;
    case Function::WaitForMultipleObjects: {
      void* handles[2] = {api->CreateHandle("", "WaitForMultipleObjects test"),
                          api->CreateHandle("", "WaitForMultipleObjects test")};
      int const result = static_cast<int>(api->WaitForMultipleObjects(2, handles, 1, 2000));
      api->ReleaseHandle(handles[0]);
      api->ReleaseHandle(handles[1]);
      Report({}, result);
      break;
    }
    case Function::CreatePipe: {
      void* read = nullptr;
      void* write = nullptr;
      int const result = api->CreatePipe(&read, &write, nullptr, 0);
      api->ReleaseHandle(read);
      api->ReleaseHandle(write);
      Report({}, result);
      break;
    }
    case Function::PeekNamedPipe: {
      void* const handle = api->CreateHandle("", "PeekNamedPipe test");
      char buffer[BufferSize] = {};
      DWORD read = 0;
      DWORD available = 0;
      DWORD left = 0;
      int const result = api->PeekNamedPipe(handle, buffer, BufferSize, &read, &available, &left);
      api->ReleaseHandle(handle);
      Report({TextOf(buffer), std::to_string(read), std::to_string(available), std::to_string(left)}, result);
      break;
    }
    case Function::ReadFile: {
      void* const handle = api->CreateHandle("", "ReadFile test");
      char buffer[BufferSize] = {};
      DWORD read = 0;
      // Any pointer that is not null: its value travels in the request.
      char overlapped = 0;
      int const result =
          api->ReadFile(handle, buffer, BufferSize, &read, reinterpret_cast<_OVERLAPPED*>(&overlapped));
      api->ReleaseHandle(handle);
      Report({TextOf(buffer), std::to_string(read)}, result);
      break;
    }
    case Function::CreateEvent: {
      void* const first = api->CreateEvent(nullptr, 1, 0, "TestEvent");
      sendingLine();
      Report({}, Value(first), false);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      void* const second = api->CreateEvent(nullptr, 1, 0, "TestEvent");
      api->ReleaseHandle(second);
      Report({}, Value(second));
      break;
    }
    case Function::SetEvent: {
      void* const handle = api->CreateHandle("", "SetEvent test");
      int const result = api->SetEvent(handle);
      api->ReleaseHandle(handle);
      Report({}, result);
      break;
    }
    case Function::ResetEvent: {
      void* const handle = api->CreateHandle("", "ResetEvent test");
      int const result = api->ResetEvent(handle);
      api->ReleaseHandle(handle);
      Report({}, result);
      break;
    }
    case Function::WaitForSingleObject: {
      void* const handle = api->CreateHandle("", "WaitForSingleObject test");
      int const result = static_cast<int>(api->WaitForSingleObject(handle, 1000));
      api->ReleaseHandle(handle);
      Report({}, result);
      break;
    }
    case Function::CreateHandle:
      api->CreateHandle(Peer().c_str(), "LeakTest");
      selfTests.Finish();
      own.SendCompletedTest(Peer().c_str(), {}, 0);
      break;
    case Function::ValidateHandle: {
      api->ValidateHandle(CApiHandler::ToHandle(-1));
      void* const handle = api->CreateHandle(Peer().c_str(), "Test");
      api->ValidateHandle(handle);
      api->ReleaseHandle(handle);
      api->ValidateHandle(handle);
      api->ReleaseHandle(handle);
      api->ValidateHandle(CApiHandler::ToHandle(9999));
      selfTests.Finish();
      own.SendCompletedTest(Peer().c_str(), {}, 0);
      break;
    }
    case Function::WriteFile: {
      void* const handle = api->CreateHandle("", "WriteFile test");
      DWORD written = 0;
      int const result = api->WriteFile(handle, "Test Data", 6, &written, nullptr);
      api->ReleaseHandle(handle);
      Report({std::to_string(written)}, result);
      break;
    }
  }
  std::puts("End test func");
  std::fflush(stdout);
}

}  // namespace Corvantis::Framework::Kernel::CommonApi::Interceptor
