#include "modules/io/fileplatform.h"

namespace Corvantis::Framework::Kernel::System::Io {

void CreateParentFolder(FilePlatformApi& api, std::string const& path) {
  std::size_t const divider = path.rfind('/');
  if (divider == std::string::npos || divider == 0) return;
  // The result does not matter here: a folder that could not be made fails the open behind.
  api.CreateDirectoryA(path.substr(0, divider).c_str(), nullptr);
}

}  // namespace Corvantis::Framework::Kernel::System::Io
