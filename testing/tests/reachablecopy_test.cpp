// A file placed for others is linked only where others may use it already, and copied with the
// rights they need where not, its original left as it was; a reachable copy can be run by an
// ordinary user from a folder that user cannot enter.
#include "testing/reachablecopy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/unprivileged.h"

namespace Corvantis::Framework::Kernel::Testing {
namespace {

namespace fs = std::filesystem;

// A file counts as usable by others when they may read it and, if its owner may run it, run it
// too. 0744 fails this test, so it is copied as 0755, while 0600 needs no run right and becomes
// 0644.
TEST(LinkOrCopyForOthers, LinksWhatOthersMayUseAndCopiesTheRestWithTheirRights) {
  struct Case {
    char const* name;
    mode_t mode;
    bool linked;
    mode_t placedMode;
  } const cases[] = {
      {"a program others may run", 0755, true, 0755},
      {"a file others may read", 0644, true, 0644},
      {"a program for its owner alone", 0700, false, 0755},
      {"a file for its owner alone", 0600, false, 0644},
      {"a program others may read but not run", 0744, false, 0755},
  };
  TemporaryFolder const folder("placed");
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::string const source = folder.Write(std::string("source-") + c.name, "bytes");
    // The mode is set after the write, so neither the umask nor the way the file was created
    // decides the row.
    ASSERT_EQ(::chmod(source.c_str(), c.mode), 0);
    std::string const target = folder / (std::string("target-") + c.name);
    LinkOrCopyForOthers(source, target);
    struct stat original {
    }, placed{};
    ASSERT_EQ(::stat(source.c_str(), &original), 0);
    ASSERT_EQ(::stat(target.c_str(), &placed), 0);
    // A hard link shares its source's inode and a copy gets a new one; both names lie in one
    // folder, so inode numbers alone can be compared.
    EXPECT_EQ(original.st_ino == placed.st_ino, c.linked);
    EXPECT_EQ(original.st_mode & 07777, c.mode) << "the original keeps its rights";
    EXPECT_EQ(placed.st_mode & 07777, c.placedMode);
    EXPECT_EQ(folder.Read(std::string("target-") + c.name), "bytes");
  }
}

TEST(ReachableCopy, AnOrdinaryUserRunsTheCopyOfAProgramInAFolderOnlyItsOwnerMayEnter) {
  TemporaryFolder const closed("closed");
  std::string const program = closed.Write("tests/program", "#!/bin/sh\n");
  closed.Write("bin/sub/unit.so", "unit");
  ::chmod(program.c_str(), 0700);
  ReachableCopy const copy(program, closed / "bin");
  EXPECT_EQ(copy.Program(), copy.ProgramFolder() + "/program");
  std::ifstream unit(copy.OutputFolder() + "/sub/unit.so");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(unit), {}), "unit");
  // The child returns errno itself, so a failed check shows its cause; access asks with the real
  // user id, which RunAsNobody changes as well.
  auto const reaches = [](std::string const& path, int how) {
    return RunAsNobody([&] { return ::access(path.c_str(), how) == 0 ? 0 : errno; });
  };
  EXPECT_EQ(reaches(copy.Program(), X_OK), 0);
  EXPECT_EQ(reaches(copy.OutputFolder() + "/sub/unit.so", R_OK), 0);
  // Without root the child keeps the user that owns the closed folder, who may still run the
  // original, so the refusal can be checked only as root.
  if (::geteuid() == 0) {
    EXPECT_EQ(reaches(program, X_OK), EACCES) << "the original stays closed";
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Testing
