#include "platform/commonplatformapi.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/handletable.h"

namespace Corvantis::Framework::Kernel::CommonApi {
namespace {

DWORD Wait(std::vector<void*> const& handles, bool all, DWORD milliseconds) {
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  unsigned index = 0;
  switch (PlatformHandles::Wait(handles, all, milliseconds == INFINITE ? nullptr : &deadline, index)) {
    case PlatformHandles::WaitResult::Signalled:
      return WAIT_OBJECT_0 + index;
    case PlatformHandles::WaitResult::TimedOut:
      return WAIT_TIMEOUT;
    case PlatformHandles::WaitResult::Failed:
      break;
  }
  return WAIT_FAILED;
}

}  // namespace

DWORD PlatformApi::GetLastError() {
  return static_cast<DWORD>(errno);
}

BOOL PlatformApi::CloseHandle(void* handle) {
  return PlatformHandles::CloseFile(handle) == 0 ? TRUE : FALSE;
}

BOOL PlatformApi::CloseFile(void* handle) {
  if (!handle) {
    errno = EBADF;
    return FALSE;
  }
  return std::fclose(static_cast<FILE*>(handle)) == 0 ? TRUE : FALSE;
}

BOOL PlatformApi::ReleaseEvent(void* handle) {
  if (!handle) return TRUE;
  return PlatformHandles::RemoveEvent(handle) ? TRUE : FALSE;
}

DWORD PlatformApi::WaitForMultipleObjects(DWORD count, void* const* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    errno = EINVAL;
    return WAIT_FAILED;
  }
  return Wait(std::vector<void*>(handles, handles + count), waitAll != FALSE, milliseconds);
}

BOOL PlatformApi::CreatePipe(void**, void**, _SECURITY_ATTRIBUTES*, DWORD) {
  errno = ENOSYS;
  return FALSE;
}

BOOL PlatformApi::PeekNamedPipe(void*, void*, DWORD, DWORD*, DWORD*, DWORD*) {
  errno = ENOSYS;
  return FALSE;
}

BOOL PlatformApi::ReadFile(void* handle, void* buffer, DWORD count, DWORD* done, _OVERLAPPED*) {
  if (done) *done = 0;
  if (!handle || (!buffer && count != 0)) {
    errno = handle ? EINVAL : EBADF;
    return FALSE;
  }
  FILE* stream = static_cast<FILE*>(handle);
  size_t const read = count ? std::fread(buffer, 1, count, stream) : 0;
  if (done) *done = static_cast<DWORD>(read);
  // A short read at the end of the input is a success; a read error is not.
  return read == count || !std::ferror(stream) ? TRUE : FALSE;
}

void* PlatformApi::CreateEvent(_SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, char const*) {
  return PlatformHandles::AddEvent(manualReset != FALSE, initialState != FALSE);
}

BOOL PlatformApi::SetEvent(void* handle) {
  return PlatformHandles::SetEvent(handle, true) ? TRUE : FALSE;
}

BOOL PlatformApi::ResetEvent(void* handle) {
  return PlatformHandles::SetEvent(handle, false) ? TRUE : FALSE;
}

DWORD PlatformApi::WaitForSingleObject(void* handle, DWORD milliseconds) {
  return Wait({handle}, true, milliseconds);
}

void* PlatformApi::CreateHandle(char const*, char const*) {
  return reinterpret_cast<void*>(++handleCounter);
}

void PlatformApi::ValidateHandle(void*) {}

void PlatformApi::ReleaseHandle(void*) {}

BOOL PlatformApi::WriteFile(void* handle, void const* buffer, DWORD count, DWORD* done, _OVERLAPPED*) {
  if (done) *done = 0;
  if (!handle || (!buffer && count != 0)) {
    errno = handle ? EINVAL : EBADF;
    return FALSE;
  }
  size_t const written = count ? std::fwrite(buffer, 1, count, static_cast<FILE*>(handle)) : 0;
  if (done) *done = static_cast<DWORD>(written);
  return written == count ? TRUE : FALSE;
}

}  // namespace Corvantis::Framework::Kernel::CommonApi
