// A full disk while the text-file I/O module replaces a file's whole content. On a small tmpfs
// (where the test may mount one) the write answers Error 28 before an old byte is overwritten;
// through a platform object whose writes stop after a few bytes, the write answers Error 28 and
// leaves the file partly new. Nothing is ever left beside the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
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

TEST_F(FullDisk, AWriteThatFailsPartWayIsAnsweredAndLeavesTheFilePartlyNew) {
  std::string const text(5000, 't'), oldText = "old text", oldBytes = "old bytes";
  Machine& io = ConnectModule();
  for (std::size_t allowed : {std::size_t(0), std::size_t(3), std::size_t(4096)}) {
    SCOPED_TRACE(allowed);
    MakeFile(folder / "old.txt", oldText);
    MakeFile(folder / "old.bin", oldBytes);
    std::filesystem::remove(folder / "new.txt");
    // Each write runs out of space after allowed bytes of its own.
    for (auto const& [request, name, old] :
         {std::tuple{SetText(text, "{dir}/old.txt"), "old.txt", oldText},
          std::tuple{SetBytes(text, "{dir}/old.bin"), "old.bin", oldBytes},
          std::tuple{SetText(text, "{dir}/new.txt"), "new.txt", std::string()}}) {
      SCOPED_TRACE(name);
      SmartPointer<ShortWrites> files;
      files.Attach(new ShortWrites(allowed));
      SmartPointer<IExportable> standard;
      standard.Attach(io.SetPlatformApiEndpoint("FileSystem", files));
      EXPECT_EQ(Exchange({request}, 1), std::vector<std::string>{"Error 28"});
      EXPECT_EQ(FileBytes(folder / name),
                text.substr(0, allowed) + old.substr(std::min(allowed, old.size())));
      SmartPointer<IExportable> mine;
      mine.Attach(io.SetPlatformApiEndpoint("FileSystem", nullptr));
    }
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{".fence", "new.txt", "old.bin", "old.txt"}));
  }
}

TEST_F(FullDisk, ASmallTmpfsThatFillsUpKeepsTheOldContent) {
  SmallDisk const disk(folder / "disk", 1 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << "a tmpfs may not be mounted here (mounting needs root)";
  std::string const old(100 * 1024, 'o'), text(300 * 1024, 'n');
  MakeFile(folder / "disk/f", old);
  MakeFile(folder / "disk/filler", std::string(800 * 1024, 'f'));
  ConnectModule();
  EXPECT_EQ(Exchange({SetText(text, "{dir}/disk/f"), SetBytes(text, "{dir}/disk/f")}, 2),
            (std::vector<std::string>{"Error 28", "Error 28"}));
  EXPECT_EQ(FileBytes(folder / "disk/f"), old);
  EXPECT_EQ(Names(disk.Folder()), (std::set<std::string>{"f", "filler"}));
  // What fits in the room the old content leaves replaces it.
  EXPECT_EQ(Exchange({SetText("short", "{dir}/disk/f")}, 1),
            std::vector<std::string>{"SetTextFileContentAnswer"});
  EXPECT_EQ(FileBytes(folder / "disk/f"), "short");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::System::Io::Testing
