// The common platform object: events and their waits, the C-stream reads and writes with
// their failures, reads that give what has come, and the handle counter.
#include "platform/commonplatformapi.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

namespace Corvantis::Framework::Kernel::CommonApi {
namespace {

// Far beyond any wait that should end at once, so that only a fault makes a test slow.
constexpr DWORD Generous = 60000;

class Common : public testing::Test {
 protected:
  PlatformApi api;
};

TEST_F(Common, WaitsLookAtTheEvent) {
  struct Case {
    char const* name;
    BOOL manualReset;
    BOOL initialState;
    DWORD milliseconds;
    DWORD first;
    DWORD second;  // the same wait again at once
  } const cases[] = {
      {"manual, signalled, no wait", TRUE, TRUE, 0, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"manual, signalled, infinite", TRUE, TRUE, INFINITE, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"manual, clear, no wait", TRUE, FALSE, 0, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"manual, clear, short wait", TRUE, FALSE, 1, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"automatic, signalled", FALSE, TRUE, 0, WAIT_OBJECT_0, WAIT_TIMEOUT},
  };
  for (Case const& c : cases) {
    void* event = api.CreateEvent(nullptr, c.manualReset, c.initialState, "ignored");
    ASSERT_NE(event, nullptr);
    ASSERT_NE(event, INVALID_HANDLE_VALUE);
    EXPECT_EQ(api.WaitForSingleObject(event, c.milliseconds), c.first) << c.name;
    EXPECT_EQ(api.WaitForSingleObject(event, c.milliseconds == INFINITE ? 0 : c.milliseconds), c.second)
        << c.name;
    EXPECT_EQ(api.ReleaseEvent(event), TRUE) << c.name;
  }
  void* event = api.CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(api.SetEvent(event), TRUE);
  EXPECT_EQ(api.WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(api.ResetEvent(event), TRUE);
  EXPECT_EQ(api.WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_EQ(api.ReleaseEvent(event), TRUE);
  // A released event, and what was never one, is refused.
  int notAnEvent = 0;
  for (void* stale : {event, static_cast<void*>(&notAnEvent), INVALID_HANDLE_VALUE}) {
    errno = 0;
    EXPECT_EQ(api.WaitForSingleObject(stale, 0), WAIT_FAILED);
    EXPECT_EQ(api.GetLastError(), static_cast<DWORD>(EBADF));
    EXPECT_EQ(api.SetEvent(stale), FALSE);
    EXPECT_EQ(api.ResetEvent(stale), FALSE);
    EXPECT_EQ(api.ReleaseEvent(stale), FALSE);
  }
  EXPECT_EQ(api.ReleaseEvent(nullptr), TRUE);
}

TEST_F(Common, AWaitEndsWhenAnotherThreadSetsTheEvent) {
  void* event = api.CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD result = WAIT_FAILED;
  std::thread waiter([&] { result = api.WaitForSingleObject(event, INFINITE); });
  EXPECT_EQ(api.SetEvent(event), TRUE);
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_EQ(api.ReleaseEvent(event), TRUE);
}

TEST_F(Common, WaitForMultipleObjectsAnyOrAll) {
  void* events[3] = {api.CreateEvent(nullptr, TRUE, FALSE, nullptr),
                     api.CreateEvent(nullptr, TRUE, FALSE, nullptr),
                     api.CreateEvent(nullptr, FALSE, FALSE, nullptr)};
  EXPECT_EQ(api.WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
  api.SetEvent(events[2]);
  api.SetEvent(events[1]);
  EXPECT_EQ(api.WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(api.WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
  std::thread setter([&] { api.SetEvent(events[0]); });
  EXPECT_EQ(api.WaitForMultipleObjects(3, events, TRUE, Generous), WAIT_OBJECT_0);
  setter.join();
  // The automatic event was taken by the wait for all.
  EXPECT_EQ(api.WaitForSingleObject(events[2], 0), WAIT_TIMEOUT);
  EXPECT_EQ(api.WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(api.WaitForMultipleObjects(2, nullptr, FALSE, 0), WAIT_FAILED);
  void* withStranger[2] = {events[0], INVALID_HANDLE_VALUE};
  EXPECT_EQ(api.WaitForMultipleObjects(2, withStranger, FALSE, 0), WAIT_FAILED);
  for (void* event : events) EXPECT_EQ(api.ReleaseEvent(event), TRUE);
}

TEST_F(Common, StreamReadsAndWritesReportWhatHappened) {
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  DWORD done = 99;
  EXPECT_EQ(api.WriteFile(stream, "hello", 5, &done, nullptr), TRUE);
  EXPECT_EQ(done, 5u);
  std::rewind(stream);
  char buffer[8] = {};
  EXPECT_EQ(api.ReadFile(stream, buffer, 8, &done, nullptr), TRUE) << "a short read at the end is no failure";
  EXPECT_EQ(done, 5u);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(api.ReadFile(stream, buffer, 8, &done, nullptr), TRUE);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(api.CloseFile(stream), TRUE);

  // A read error (a stream open for writing only) and a write the device cannot take.
  FILE* writeOnly = std::fopen("/dev/null", "w");
  ASSERT_NE(writeOnly, nullptr);
  EXPECT_EQ(api.ReadFile(writeOnly, buffer, 8, &done, nullptr), FALSE);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(api.CloseFile(writeOnly), TRUE);
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(api.WriteFile(full, "x", 1, &done, nullptr), FALSE);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(api.GetLastError(), static_cast<DWORD>(ENOSPC));
  EXPECT_EQ(api.CloseFile(full), TRUE);
  // Buffered data that cannot be written makes the close fail.
  full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(api.WriteFile(full, "x", 1, &done, nullptr), TRUE) << "buffered";
  EXPECT_EQ(api.CloseFile(full), FALSE);
  EXPECT_EQ(api.GetLastError(), static_cast<DWORD>(ENOSPC));

  EXPECT_EQ(api.ReadFile(nullptr, buffer, 1, &done, nullptr), FALSE);
  EXPECT_EQ(api.WriteFile(nullptr, "x", 1, &done, nullptr), FALSE);
  EXPECT_EQ(api.CloseFile(nullptr), FALSE);
}

// A pipe whose writer stays open, as a terminal or a program that talks with this one does.
class OpenPipe {
 public:
  OpenPipe() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(pipe(ends), 0);
    reading = fdopen(ends[0], "r");
    writer = ends[1];
  }
  ~OpenPipe() {
    CloseWriter();
    if (reading) std::fclose(reading);
  }
  void Write(std::string const& bytes) {
    EXPECT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWriter() {
    if (writer >= 0) close(writer);
    writer = -1;
  }

  FILE* reading = nullptr;
  int writer = -1;
};

// Reads the stream with ReadFile on a thread of its own. A read that still waits after a
// generous time is ended by closing the pipe's writer, so that a fault fails the test
// instead of hanging it.
std::string ReadOnce(PlatformApi& api, OpenPipe& pipe, DWORD count) {
  auto reading = std::async(std::launch::async, [&] {
    std::string bytes(count, '\0');
    DWORD done = 0;
    if (api.ReadFile(pipe.reading, bytes.data(), count, &done, nullptr) != TRUE)
      return std::string("<failed>");
    bytes.resize(done);
    return bytes;
  });
  if (reading.wait_for(std::chrono::milliseconds(Generous)) != std::future_status::ready) {
    pipe.CloseWriter();
    ADD_FAILURE() << "ReadFile waited for more than the input held";
  }
  return reading.get();
}

// A read gives what has come, as a terminal hands over a line at Enter; it waits only while
// nothing has come.
TEST_F(Common, ReadGivesWhatHasComeWithoutWaitingForTheCount) {
  OpenPipe pipe;
  ASSERT_NE(pipe.reading, nullptr);
  pipe.Write("abc\n");
  EXPECT_EQ(ReadOnce(api, pipe, 10), "abc\n");
  pipe.Write("0123456789abc");
  EXPECT_EQ(ReadOnce(api, pipe, 10), "0123456789");
  EXPECT_EQ(ReadOnce(api, pipe, 10), "abc");
  // Nothing has come yet: the read waits for the bytes written meanwhile.
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pipe.Write("late\n");
  });
  EXPECT_EQ(ReadOnce(api, pipe, 10), "late\n");
  later.join();
  pipe.CloseWriter();
  EXPECT_EQ(ReadOnce(api, pipe, 10), "") << "the end of the input";
}

// A descriptor set not to block still gives a read that waits for input.
TEST_F(Common, ReadWaitsOnADescriptorSetNotToBlock) {
  OpenPipe pipe;
  ASSERT_NE(pipe.reading, nullptr);
  int const descriptor = fileno(pipe.reading);
  ASSERT_EQ(fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK), 0);
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pipe.Write("x");
  });
  EXPECT_EQ(ReadOnce(api, pipe, 10), "x");
  later.join();
}

// Once read, a stream buffers nothing: a C-library read of it takes only what it asks for,
// and the bytes behind stay on the descriptor for the next read, in their order.
TEST_F(Common, AStreamReadOnceKeepsNoBytesOfItsOwn) {
  OpenPipe pipe;
  ASSERT_NE(pipe.reading, nullptr);
  pipe.Write("abc\n");
  EXPECT_EQ(ReadOnce(api, pipe, 2), "ab");
  pipe.Write("two\nthree\n");
  ASSERT_EQ(std::fgetc(pipe.reading), 'c');
  EXPECT_EQ(ReadOnce(api, pipe, 100), "\ntwo\nthree\n");
}

// A console interceptor answers a module's GetStdHandle with a handle number of its own; a
// module whose writes go to this object then hands that number to WriteFile, which must refuse
// it rather than take it for a stream.
TEST_F(Common, WhatIsNoStreamIsRefusedAsABadHandle) {
  void* const handles[] = {nullptr, api.CreateHandle("owner", "info"), reinterpret_cast<void*>(0xFFFF),
                           INVALID_HANDLE_VALUE};
  for (void* handle : handles) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(handle));
    char buffer[4] = {};
    DWORD done = 99;
    errno = 0;
    EXPECT_EQ(api.WriteFile(handle, "x", 1, &done, nullptr), FALSE);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(api.GetLastError(), static_cast<DWORD>(EBADF));
    errno = 0;
    EXPECT_EQ(api.ReadFile(handle, buffer, sizeof buffer, &done, nullptr), FALSE);
    EXPECT_EQ(api.GetLastError(), static_cast<DWORD>(EBADF));
    errno = 0;
    EXPECT_EQ(api.CloseFile(handle), FALSE);
    EXPECT_EQ(api.GetLastError(), static_cast<DWORD>(EBADF));
  }
}

TEST_F(Common, HandlesCountFromOneAndPipesAreNotEmulated) {
  EXPECT_EQ(api.CreateHandle("owner", "info"), reinterpret_cast<void*>(1));
  EXPECT_EQ(api.CreateHandle(nullptr, nullptr), reinterpret_cast<void*>(2));
  EXPECT_EQ(api.CreateHandle("owner", "info"), reinterpret_cast<void*>(3));
  EXPECT_EQ(api.CloseHandle(reinterpret_cast<void*>(1)), FALSE) << "no file behind a handle number";
  void* read = reinterpret_cast<void*>(7);
  void* write = reinterpret_cast<void*>(8);
  EXPECT_EQ(api.CreatePipe(&read, &write, nullptr, 0), FALSE);
  EXPECT_EQ(read, reinterpret_cast<void*>(7));
  EXPECT_EQ(write, reinterpret_cast<void*>(8));
  EXPECT_EQ(api.PeekNamedPipe(read, nullptr, 0, nullptr, nullptr, nullptr), FALSE);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::CommonApi
