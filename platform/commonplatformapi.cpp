#include "platform/commonplatformapi.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/handletable.h"

namespace Corvantis::Framework::Kernel::CommonApi {
namespace {

// How many bytes the stream holds in its buffer that no reader has taken yet. glibc's own
// fields say it; with a write under way the stream holds none to read.
size_t BufferedInput(FILE* stream) {
  if (stream->_IO_write_ptr > stream->_IO_write_base) return 0;
  size_t pending = static_cast<size_t>(stream->_IO_read_end - stream->_IO_read_ptr);
  // After ungetc the stream reads from a pushed-back area first; its main buffer waits in the
  // save fields meanwhile.
  constexpr int InBackup = 0x100;
  if (stream->_flags & InBackup) pending += static_cast<size_t>(stream->_IO_save_end - stream->_IO_save_base);
  return pending;
}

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
  size_t read = 0;
  // Bytes that an earlier C-library read left in the stream's buffer come first; they are
  // taken without a system call. Only then is the descriptor read, and one read(2) gives
  // what is there: a line at a terminal once Enter is pressed, whatever a pipe holds.
  flockfile(stream);
  size_t const buffered = BufferedInput(stream);
  if (buffered > 0) read = std::fread(buffer, 1, std::min<size_t>(count, buffered), stream);
  funlockfile(stream);
  if (buffered == 0) {
    // The stream's lock is not held while the read waits: a reader of another stream, or a
    // flush of every stream at the process's end, must not wait for input to arrive.
    ssize_t const got = ReadDescriptor(fileno(stream), buffer, count);
    if (got < 0) return FALSE;
    read = static_cast<size_t>(got);
  }
  if (done) *done = static_cast<DWORD>(read);
  return TRUE;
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
