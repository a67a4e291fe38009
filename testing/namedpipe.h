#pragma once

// A named pipe made with mkfifo for a test that hands it to a reader which must refuse it at
// once, or to a writer which must fail at once for want of a reader. Nobody else opens it, so
// an open for reading that waits for a writer would wait forever; to turn such a fault into a
// failing test instead of a hung test program, the pipe opens its own writing end for a
// moment one second after it was made (and again while it exists), which lets a waiting
// reader through to an empty read. A reader that refuses the pipe never notices: the test
// asserts the refusal, which no delay changes. The reading end is never opened, so a writer's
// open that must not wait always finds no reader.
//
// Header-only and free of the kernel, for module tests and end-to-end tests alike.
//
// Threading: the pipe's own thread only opens and closes the writing end.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace Corvantis::Framework::Kernel::Testing {

class NamedPipe {
 public:
  explicit NamedPipe(std::string path) : path(std::move(path)) {
    if (::mkfifo(this->path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + this->path);
    releaser = std::thread([this] { ReleaseWaitingReaders(); });
  }
  NamedPipe(NamedPipe const&) = delete;
  NamedPipe& operator=(NamedPipe const&) = delete;
  ~NamedPipe() {
    {
      std::lock_guard<std::mutex> hold(lock);
      ended = true;
    }
    wake.notify_all();
    releaser.join();
    ::unlink(path.c_str());
  }

  std::string const& Path() const { return path; }

 private:
  void ReleaseWaitingReaders() {
    std::unique_lock<std::mutex> hold(lock);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!wake.wait_until(hold, deadline, [this] { return ended; })) {
      // The writing end opens only while a reader has the pipe open (or waits in its open).
      int const writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
      deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    }
  }

  std::string path;
  std::mutex lock;
  std::condition_variable wake;
  bool ended = false;
  std::thread releaser;
};

}  // namespace Corvantis::Framework::Kernel::Testing
