#pragma once

// CommonApi::IPlatformApi: the Windows-style handle, event, stream and error functions that
// modules call through the replaceable object CommonApi::Platform (platform/platformpointers.h)
// instead of calling the operating system. The default object is CommonApi::PlatformApi
// (platform/commonplatformapi.h); an interceptor module implements the same interface to turn
// each call into a message to a test. The order of the operations is a binary contract
// between deliverables: never insert or reorder them.
//
// Handles by function: ReadFile, WriteFile and CloseFile take a C stream (FILE*), and the
// default object refuses null, the invalid handle and a handle number with EBADF; the event
// functions take what CreateEvent returned; CloseHandle releases what CreateFileA of the
// file-system object returned; CreateHandle hands out plain numbers.
//
// Results follow the Windows conventions: BOOL 1 or 0, DWORD with all bits set for failure;
// after a failure GetLastError gives the reason. Nothing here throws.
//
// Threading: an implementation may be called from any thread; the default one is safe for
// concurrent calls (each event is guarded; a stream is used by one thread at a time).

#include "kernel/core/exportable.h"
#include "kernel/core/visibility.h"
#include "platform/wintypes.h"

namespace Corvantis::Framework::Kernel::CommonApi {

// The API id under which ApiEndpoint swaps the object.
inline constexpr char ApiId[] = "CommonApi";

class CORVANTIS_SHARED_TYPE IPlatformApi : public IExportable {
 public:
  // The calling thread's error number of the last failed call (errno).
  virtual DWORD GetLastError() = 0;
  // Releases a handle of CreateFileA; FALSE for any other handle.
  virtual BOOL CloseHandle(void* handle) = 0;
  // Closes a C stream; FALSE when the close failed (data not written may be lost).
  virtual BOOL CloseFile(void* handle) = 0;
  // Destroys an event of CreateEvent; TRUE for a null handle, FALSE for an unknown one.
  virtual BOOL ReleaseEvent(void* handle) = 0;
  // Waits until one (or, with waitAll, every) event is signalled or the time-out runs out:
  // WAIT_OBJECT_0 + the index of the first signalled event, WAIT_TIMEOUT, or WAIT_FAILED.
  virtual DWORD WaitForMultipleObjects(DWORD count, void* const* handles, BOOL waitAll,
                                       DWORD milliseconds) = 0;
  virtual BOOL CreatePipe(void** read, void** write, _SECURITY_ATTRIBUTES* attributes, DWORD size) = 0;
  virtual BOOL PeekNamedPipe(void* pipe, void* buffer, DWORD size, DWORD* read, DWORD* available,
                             DWORD* left) = 0;
  // Reads up to count bytes from the stream, waiting until at least one has come; *done gets
  // the number read. A read may give fewer bytes than asked for before the input ends (a line
  // typed at a terminal, what a pipe holds): only *done 0 with TRUE is the end of the input.
  // FALSE on a read error.
  virtual BOOL ReadFile(void* handle, void* buffer, DWORD count, DWORD* done, _OVERLAPPED* overlapped) = 0;
  // A new event, signalled when initialState; a manual-reset event stays signalled until
  // ResetEvent, an automatic one is cleared by the wait that it ends. The name is ignored.
  virtual void* CreateEvent(_SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState,
                            char const* name) = 0;
  virtual BOOL SetEvent(void* handle) = 0;
  virtual BOOL ResetEvent(void* handle) = 0;
  // WAIT_OBJECT_0 when the event is (or becomes) signalled within the time (INFINITE waits
  // for ever), WAIT_TIMEOUT when not, WAIT_FAILED for a handle that is no event.
  virtual DWORD WaitForSingleObject(void* handle, DWORD milliseconds) = 0;
  // A new handle number, never 0 or -1 (1, 2, 3 ... from the default object).
  virtual void* CreateHandle(char const* owner, char const* debugInfo) = 0;
  virtual void ValidateHandle(void* handle) = 0;
  virtual void ReleaseHandle(void* handle) = 0;
  // Writes count bytes to the stream; *done gets the number written. FALSE when fewer were
  // written.
  virtual BOOL WriteFile(void* handle, void const* buffer, DWORD count, DWORD* done,
                         _OVERLAPPED* overlapped) = 0;
};

}  // namespace Corvantis::Framework::Kernel::CommonApi
