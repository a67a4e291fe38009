// RunWithPrivateMounts: a step mounts in a namespace of its own, whether root or an ordinary
// user runs it, and nothing of it is left outside.
#include "testing/privatemounts.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/temporaryfolder.h"
#include "testing/unprivileged.h"

namespace Corvantis::Framework::Kernel::Testing {
namespace {

namespace fs = std::filesystem;

// A tmpfs and a bind mount, each seen inside the step: 0, or the one that failed.
int MountBoth(std::string const& base) {
  if (::mount("tmpfs", (base + "/disk").c_str(), "tmpfs", 0, "size=64k") != 0) return 1;
  std::ofstream(base + "/disk/note.txt") << "on the tmpfs";
  if (::mount((base + "/disk").c_str(), (base + "/bound").c_str(), nullptr, MS_BIND, nullptr) != 0) return 2;
  struct stat st;
  return ::stat((base + "/bound/note.txt").c_str(), &st) == 0 ? 0 : 3;
}

// work in a child whose user keeps every right but the one to mount, as root in many a
// container: 253 when that right could not be taken.
int WithoutTheRightToMount(std::function<int()> const& work) {
  return RunInChild([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct rights[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, rights) != 0) return 253;
    rights[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective &= ~CAP_TO_MASK(CAP_SYS_ADMIN);
    if (::syscall(SYS_capset, &header, rights) != 0) return 253;
    if (::unshare(CLONE_NEWNS) == 0) return 253;
    return work();
  });
}

struct Runner {
  char const* name;
  // Runs work the way a test of that user does.
  int (*run)(std::function<int()> const& work);
};

void PrintTo(Runner const& runner, std::ostream* out) {
  *out << runner.name;
}

class PrivateMounts : public testing::TestWithParam<Runner> {};

TEST_P(PrivateMounts, TheStepMountsAndNothingOfItStaysOutside) {
  TemporaryFolder const folder("private-mounts");
  std::string const base = folder.Path();
  // Open to the ordinary user's step.
  fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(base + "/disk");
  fs::create_directory(base + "/bound");
  fs::permissions(base + "/disk", fs::perms::all);
  fs::permissions(base + "/bound", fs::perms::all);
  int const result = GetParam().run([&] { return RunWithPrivateMounts([&] { return MountBoth(base); }); });
  if (result == NoMountNamespace)
    GTEST_SKIP() << "this machine gives no mount namespace, not even in a user namespace";
  EXPECT_EQ(result, 0) << "1: no tmpfs, 2: no bind mount, 3: the bind mount did not show the tmpfs";
  EXPECT_TRUE(fs::is_empty(base + "/disk"));
  EXPECT_TRUE(fs::is_empty(base + "/bound"));
}

INSTANTIATE_TEST_SUITE_P(
    Users, PrivateMounts,
    testing::Values(Runner{"TheTestsOwnUser", [](std::function<int()> const& work) { return work(); }},
                    // As root, the step of an ordinary user: its own user namespace.
                    Runner{"AnOrdinaryUser",
                           [](std::function<int()> const& work) { return RunAsNobody(work); }},
                    // Root without the right to mount: a user namespace of its own too.
                    Runner{"RootWithoutTheRightToMount", WithoutTheRightToMount}),
    [](testing::TestParamInfo<Runner> const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Testing
