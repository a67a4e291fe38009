// Whether a folder lies inside a tree, on a real tree: work/ with a link into a sibling
// outside/, and, in a mount namespace of the test's own, bind mounts of work, of a folder
// inside work and of outside. A bind mount of a folder from inside work lies inside work
// wherever it is mounted, though ".." from it leads elsewhere.
#include "platform/foldercontainment.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/tests/tempfolder.h"
#include "testing/privatemounts.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

using PlatformTesting::TempFolder;

class Containment : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    Folder("work/sub/deeper");
    Folder("work/.hidden/inner");
    Folder("outside/inner");
    Link("../outside", "work/out");
  }
};

struct Row {
  char const* folder;  // below the test's folder, or a path from the root
  bool inside;         // work
};

// The first row whose answer differs, counted from 1, or 0.
int FirstWrongRow(std::string const& root, Row const* rows, size_t count) {
  OpenFolder const work = OpenFolder::Following(root + "/work");
  FolderContainment inWork({&work});
  for (size_t i = 0; i < count; ++i) {
    std::string const path = rows[i].folder[0] == '/' ? rows[i].folder : root + "/" + rows[i].folder;
    OpenFolder const folder = OpenFolder::Following(path);
    if (!folder.IsOpen() || inWork.Holds(folder) != rows[i].inside) return static_cast<int>(i) + 1;
  }
  return 0;
}

TEST_F(Containment, AFolderIsInsideWhatHoldsItByDeviceAndInode) {
  Row const rows[] = {
      {"work", true},
      {"work/sub/deeper", true},
      {"work/out/inner", false},  // a link's target lies where it lies
      {"outside", false},
      {".", false},
      {"/", false},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.folder);
    EXPECT_EQ(FirstWrongRow(root.string(), &row, 1), 0);
  }
}

TEST_F(Containment, ABindMountOfAFolderOfTheTreeIsInsideItWhereverItIsMounted) {
  Row const rows[] = {
      {"mirror", true},              // work itself
      {"mirror/sub", true},          //
      {"subbind", true},             // work/sub
      {"subbind/deeper", true},      //
      {"hiddenbind", true},          // work/.hidden/inner, a dot name on the way
      {"outsidebind", false},        // outside, on the same device
      {"outsidebind/inner", false},  //
      {"diskbind", true},            // work/disk, a file system of its own mounted in the tree
      {"diskbind/inner", true},      //
  };
  for (char const* name : {"mirror", "subbind", "hiddenbind", "outsidebind", "diskbind", "work/disk"})
    Folder(name);
  std::string const base = root.string();
  int const wrong = Testing::RunWithPrivateMounts([&] {
    if (::mount("tmpfs", (base + "/work/disk").c_str(), "tmpfs", 0, "size=64k") != 0 ||
        ::mkdir((base + "/work/disk/inner").c_str(), 0700) != 0)
      return Testing::NoMountNamespace;
    for (auto [folder, on] : {std::pair{"work", "mirror"},
                              {"work/disk", "diskbind"},
                              {"work/sub", "subbind"},
                              {"work/.hidden/inner", "hiddenbind"},
                              {"outside", "outsidebind"}})
      if (::mount((base + "/" + folder).c_str(), (base + "/" + on).c_str(), nullptr, MS_BIND, nullptr) != 0)
        return Testing::NoMountNamespace;
    return FirstWrongRow(base, rows, std::size(rows));
  });
  if (wrong == Testing::NoMountNamespace)
    GTEST_SKIP() << "this machine gives no mount namespace, not even in a user namespace";
  ASSERT_GE(wrong, 0) << "the check did not return";
  EXPECT_EQ(wrong, 0) << "wrong for " << rows[wrong - 1].folder;
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem
