// The module-global platform objects and the ApiEndpoint export that swaps them, as a module
// writes it: which object an id selects, what comes back, objects of the wrong interface, and
// swaps while other threads are calling through the pointers.
#include "platform/platformpointers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "modulebase/moduleexports.h"
#include "testing/basics.h"

CORVANTIS_MODULE_API_ENDPOINT(CommonApi, FileSystem)

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::RefCount;

// A replacement common object that tells when it is destroyed and can hold a call open.
class Replacement : public CommonApi::PlatformApi {
 public:
  explicit Replacement(std::atomic<int>* destroyed = nullptr) : destroyed(destroyed) {}
  ~Replacement() override {
    if (destroyed) ++*destroyed;
  }

  void* CreateHandle(char const*, char const*) override {
    {
      std::unique_lock<std::mutex> guard(lock);
      inCall = true;
      changed.notify_all();
      changed.wait(guard, [&] { return !holding; });
    }
    return this;
  }

  void WaitUntilInCall() {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return inCall; });
  }
  void Let() {
    std::lock_guard<std::mutex> guard(lock);
    holding = false;
    changed.notify_all();
  }

  std::mutex lock;
  std::condition_variable changed;
  bool inCall = false;
  bool holding = true;
  std::atomic<int>* destroyed;
};

class Stranger : public Exportable<IExportable> {};

class PlatformPointers : public testing::Test {
 protected:
  void TearDown() override {
    // Every test leaves default objects behind.
    for (char const* id : {CommonApi::ApiId, FileSystem::ApiId}) {
      SmartPointer<IExportable> old;
      old.Attach(ApiEndpoint(id, nullptr));
    }
  }
};

TEST_F(PlatformPointers, TheIdSelectsTheObjectThatIsSwapped) {
  IExportable* firstCommon = static_cast<CommonApi::IPlatformApi*>(CommonApi::Platform);
  IExportable* firstFiles = static_cast<FileSystem::IPlatformApi*>(FileSystem::Platform);
  ASSERT_NE(firstCommon, nullptr);
  ASSERT_NE(firstFiles, nullptr);

  // Unknown ids change nothing; ids are exact texts.
  SmartPointer<Replacement> replacement;
  replacement.Attach(new Replacement());
  for (char const* other : {"Console", "commonapi", "FileSystem ", "", "Io"})
    EXPECT_EQ(ApiEndpoint(other, static_cast<CommonApi::IPlatformApi*>(replacement)), nullptr) << other;
  EXPECT_EQ(ApiEndpoint(nullptr, nullptr), nullptr);
  EXPECT_EQ(static_cast<CommonApi::IPlatformApi*>(CommonApi::Platform), firstCommon);
  EXPECT_EQ(static_cast<FileSystem::IPlatformApi*>(FileSystem::Platform), firstFiles);

  // A null object: the former default comes back with its one reference, a new default is held.
  IExportable* taken = ApiEndpoint("FileSystem", nullptr);
  EXPECT_EQ(taken, firstFiles);
  EXPECT_EQ(RefCount(taken), 1);
  taken->Release();
  EXPECT_NE(static_cast<FileSystem::IPlatformApi*>(FileSystem::Platform), nullptr);
  EXPECT_EQ(static_cast<CommonApi::IPlatformApi*>(CommonApi::Platform), firstCommon);

  // A replacement is held with a reference of its own and serves the next call.
  IExportable* defaultCommon = ApiEndpoint("CommonApi", static_cast<CommonApi::IPlatformApi*>(replacement));
  EXPECT_EQ(defaultCommon, firstCommon);
  defaultCommon->Release();
  EXPECT_EQ(RefCount(static_cast<CommonApi::IPlatformApi*>(replacement)), 2);
  replacement->Let();
  EXPECT_EQ(CommonApi::Platform->CreateHandle("", ""), static_cast<void*>(replacement.operator->()));

  // An object of the wrong interface is refused and the replacement stays.
  SmartPointer<Stranger> stranger;
  stranger.Attach(new Stranger());
  EXPECT_EQ(ApiEndpoint("CommonApi", stranger), nullptr);
  EXPECT_EQ(ApiEndpoint("FileSystem", static_cast<CommonApi::IPlatformApi*>(replacement)), nullptr);
  EXPECT_EQ(RefCount(stranger), 1);
  EXPECT_EQ(static_cast<CommonApi::IPlatformApi*>(CommonApi::Platform),
            static_cast<CommonApi::IPlatformApi*>(replacement));

  // Back to a default object: the replacement comes back and the module lets go of it.
  IExportable* back = ApiEndpoint("CommonApi", nullptr);
  EXPECT_EQ(back, static_cast<IExportable*>(static_cast<CommonApi::IPlatformApi*>(replacement)));
  back->Release();
  EXPECT_EQ(RefCount(static_cast<CommonApi::IPlatformApi*>(replacement)), 1);
}

// The kernel releases the former object right after a swap: a call still running on it keeps
// it alive until the call returns.
TEST_F(PlatformPointers, ASwapDuringACallFreesTheObjectOnlyAfterTheCall) {
  std::atomic<int> destroyed{0};
  auto* first = new Replacement(&destroyed);
  IExportable* old = ApiEndpoint("CommonApi", static_cast<CommonApi::IPlatformApi*>(first));
  old->Release();
  first->Release();  // the module holds the only reference now

  void* answer = nullptr;
  std::thread caller([&] { answer = CommonApi::Platform->CreateHandle("", ""); });
  first->WaitUntilInCall();
  old = ApiEndpoint("CommonApi", nullptr);
  EXPECT_EQ(old, static_cast<IExportable*>(static_cast<CommonApi::IPlatformApi*>(first)));
  old->Release();
  EXPECT_EQ(destroyed.load(), 0) << "the call in progress holds the object";
  first->Let();
  caller.join();
  EXPECT_EQ(answer, static_cast<void*>(first));
  EXPECT_EQ(destroyed.load(), 1);
}

// Many threads call through both pointers while the objects are swapped and released as fast
// as the kernel would; under the sanitizers a call on a freed object is reported.
TEST_F(PlatformPointers, CallsAndSwapsAtOnce) {
  std::atomic<bool> stop{false};
  std::atomic<int> destroyed{0};
  std::atomic<long> calls{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < 3; ++i)
    callers.emplace_back([&] {
      char buffer[MaxPathBuffer];
      while (!stop.load()) {
        CommonApi::Platform->GetLastError();
        FileSystem::Platform->PathCombineA(buffer, "/a", "b");
        ++calls;
      }
    });
  int swaps = 0;
  for (; swaps < 2000 || calls.load() < 2000; ++swaps) {
    auto* next = new Replacement(&destroyed);
    next->Let();
    IExportable* old = ApiEndpoint("CommonApi", static_cast<CommonApi::IPlatformApi*>(next));
    next->Release();
    if (old) old->Release();
    old = ApiEndpoint("FileSystem", nullptr);
    if (old) old->Release();
  }
  stop.store(true);
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(destroyed.load(), swaps - 1) << "every replacement but the one held is gone";
  IExportable* last = ApiEndpoint("CommonApi", nullptr);
  last->Release();
  EXPECT_EQ(destroyed.load(), swaps);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
