#pragma once

// CommonApi::PlatformApi: the default common platform object, an emulation of the
// Windows-style handle, event and stream functions on the C library and POSIX. A module does
// not create it: it calls through CommonApi::Platform (platform/platformpointers.h), which
// holds one from the moment the module is loaded, and which a test may swap for an
// interceptor.
//
// Beyond what icommonplatformapi.h promises: ReadFile gives what one read(2) of the stream's
// descriptor gives, so that a line typed at a terminal is read when Enter is pressed, and it
// waits for input also on a descriptor set not to block. A stream that it reads carries no
// buffer of the C library's from the first read on (it is made unbuffered then), so that the
// descriptor holds every byte not yet read: read the stream with the C library before that,
// and what the library buffered is not seen.
// CreatePipe and PeekNamedPipe are not emulated (FALSE, ENOSYS, outputs untouched);
// ValidateHandle and ReleaseHandle do nothing.
//
// Threading: safe for concurrent calls; the events live in the process's handle table
// (platform/handletable.h), the handle counter is atomic, streamsLock guards the streams
// taken.

#include <atomic>
#include <cstdio>
#include <vector>

#include "kernel/core/mutex.h"
#include "kernel/core/threadannotations.h"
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
  // Makes the stream unbuffered the first time this object reads it.
  void TakeStream(FILE* stream) CORVANTIS_EXCLUDES(streamsLock);
  // For a stream closed: one opened later at its address is taken afresh.
  void ForgetStream(FILE* stream) CORVANTIS_EXCLUDES(streamsLock);

  std::atomic<uintptr_t> handleCounter{0};
  Mutex streamsLock;
  std::vector<FILE*> takenStreams CORVANTIS_GUARDED_BY(streamsLock);
};

}  // namespace Corvantis::Framework::Kernel::CommonApi
