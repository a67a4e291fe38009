/*
 * Turns a module's platform calls into messages and blocks the calling thread until an answer or a
 * time-out settles the result. An intercepted call first constructs a Call with its fallback
 * result and gives up at once if that tests false; then it announces itself, sends its request to
 * the peer, waits, and only then reads the result code and out-data. Announcing comes before the
 * request, so the interceptor's own message is on its way before the peer can answer. The handle
 * registry has its own lock, apart from the one on the out-data, and feeds the handle checks, the
 * reuse of named events and the leak report.
 */
#include "modules/commonapiinterceptor/apihandler.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

namespace Corvantis::Framework::Kernel::CommonApi {

namespace {

// WAIT_FAILED is 0xFFFFFFFF, so it travels through the int result code as -1 and becomes
// 0xFFFFFFFF again when the waits cast it back to DWORD.
constexpr int WaitFailed = static_cast<int>(WAIT_FAILED);

}  // namespace

void byteToHexAppend(unsigned char byte, std::string& text) {
  // For 0xA7 the shift gives 10 and the mask 7, which appends "A7".
  text += hexSymb[byte >> 4];
  text += hexSymb[byte & 0x0F];
}

CApiHandler::CApiHandler(TesterSender* tester, InterceptorSender* interceptor)
    : tester(tester), interceptor(interceptor) {}

void CApiHandler::Announce(char const* method) {
  WithSenders([&] {
    try {
      tester->RaiseIntercepted(method);
    } catch (std::exception const&) {
      // A platform call does not throw: a call whose announcement is lost is not taken up
      // and gives up on its own.
    }
  });
}

template <class Send>
void CApiHandler::ToPeer(Send&& send) {
  // The local string keeps the characters behind peer.c_str() alive until send has finished.
  std::string const peer = GetPeerId();
  WithSenders([&] {
    try {
      send(peer.c_str());
    } catch (std::exception const&) {
      // As in Announce: the caller's wait is bounded whatever becomes of the message.
    }
  });
}

// Returns a copy, so callers can size and copy the bytes without holding the data lock.
std::vector<unsigned char> CApiHandler::OutData() const {
  MutexLock guard(DataLock());
  return outData;
}

DWORD CApiHandler::OutCount() const {
  MutexLock guard(DataLock());
  return outCount;
}

// The count is independent of data.size(): PeekNamedPipe reports it as the bytes available and
// WriteFile as the bytes written.
CApiHandler& CApiHandler::SetData(std::vector<unsigned char> data, DWORD count) {
  MutexLock guard(DataLock());
  outData = std::move(data);
  outCount = count;
  return *this;
}

// -- intercepted calls --

DWORD CApiHandler::GetLastError() {
  Call call(*this, static_cast<int>(UnansweredLastError));
  if (!call) return UnansweredLastError;
  Announce("GetLastError");
  ToPeer([&](char const* peer) { tester->SendIntercepted(peer, "GetLastError"); });
  call.Wait();
  return static_cast<DWORD>(GetResultCode());
}

BOOL CApiHandler::CloseHandle(void* handle) {
  // The release stands even if the call is then refused or answered with FALSE; a later
  // ValidateHandle reports the handle as already released.
  ReleaseHandle(handle);
  Call call(*this, FALSE);
  if (!call) return FALSE;
  Announce("CloseHandle");
  ToPeer([&](char const* peer) { interceptor->SendCloseHandleIntercepted(peer, FromHandle(handle)); });
  call.Wait();
  return GetResultCode();
}

// The peer cannot tell this from a plain close: both the announcement and the request say
// CloseHandle. The same goes for ReleaseEvent.
BOOL CApiHandler::CloseFile(void* handle) {
  return CloseHandle(handle);
}

BOOL CApiHandler::ReleaseEvent(void* handle) {
  return CloseHandle(handle);
}

DWORD CApiHandler::WaitForMultipleObjects(DWORD count, void* const*, BOOL waitAll, DWORD milliseconds) {
  Call call(*this, WaitFailed);
  if (!call) return WAIT_FAILED;
  Announce("WaitForMultipleObjects");
  ToPeer([&](char const* peer) {
    // The handle array is neither sent nor validated; the peer learns only how many there are. An
    // INFINITE time-out arrives as -1.
    interceptor->SendWaitForMultipleObjectsIntercepted(peer, static_cast<int>(count),
                                                       static_cast<int>(milliseconds), waitAll == 1);
  });
  call.Wait();
  return static_cast<DWORD>(GetResultCode());
}

BOOL CApiHandler::CreatePipe(void** read, void** write, _SECURITY_ATTRIBUTES*, DWORD) {
  // Cleared before the first return, so a caller sees null ends on every failure path.
  if (read) *read = nullptr;
  if (write) *write = nullptr;
  Call call(*this, FALSE);
  if (!call) return FALSE;
  Announce("CreatePipe");
  ToPeer([&](char const* peer) { tester->SendIntercepted(peer, "CreatePipe"); });
  call.Wait();
  int const result = GetResultCode();
  // Handles are issued only after a successful answer; otherwise a failed pipe would show up in
  // the leak report.
  if (result != 0) {
    void* const readEnd = CreateHandle("", "hReadPipe from CreatePipe()");
    void* const writeEnd = CreateHandle("", "hWritePipe from CreatePipe()");
    if (read) *read = readEnd;
    if (write) *write = writeEnd;
  }
  return result;
}

BOOL CApiHandler::PeekNamedPipe(void* pipe, void* buffer, DWORD size, DWORD* read, DWORD* available,
                                DWORD* left) {
  Call call(*this, FALSE);
  if (!call) return FALSE;
  // Drops data left by an earlier answer but keeps the count. This must happen before the request
  // goes out, or it could wipe the new answer.
  SetData({}, OutCount());
  Announce("PeekNamedPipe");
  ToPeer([&](char const* peer) {
    interceptor->SendPeekNamedPipeIntercepted(peer, static_cast<int>(size), FromHandle(pipe));
  });
  // Only reports a bad handle to the peer, after the request; the call still waits and returns
  // whatever the answer says.
  ValidateHandle(pipe);
  call.Wait();
  std::vector<unsigned char> const data = OutData();
  DWORD const count = OutCount();
  // With 10 bytes of data, a count of 10 and size 4, copied is 4, available 10 and left 6. With a
  // null buffer copied is 0 and left 10.
  DWORD copied = static_cast<DWORD>(std::min<size_t>(data.size(), size));
  if (buffer && copied > 0)
    std::memcpy(buffer, data.data(), copied);
  else
    copied = 0;
  if (read) *read = copied;
  if (available) *available = count;
  // The comparison prevents unsigned wrap-around: count 2 with 4 bytes copied gives 0, not
  // 4294967294.
  if (left) *left = count > copied ? count - copied : 0;
  return GetResultCode();
}

BOOL CApiHandler::ReadFile(void* handle, void* buffer, DWORD count, DWORD* done, _OVERLAPPED* overlapped) {
  Call call(*this, FALSE);
  if (!call) return FALSE;
  Announce("ReadFile");
  ToPeer([&](char const* peer) {
    // The overlapped pointer is sent as a number only; its contents are not read, and the call
    // blocks with or without it.
    interceptor->SendReadFileIntercepted(peer, FromHandle(handle), FromHandle(overlapped),
                                         static_cast<int>(count));
  });
  ValidateHandle(handle);
  call.Wait();
  std::vector<unsigned char> const data = OutData();
  DWORD const copied = static_cast<DWORD>(std::min<size_t>(data.size(), count));
  if (buffer && copied > 0) std::memcpy(buffer, data.data(), copied);
  if (done) *done = buffer ? copied : 0;
  return GetResultCode();
}

void* CApiHandler::CreateEvent(_SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, char const* name) {
  Call call(*this, 0);
  if (!call) return nullptr;
  Announce("CreateEvent");
  std::string const eventName = name ? name : "";
  int existing = -1;
  if (!eventName.empty()) {
    MutexLock guard(registryLock);
    auto const found = eventNames.find(eventName);
    if (found != eventNames.end()) existing = found->second;
  }
  ToPeer([&](char const* peer) {
    interceptor->SendCreateEventIntercepted(peer, existing != -1, initialState == 1, manualReset == 1,
                                            eventName);
  });
  call.Wait();
  int const result = GetResultCode();
  // The answer carries a fresh handle even for a known name. If the name is recorded as 3 and the
  // answer is 7, 7 is released so that it does not count as a leak, and the caller gets 3.
  if (existing != -1) {
    ReleaseHandle(ToHandle(result));
    return ToHandle(existing);
  }
  // Unnamed events and a zero result are not recorded. The second map leads from handle to name,
  // which ReleaseHandle needs. Nothing here adds the handle to liveHandles; only CreateHandle
  // does.
  if (!eventName.empty() && result != 0) {
    MutexLock guard(registryLock);
    eventNames[eventName] = result;
    eventHandles[result] = eventName;
  }
  return ToHandle(result);
}

BOOL CApiHandler::SetEvent(void* handle) {
  Call call(*this, FALSE);
  if (!call) return FALSE;
  Announce("SetEvent");
  ToPeer([&](char const* peer) { interceptor->SendSetEventIntercepted(peer, FromHandle(handle)); });
  ValidateHandle(handle);
  call.Wait();
  return GetResultCode();
}

BOOL CApiHandler::ResetEvent(void* handle) {
  Call call(*this, FALSE);
  if (!call) return FALSE;
  Announce("ResetEvent");
  ToPeer([&](char const* peer) { interceptor->SendResetEventIntercepted(peer, FromHandle(handle)); });
  ValidateHandle(handle);
  call.Wait();
  return GetResultCode();
}

DWORD CApiHandler::WaitForSingleObject(void* handle, DWORD milliseconds) {
  Call call(*this, WaitFailed);
  if (!call) return WAIT_FAILED;
  Announce("WaitForSingleObject");
  ToPeer([&](char const* peer) {
    interceptor->SendWaitForSingleObjectIntercepted(peer, static_cast<int>(milliseconds), FromHandle(handle));
  });
  ValidateHandle(handle);
  call.Wait();
  return static_cast<DWORD>(GetResultCode());
}

BOOL CApiHandler::WriteFile(void* handle, void const* buffer, DWORD count, DWORD* done, _OVERLAPPED*) {
  Call call(*this, FALSE);
  if (!call) return FALSE;
  Announce("WriteFile");
  auto const* bytes = static_cast<unsigned char const*>(buffer);
  // A null buffer yields empty data and empty hex text, while count is still sent as given.
  std::vector<unsigned char> const data =
      bytes ? std::vector<unsigned char>(bytes, bytes + count) : std::vector<unsigned char>();
  std::string hex;
  hex.reserve(data.size() * 2);
  for (unsigned char byte : data) byteToHexAppend(byte, hex);
  ToPeer([&](char const* peer) {
    interceptor->SendWriteFileIntercepted(peer, data, static_cast<int>(count), FromHandle(handle), hex);
  });
  ValidateHandle(handle);
  call.Wait();
  // Reports the count from the out-data, not the count the caller asked to write.
  if (done) *done = OutCount();
  return GetResultCode();
}

// -- the handle registry --

void* CApiHandler::CreateHandle(char const* allocatorId, char const* debugInfo) {
  MutexLock guard(registryLock);
  // Incrementing first makes 1 the lowest handle, which leaves 0 free to mean the null handle.
  int const handle = ++handleCounter;
  liveHandles.insert_or_assign(handle,
                               AllocationInfo(allocatorId ? allocatorId : "", debugInfo ? debugInfo : ""));
  return ToHandle(handle);
}

// Both lookups happen under one lock and the message goes out after it is dropped. Released is
// tested first; numbers never leave releasedHandles.
void CApiHandler::ValidateHandle(void* handle) {
  int const value = FromHandle(handle);
  bool released;
  bool live;
  {
    MutexLock guard(registryLock);
    released = releasedHandles.count(value) != 0;
    live = liveHandles.count(value) != 0;
  }
  if (released)
    ToPeer([&](char const* peer) { interceptor->SendAlreadyReleasedHandle(peer); });
  else if (!live)
    ToPeer([&](char const* peer) { interceptor->SendInvalidHandle(peer); });
}

// Accepts numbers that were never issued, which from then on count as released rather than
// invalid. Forgetting the event name lets the next CreateEvent of that name keep its new handle.
void CApiHandler::ReleaseHandle(void* handle) {
  int const value = FromHandle(handle);
  MutexLock guard(registryLock);
  liveHandles.erase(value);
  releasedHandles.insert(value);
  auto const named = eventHandles.find(value);
  if (named != eventHandles.end()) eventNames.erase(named->second);
}

// The message is sent even without leaks, with count 0 and a false flag. liveHandles is left as it
// is, so a second check lists the same handles again if they are still live.
void CApiHandler::CheckMemoryLeaks() {
  StringList lines;
  {
    MutexLock guard(registryLock);
    for (auto const& [handle, info] : liveHandles)
      lines.push_back("leak :" + std::to_string(handle) + " allocated by " + info.GetAllocatorId() + ", " +
                      info.GetDebugInfo() + ";\r\n");
    eventNames.clear();
    eventHandles.clear();
  }
  int const count = static_cast<int>(lines.size());
  ToPeer([&](char const* peer) { interceptor->SendLeaksInformation(peer, count, lines, count != 0); });
}

}  // namespace Corvantis::Framework::Kernel::CommonApi
