#pragma once

// CommonApi::PlatformApi: the default common platform object, an emulation of the
// Windows-style handle, event and stream functions on the C library and POSIX. A module does
// not create it: it calls through CommonApi::Platform (platform/platformpointers.h), which
// holds one from the moment the module is loaded, and which a test may swap for an
// interceptor.
//
// Beyond what icommonplatformapi.h promises: ReadFile gives what the stream's buffer holds,
// or else what one read(2) of its descriptor gives, so that a line typed at a terminal is
// read when Enter is pressed; it waits for input also on a descriptor set not to block.
// CreatePipe and PeekNamedPipe are not emulated (FALSE, ENOSYS, outputs untouched);
// ValidateHandle and ReleaseHandle do nothing.
//
// Threading: safe for concurrent calls; the events live in the deliverable's handle table
// (platform/handletable.h), the handle counter is atomic.

#include <atomic>

#include "platform/icommonplatformapi.h"

namespace Corvantis::Framework::Kernel::CommonApi {

class PlatformApi : public Exportable<IPlatformApi> {
 public:
  DWORD GetLastError() override;
  BOOL CloseHandle(void* handle) override;
  BOOL CloseFile(void* handle) override;
  BOOL ReleaseEvent(void* handle) override;
  DWORD WaitForMultipleObjects(DWORD count, void* const* handles, BOOL waitAll, DWORD milliseconds) override;
  BOOL CreatePipe(void** read, void** write, _SECURITY_ATTRIBUTES* attributes, DWORD size) override;
  BOOL PeekNamedPipe(void* pipe, void* buffer, DWORD size, DWORD* read, DWORD* available,
                     DWORD* left) override;
  BOOL ReadFile(void* handle, void* buffer, DWORD count, DWORD* done, _OVERLAPPED* overlapped) override;
  void* CreateEvent(_SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState,
                    char const* name) override;
  BOOL SetEvent(void* handle) override;
  BOOL ResetEvent(void* handle) override;
  DWORD WaitForSingleObject(void* handle, DWORD milliseconds) override;
  void* CreateHandle(char const* owner, char const* debugInfo) override;
  void ValidateHandle(void* handle) override;
  void ReleaseHandle(void* handle) override;
  BOOL WriteFile(void* handle, void const* buffer, DWORD count, DWORD* done,
                 _OVERLAPPED* overlapped) override;

 private:
  std::atomic<uintptr_t> handleCounter{0};
};

}  // namespace Corvantis::Framework::Kernel::CommonApi
