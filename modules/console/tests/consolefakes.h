#pragma once

// Platform objects that stand in for the terminal in the console module's tests. Both write
// into one transcript, so a test sees text and colour changes in the order the module made
// them: text as its bytes, each colour change as "<attribute>".

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "kernel/core/exportable.h"
#include "platform/console/iplatformapi.h"
#include "platform/icommonplatformapi.h"

namespace Corvantis::Framework::Kernel::Console::Testing {

class Transcript {
 public:
  void Append(std::string const& bytes) {
    std::lock_guard<std::mutex> guard(lock);
    text += bytes;
  }
  std::string Text() {
    std::lock_guard<std::mutex> guard(lock);
    return text;
  }

 private:
  std::mutex lock;
  std::string text;
};

inline void* const OutputHandle = reinterpret_cast<void*>(0x10);
inline void* const InputHandle = reinterpret_cast<void*>(0x20);

// The console platform object: the handles above (or the one a test sets), colour changes
// into the transcript.
class RecordingConsole : public Exportable<IPlatformApi> {
 public:
  explicit RecordingConsole(std::shared_ptr<Transcript> transcript) : transcript(std::move(transcript)) {}

  void* GetStdHandle(std::uint32_t id) override {
    void* const given = handle.load();
    if (given) return given;
    return id == STD_INPUT_HANDLE ? InputHandle : OutputHandle;
  }
  int GetConsoleScreenBufferInfo(void*, _CONSOLE_SCREEN_BUFFER_INFO*) override { return 0; }
  int FillConsoleOutputCharacterA(void*, char, std::uint32_t, _COORD, std::uint32_t*) override { return 0; }
  int FillConsoleOutputAttribute(void*, std::uint16_t, std::uint32_t, _COORD, std::uint32_t*) override {
    return 0;
  }
  int SetConsoleCursorPosition(void*, _COORD) override { return 0; }
  int SetConsoleTextAttribute(void*, std::uint16_t attribute) override {
    transcript->Append("<" + std::to_string(attribute) + ">");
    return 1;
  }

  // Given for every id when set: InvalidHandle, for one.
  std::atomic<void*> handle{nullptr};

 private:
  std::shared_ptr<Transcript> transcript;
};

// The common platform object: text written to the output handle goes into the transcript;
// reads of the input handle are served from queued chunks, and wait for one while the queue
// is empty and the input is not closed.
class RecordingCommon : public Exportable<CommonApi::IPlatformApi> {
 public:
  explicit RecordingCommon(std::shared_ptr<Transcript> transcript) : transcript(std::move(transcript)) {}
  ~RecordingCommon() override { destroyed->store(true); }

  BOOL WriteFile(void* handle, void const* buffer, DWORD count, DWORD* done, _OVERLAPPED*) override {
    if (failWrites.load() || handle != OutputHandle) return FALSE;
    transcript->Append(std::string(static_cast<char const*>(buffer), count));
    if (done) *done = count;
    return TRUE;
  }

  BOOL ReadFile(void* handle, void* buffer, DWORD count, DWORD* done, _OVERLAPPED*) override {
    if (done) *done = 0;
    if (handle != InputHandle) return FALSE;
    std::unique_lock<std::mutex> guard(lock);
    ++readsWaiting;
    changed.notify_all();
    changed.wait(guard, [&] { return !chunks.empty() || closed; });
    --readsWaiting;
    if (chunks.empty()) return TRUE;
    std::string chunk = chunks.front();
    chunks.pop_front();
    if (chunk == FailedRead) return FALSE;
    DWORD const given = static_cast<DWORD>(std::min<size_t>(count, chunk.size()));
    chunk.copy(static_cast<char*>(buffer), given);
    if (done) *done = given;
    return TRUE;
  }

  // Queues what the next read gives (FailedRead: a failing read).
  void Feed(std::string chunk) {
    std::lock_guard<std::mutex> guard(lock);
    chunks.push_back(std::move(chunk));
    changed.notify_all();
  }
  // Every read from now on finds the end of the input.
  void CloseInput() {
    std::lock_guard<std::mutex> guard(lock);
    closed = true;
    changed.notify_all();
  }
  // Waits until a read waits for input; false when none does within the limit.
  bool WaitForBlockedRead() {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::seconds(30), [&] { return readsWaiting > 0; });
  }

  static constexpr char FailedRead[] =
      "\x01"
      "failed";

  std::atomic<bool> failWrites{false};
  // Outlives the object: whether it has been deleted.
  std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>>(false);

  DWORD GetLastError() override { return 0; }
  BOOL CloseHandle(void*) override { return FALSE; }
  BOOL CloseFile(void*) override { return FALSE; }
  BOOL ReleaseEvent(void*) override { return FALSE; }
  DWORD WaitForMultipleObjects(DWORD, void* const*, BOOL, DWORD) override { return 0xFFFFFFFFu; }
  BOOL CreatePipe(void**, void**, _SECURITY_ATTRIBUTES*, DWORD) override { return FALSE; }
  BOOL PeekNamedPipe(void*, void*, DWORD, DWORD*, DWORD*, DWORD*) override { return FALSE; }
  void* CreateEvent(_SECURITY_ATTRIBUTES*, BOOL, BOOL, char const*) override { return nullptr; }
  BOOL SetEvent(void*) override { return FALSE; }
  BOOL ResetEvent(void*) override { return FALSE; }
  DWORD WaitForSingleObject(void*, DWORD) override { return 0xFFFFFFFFu; }
  void* CreateHandle(char const*, char const*) override { return nullptr; }
  void ValidateHandle(void*) override {}
  void ReleaseHandle(void*) override {}

 private:
  std::shared_ptr<Transcript> transcript;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::string> chunks;
  bool closed = false;
  int readsWaiting = 0;
};

}  // namespace Corvantis::Framework::Kernel::Console::Testing
