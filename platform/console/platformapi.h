#pragma once

// The default console platform object, which calls the terminal emulation
// (platform/console/terminalemulation.h), and the module-global holder of the object that a
// console module library uses unless a machine has been given one of its own.
//
// Threading: the object keeps no state and may be called from any thread. Console::Platform
// is swapped by the library's ApiEndpoint export on the caller's thread while handlers may
// be calling through it; callers take their own reference (Platform.Get()) for each use.

#include "kernel/core/exportable.h"
#include "kernel/core/globalpointer.h"
#include "platform/console/iplatformapi.h"

namespace Corvantis::Framework::Kernel::Console {

class PlatformApi : public Exportable<IPlatformApi> {
 public:
  void* GetStdHandle(std::uint32_t standardHandle) override;
  int GetConsoleScreenBufferInfo(void* handle, _CONSOLE_SCREEN_BUFFER_INFO* info) override;
  int FillConsoleOutputCharacterA(void* handle, char character, std::uint32_t length, _COORD position,
                                  std::uint32_t* written) override;
  int FillConsoleOutputAttribute(void* handle, std::uint16_t attribute, std::uint32_t length, _COORD position,
                                 std::uint32_t* written) override;
  int SetConsoleCursorPosition(void* handle, _COORD position) override;
  int SetConsoleTextAttribute(void* handle, std::uint16_t attribute) override;
};

// Clears the screen: ESC "[2J" on standard output, unflushed, so it keeps its place before
// the text that follows. The object is not used and may be null.
void ClearConsoleScreen(IPlatformApi* api);

using PlatformPointer = GlobalPointer<IPlatformApi, PlatformApi>;

// The library's console platform object: a default object from library load to unload, or
// what the library's ApiEndpoint export has put in its place.
extern PlatformPointer Platform;

}  // namespace Corvantis::Framework::Kernel::Console
