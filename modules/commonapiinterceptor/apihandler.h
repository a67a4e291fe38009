#pragma once

// CommonApi::CApiHandler: the replacement common platform object (API id "CommonApi") of the
// common-API interceptor. A module under test that holds it in place of its own object has
// each event, pipe, file, wait and error call turned into the tester's Intercepted to the
// interceptor itself and a request message to the tester (the peer), and waits until the
// interceptor has the tester's answer or has timed out (modulebase/apihandler.h). Besides, it
// keeps a registry of the handles it issues: it checks the handles a module passes, remembers
// the released ones, tracks named events and reports the handles never released as leaks.
//
// What a call returns when no answer filled it (time-out, an answer for another function,
// the interceptor gone): FALSE for the BOOL functions, WAIT_FAILED for the waits, the null
// handle for CreateEvent and ETIMEDOUT for GetLastError; never a success value.
//
// Handles are the counter's values 1, 2, 3 ... as void* values, and Int32 in messages (a
// value that does not fit is cut to its low 32 bits).
//
// Threading: the platform operations run on the callers' threads, one call at a time (later
// callers queue); the registry operations may run on any thread under the registry lock,
// which is never held while a call waits or a message is sent. The machine writes the result
// and out-data on its own thread before it releases a call.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Corvantis.Framework.Kernel.CommonApi.Interceptor.h"
#include "Corvantis.Framework.Kernel.Tester.h"
#include "kernel/core/mutex.h"
#include "modulebase/apihandler.h"
#include "platform/icommonplatformapi.h"

namespace Corvantis::Framework::Kernel::CommonApi {

// Who asked for a live handle and what it is for.
class AllocationInfo {
 public:
  AllocationInfo(std::string allocatorId, std::string debugInfo)
      : allocatorId(std::move(allocatorId)), debugInfo(std::move(debugInfo)) {}
  char const* GetAllocatorId() const { return allocatorId.c_str(); }
  char const* GetDebugInfo() const { return debugInfo.c_str(); }

 private:
  std::string allocatorId;
  std::string debugInfo;
};

inline constexpr char hexSymb[] = "0123456789ABCDEF";

// Appends the two upper-case hexadecimal digits of byte to text, high digit first.
void byteToHexAppend(unsigned char byte, std::string& text);

// The value that GetLastError returns when no answer gave it one.
inline constexpr DWORD UnansweredLastError = 110;  // ETIMEDOUT

class CApiHandler : public ApiHandler<IPlatformApi> {
 public:
  using TesterSender = Tester::Protocol::G1::Implementation;
  using InterceptorSender = Interceptor::Protocol::G1::Implementation;

  // The senders belong to the interceptor's machine, which outlives every use of them: it
  // calls Detach before it goes.
  CApiHandler(TesterSender* tester, InterceptorSender* interceptor);

  // -- IPlatformApi: intercepted calls --
  DWORD GetLastError() override;
  // CloseHandle, CloseFile and ReleaseEvent release the handle before they ask the peer, and
  // never report it as invalid.
  BOOL CloseHandle(void* handle) override;
  BOOL CloseFile(void* handle) override;
  BOOL ReleaseEvent(void* handle) override;
  DWORD WaitForMultipleObjects(DWORD count, void* const* handles, BOOL waitAll, DWORD milliseconds) override;
  BOOL CreatePipe(void** read, void** write, _SECURITY_ATTRIBUTES* attributes, DWORD size) override;
  // *read: the bytes copied (at most size); *available: the answer's BytesAvail; *left: what
  // is available beyond the bytes copied.
  BOOL PeekNamedPipe(void* pipe, void* buffer, DWORD size, DWORD* read, DWORD* available,
                     DWORD* left) override;
  // *done: the bytes of the answer's Data copied, at most count.
  BOOL ReadFile(void* handle, void* buffer, DWORD count, DWORD* done, _OVERLAPPED* overlapped) override;
  // A second event of a name already recorded gets the first one's handle.
  void* CreateEvent(_SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState,
                    char const* name) override;
  BOOL SetEvent(void* handle) override;
  BOOL ResetEvent(void* handle) override;
  DWORD WaitForSingleObject(void* handle, DWORD milliseconds) override;
  BOOL WriteFile(void* handle, void const* buffer, DWORD count, DWORD* done,
                 _OVERLAPPED* overlapped) override;

  // -- IPlatformApi: the handle registry, no message to the interceptor, no wait --
  void* CreateHandle(char const* allocatorId, char const* debugInfo) override;
  // AlreadyReleasedHandle to the peer for a released handle, InvalidHandle for one never
  // issued; nothing for a live one.
  void ValidateHandle(void* handle) override;
  void ReleaseHandle(void* handle) override;

  // -- what the machine uses --
  // The out-data and out-count of the answer being taken over.
  CApiHandler& SetData(std::vector<unsigned char> data, DWORD count);
  // LeaksInformation with every live handle to the peer; forgets the named events.
  void CheckMemoryLeaks();
  // The machine goes: no send is under way once this returns, and calls return at once.
  void Detach() { DetachSenders(); }

  static void* ToHandle(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
  static int FromHandle(void const* handle) {
    return static_cast<int>(static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)));
  }

 private:
  // Raises the tester's Intercepted with method to the interceptor itself.
  void Announce(char const* method);
  // Sends through the interceptor's protocol sender to the peer; nothing once detached.
  template <class Send>
  void ToPeer(Send&& send);
  // The copy of the out-data and out-count that the released call reads.
  std::vector<unsigned char> OutData() const;
  DWORD OutCount() const;

  TesterSender* tester;
  InterceptorSender* interceptor;

  Mutex registryLock;
  std::map<int, AllocationInfo> liveHandles CORVANTIS_GUARDED_BY(registryLock);
  std::set<int> releasedHandles CORVANTIS_GUARDED_BY(registryLock);
  std::map<std::string, int> eventNames CORVANTIS_GUARDED_BY(registryLock);
  std::map<int, std::string> eventHandles CORVANTIS_GUARDED_BY(registryLock);
  int handleCounter CORVANTIS_GUARDED_BY(registryLock) = 0;

  std::vector<unsigned char> outData CORVANTIS_GUARDED_BY(DataLock());
  DWORD outCount CORVANTIS_GUARDED_BY(DataLock()) = 0;
};

}  // namespace Corvantis::Framework::Kernel::CommonApi
