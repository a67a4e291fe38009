// A source of a layer that is declared to build on core alone and yet calls into the registry
// layer: the linker must refuse its layer (cmake/tests/CMakeLists.txt builds it and expects
// that).

#include <string>

#include "kernel/registry/filecontents.h"

std::string ReadAboveItsLayer(char const* path) {
  return Corvantis::Framework::Kernel::GetFileContents(path);
}
