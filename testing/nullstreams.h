#pragma once

// ExpectNullArgumentsRefused: the table of null streams, paths and modes that every object
// implementing the file-access interface (kernel/registry/ioplatformapi.h) must refuse with
// its error number instead of crashing. The kernel's default object and the platform layer's
// file-system object are held to the same table, so that they cannot come to disagree.
//
//   ExpectNullArgumentsRefused(api, pathOfAnExistingRegularFile);
//
// existingFile keeps the open cases honest: only the null argument can make them fail.
//
// Threading: sets and reads errno of the calling thread only.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "kernel/registry/ioplatformapi.h"

namespace Corvantis::Framework::Kernel::Testing {

inline void ExpectNullArgumentsRefused(Io::IIoPlatformApi& object, char const* existingFile) {
  // Each call returns what the function gave, pointers as integers (0 for null).
  using Call = std::function<long(Io::IIoPlatformApi&, char const* path)>;
  // An open that fails must leave its stream null, whatever the caller put there before.
  auto openInto = [](Io::IIoPlatformApi& api, char const* path, char const* mode) {
    FILE* file = stdin;
    int const error = api.fopen_s(&file, path, mode);
    EXPECT_EQ(file, nullptr);
    return static_cast<long>(error);
  };
  struct Case {
    char const* name;
    Call call;
    long result;
    int error;  // errno afterwards; 0 where the function promises none
  } const cases[] = {
      {"fopen_s without a place for the stream",
       [](Io::IIoPlatformApi& api, char const* path) {
         return static_cast<long>(api.fopen_s(nullptr, path, "rb"));
       },
       EINVAL, 0},
      {"fopen_s of a null path",
       [openInto](Io::IIoPlatformApi& api, char const*) { return openInto(api, nullptr, "rb"); }, EINVAL, 0},
      {"fopen_s with a null mode",
       [openInto](Io::IIoPlatformApi& api, char const* path) { return openInto(api, path, nullptr); }, EINVAL,
       0},
      {"_fsopen of a null path",
       [](Io::IIoPlatformApi& api, char const*) {
         return static_cast<long>(reinterpret_cast<intptr_t>(api._fsopen(nullptr, "rb", 0)));
       },
       0, EINVAL},
      {"_fsopen with a null mode",
       [](Io::IIoPlatformApi& api, char const* path) {
         return static_cast<long>(reinterpret_cast<intptr_t>(api._fsopen(path, nullptr, 0)));
       },
       0, EINVAL},
      {"_chdir to a null path",
       [](Io::IIoPlatformApi& api, char const*) { return static_cast<long>(api._chdir(nullptr)); }, -1,
       EINVAL},
      {"fread from a null stream",
       [](Io::IIoPlatformApi& api, char const*) {
         char byte = 0;
         return static_cast<long>(api.fread(&byte, 1, 1, nullptr));
       },
       0, EBADF},
      {"fwrite to a null stream",
       [](Io::IIoPlatformApi& api, char const*) { return static_cast<long>(api.fwrite("x", 1, 1, nullptr)); },
       0, EBADF},
      {"feof of a null stream",
       [](Io::IIoPlatformApi& api, char const*) { return static_cast<long>(api.feof(nullptr)); }, 1, EBADF},
      {"fclose of a null stream",
       [](Io::IIoPlatformApi& api, char const*) { return static_cast<long>(api.fclose(nullptr)); }, EOF,
       EBADF},
      {"fseek in a null stream",
       [](Io::IIoPlatformApi& api, char const*) {
         return static_cast<long>(api.fseek(nullptr, 0, SEEK_SET));
       },
       -1, EBADF},
      {"ftell of a null stream", [](Io::IIoPlatformApi& api, char const*) { return api.ftell(nullptr); }, -1,
       EBADF},
      {"rewind of a null stream",
       [](Io::IIoPlatformApi& api, char const*) {
         api.rewind(nullptr);
         return 0L;
       },
       0, EBADF},
      // As in the C library: a null stream flushes every output stream.
      {"fflush of every stream",
       [](Io::IIoPlatformApi& api, char const*) { return static_cast<long>(api.fflush(nullptr)); }, 0, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    EXPECT_EQ(c.call(object, existingFile), c.result);
    if (c.error != 0) {
      EXPECT_EQ(errno, c.error);
    }
  }
}

}  // namespace Corvantis::Framework::Kernel::Testing
