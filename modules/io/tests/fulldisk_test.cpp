// A full disk while the text-file I/O module replaces a file's whole content:
// through a platform object whose writes run out of space after a few bytes, and on a small
// tmpfs where the test may mount one. Each write answers Error 28 and the old content stays
// whole, with no temporary behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "modules/io/tests/iotesting.h"
#include "testing/shortwrites.h"

namespace Corvantis::Framework::Kernel::System::Io::Testing {
namespace {

using Kernel::Testing::ShortWrites;
using Kernel::Testing::SmallDisk;

class FullDisk : public IoBus {
 protected:
  // The names in the test's folder, so that a temporary left behind shows.
  std::set<std::string> Names(std::string const& path) const {
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(path))
      names.insert(entry.path().filename().string());
    return names;
  }
};

TEST_F(FullDisk, AWriteThatRunsOutOfSpaceKeepsTheOldContent) {
  std::string const text(5000, 't');
  MakeFile(folder / "old.txt", "old text");
  MakeFile(folder / "old.bin", "old bytes");
  Machine& io = ConnectModule();
  for (std::size_t allowed : {std::size_t(0), std::size_t(3), std::size_t(4096)}) {
    SCOPED_TRACE(allowed);
    SmartPointer<ShortWrites> files;
    files.Attach(new ShortWrites(allowed));
    SmartPointer<IExportable> standard;
    standard.Attach(io.SetPlatformApiEndpoint("FileSystem", files));
    EXPECT_EQ(Exchange({SetText(text, "{dir}/old.txt"), SetBytes(text, "{dir}/old.bin"),
                        SetText(text, "{dir}/new.txt")},
                       3),
              (std::vector<std::string>{"Error 28", "Error 28", "Error 28"}));
    EXPECT_EQ(FileBytes(folder / "old.txt"), "old text");
    EXPECT_EQ(FileBytes(folder / "old.bin"), "old bytes");
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{".fence", "old.bin", "old.txt"}));
    SmartPointer<IExportable> mine;
    mine.Attach(io.SetPlatformApiEndpoint("FileSystem", nullptr));
  }
}

TEST_F(FullDisk, ASmallTmpfsThatFillsUpKeepsTheOldContent) {
  SmallDisk const disk(folder / "disk", 1 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs may be mounted here";
  std::string const old(300 * 1024, 'o'), text(300 * 1024, 'n');
  MakeFile(folder / "disk/f", old);
  MakeFile(folder / "disk/filler", std::string(600 * 1024, 'f'));
  ConnectModule();
  EXPECT_EQ(Exchange({SetText(text, "{dir}/disk/f"), SetBytes(text, "{dir}/disk/f")}, 2),
            (std::vector<std::string>{"Error 28", "Error 28"}));
  EXPECT_EQ(FileBytes(folder / "disk/f"), old);
  EXPECT_EQ(Names(disk.Folder()), (std::set<std::string>{"f", "filler"}));
  // What fits beside the old content replaces it.
  EXPECT_EQ(Exchange({SetText("short", "{dir}/disk/f")}, 1),
            std::vector<std::string>{"SetTextFileContentAnswer"});
  EXPECT_EQ(FileBytes(folder / "disk/f"), "short");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::System::Io::Testing
