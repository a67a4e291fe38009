/*
 * Finds a symbol through the library's handle, then keeps it only if the object that defines it is
 * the library itself.
 */
#include "kernel/unit/unitexports.h"

#include <dlfcn.h>
#include <link.h>

namespace Corvantis::Framework::Kernel::UnitExports {

void* FindOwn(void* library, char const* name) {
  void* const symbol = dlsym(library, name);
  if (!symbol) return nullptr;
  link_map* own = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &own) != 0) return nullptr;
  Dl_info info;
  link_map* definer = nullptr;
  // Looks up by address, so a symbol found in a dependency yields that dependency's link map.
  if (!dladdr1(symbol, &info, reinterpret_cast<void**>(&definer), RTLD_DL_LINKMAP)) return nullptr;
  return definer == own ? symbol : nullptr;
}

}  // namespace Corvantis::Framework::Kernel::UnitExports
