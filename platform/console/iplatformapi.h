#pragma once

// The replaceable console platform object (API id "Console"): standard handles, the window
// size, filling cells, the cursor and the text colour, with the names and results of the
// Windows console functions. The console module reaches the terminal through it; the
// console interceptor implements it to hand every call to a test. The text itself moves
// through the common platform object's WriteFile and ReadFile on the handles given here.
//
// Threading: an implementation is called on the thread of whichever object holds it (the
// console module's receiver thread); the default object keeps no state.

#include <cstdint>

#include "kernel/core/exportable.h"
#include "kernel/core/visibility.h"
#include "platform/console/consoletypes.h"

namespace Corvantis::Framework::Kernel::Console {

// The id under which the kernel and the tester name this API when they swap objects.
inline constexpr char ApiId[] = "Console";

// The handle value that stands for no handle (all bits set). The default object never
// returns it; a replacement object may.
inline void* const InvalidHandle = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

// Text attributes: bits 0x01 blue, 0x02 green, 0x04 red, 0x08 bright for the foreground and
// 0x10 to 0x80 likewise for the background; higher bits mean nothing.
inline constexpr std::uint16_t NormalAttribute = 7;

// The slot order of the operations is a contract between libraries: do not reorder.
class CORVANTIS_SHARED_TYPE IPlatformApi : public IExportable {
 public:
  // The handle of a standard stream: STD_INPUT_HANDLE for input; any other id for output.
  virtual void* GetStdHandle(std::uint32_t standardHandle) = 0;
  // Fills the sizes of *info (the attributes are left as they were); non-zero on success.
  virtual int GetConsoleScreenBufferInfo(void* handle, _CONSOLE_SCREEN_BUFFER_INFO* info) = 0;
  // Writes character length times from position; *written counts them. Non-zero when all were
  // written.
  virtual int FillConsoleOutputCharacterA(void* handle, char character, std::uint32_t length, _COORD position,
                                          std::uint32_t* written) = 0;
  // Gives length cells from position the attribute; *written counts them. Non-zero on success.
  virtual int FillConsoleOutputAttribute(void* handle, std::uint16_t attribute, std::uint32_t length,
                                         _COORD position, std::uint32_t* written) = 0;
  // Moves the cursor; non-zero on success.
  virtual int SetConsoleCursorPosition(void* handle, _COORD position) = 0;
  // Sets the colour of the text written next; non-zero on success.
  virtual int SetConsoleTextAttribute(void* handle, std::uint16_t attribute) = 0;
};

}  // namespace Corvantis::Framework::Kernel::Console
