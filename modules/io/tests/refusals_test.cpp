// What the text-file I/O module refuses at once, however long a writer or a reader would let
// it wait: a named pipe nobody writes to is no file to read (Error 22, FileNotOpened), and one
// nobody reads is no file to write (Error 6, FileNotOpened). The module answers each and serves
// the next request.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "modules/io/tests/iotesting.h"
#include "testing/namedpipe.h"

namespace Corvantis::Framework::Kernel::System::Io::Testing {
namespace {

class Refusals : public IoBus {};

TEST_F(Refusals, ANamedPipeIsAnsweredAtOnce) {
  Kernel::Testing::NamedPipe const pipe(folder / "pipe");
  Run(Script{"pipe",
             {{"data.txt", "data"}},
             {{{GetText("{dir}/pipe"), GetBytes("{dir}/pipe")}, {"Error 22", "Error 22"}},
              {{OpenForRead("{dir}/pipe")}, {"FileNotOpened"}},
              {{SetText("x", "{dir}/pipe"), SetBytes("x", "{dir}/pipe")}, {"Error 6", "Error 6"}},
              {{Rewrite("{dir}/pipe"), Append("{dir}/pipe")}, {"FileNotOpened", "FileNotOpened"}},
              {{GetText("{dir}/data.txt")}, {"GetTextFileContentAnswer \"data\""}}},
             {{"data.txt", "data"}}});
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe"));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::System::Io::Testing
