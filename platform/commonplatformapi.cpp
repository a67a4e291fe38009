#include "platform/commonplatformapi.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "kernel/core/mutex.h"
#include "platform/handletable.h"

namespace Corvantis::Framework::Kernel::CommonApi {
namespace {

// One read(2) of the descriptor, waiting for input when it is set not to block: the bytes
// read (0 at the end of the input), or -1 with errno set.
ssize_t ReadDescriptor(int descriptor, void* buffer, size_t count) {
  for (;;) {
    ssize_t const got = ::read(descriptor, buffer, count);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    pollfd ready{descriptor, POLLIN, 0};
    if (poll(&ready, 1, -1) < 0 && errno != EINTR) return -1;
  }
}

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

// Handles that are no C stream and must never be used as one: null, the invalid handle, and the
// plain numbers that CreateHandle hands out, here or in an interceptor, which a test's answer
// may give a module as its console handle. No stream lies in the lowest 64 KiB, which Linux
// leaves unmapped.
bool IsNoStream(void* handle) {
  auto const value = reinterpret_cast<std::uintptr_t>(handle);
  return value < 0x10000 || handle == INVALID_HANDLE_VALUE;
}

}  // namespace

DWORD PlatformApi::GetLastError() {
  return static_cast<DWORD>(errno);
}

BOOL PlatformApi::CloseHandle(void* handle) {
  return PlatformHandles::CloseFile(handle) == 0 ? TRUE : FALSE;
}

BOOL PlatformApi::CloseFile(void* handle) {
  if (IsNoStream(handle)) {
    errno = EBADF;
    return FALSE;
  }
  // A stream opened later may get the same address: it is taken afresh.
  ForgetStream(static_cast<FILE*>(handle));
  return std::fclose(static_cast<FILE*>(handle)) == 0 ? TRUE : FALSE;
}

BOOL PlatformApi::ReleaseEvent(void* handle) {
  if (!handle) return TRUE;
  return PlatformHandles::RemoveEvent(handle) ? TRUE : FALSE;
}

DWORD PlatformApi::WaitForMultipleObjects(DWORD count, void* const* handles, BOOL waitAll,
                                          DWORD milliseconds) {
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
  if (IsNoStream(handle) || (!buffer && count != 0)) {
    errno = IsNoStream(handle) ? EBADF : EINVAL;
    return FALSE;
  }
  if (count == 0) return TRUE;
  FILE* stream = static_cast<FILE*>(handle);
  TakeStream(stream);
  // The stream buffers nothing, so its descriptor holds all there is, and one read(2) gives
  // what has come: a line at a terminal once Enter is pressed, whatever a pipe holds. No lock
  // of the stream is held while the read waits: a flush of every stream at the process's end
  // must not wait for input to arrive.
  ssize_t const got = ReadDescriptor(fileno(stream), buffer, count);
  if (got < 0) return FALSE;
  if (done) *done = static_cast<DWORD>(got);
  return TRUE;
}

void PlatformApi::TakeStream(FILE* stream) {
  MutexLock guard(streamsLock);
  if (std::find(takenStreams.begin(), takenStreams.end(), stream) != takenStreams.end()) return;
  // Before the first read through this object: from then on no C-library read of the stream
  // keeps bytes in a buffer of its own, where a read of the descriptor would never see them.
  std::setvbuf(stream, nullptr, _IONBF, 0);
  takenStreams.push_back(stream);
}

void PlatformApi::ForgetStream(FILE* stream) {
  MutexLock guard(streamsLock);
  std::erase(takenStreams, stream);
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
  if (IsNoStream(handle) || (!buffer && count != 0)) {
    errno = IsNoStream(handle) ? EBADF : EINVAL;
    return FALSE;
  }
  size_t const written = count ? std::fwrite(buffer, 1, count, static_cast<FILE*>(handle)) : 0;
  if (done) *done = static_cast<DWORD>(written);
  return written == count ? TRUE : FALSE;
}

}  // namespace Corvantis::Framework::Kernel::CommonApi
