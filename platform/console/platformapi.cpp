/*
 * Forwards each console operation of the platform object to the global function of the same name,
 * with arguments and result unchanged. The leading :: on each call is needed: without it the name
 * would find the member itself, which would call itself without end. Clearing the screen takes a
 * path of its own, straight to the C stream.
 */
#include "platform/console/platformapi.h"

#include <cstdio>

#include "platform/console/terminalemulation.h"

namespace Corvantis::Framework::Kernel::Console {

void* PlatformApi::GetStdHandle(std::uint32_t standardHandle) {
  return ::GetStdHandle(standardHandle);
}

int PlatformApi::GetConsoleScreenBufferInfo(void* handle, _CONSOLE_SCREEN_BUFFER_INFO* info) {
  return ::GetConsoleScreenBufferInfo(handle, info);
}

int PlatformApi::FillConsoleOutputCharacterA(void* handle, char character, std::uint32_t length,
                                             _COORD position, std::uint32_t* written) {
  return ::FillConsoleOutputCharacterA(handle, character, length, position, written);
}

int PlatformApi::FillConsoleOutputAttribute(void* handle, std::uint16_t attribute, std::uint32_t length,
                                            _COORD position, std::uint32_t* written) {
  return ::FillConsoleOutputAttribute(handle, attribute, length, position, written);
}

int PlatformApi::SetConsoleCursorPosition(void* handle, _COORD position) {
  return ::SetConsoleCursorPosition(handle, position);
}

int PlatformApi::SetConsoleTextAttribute(void* handle, std::uint16_t attribute) {
  return ::SetConsoleTextAttribute(handle, attribute);
}

void ClearConsoleScreen(IPlatformApi*) {
  // These bytes wait in the stdout buffer until something flushes it, for example the next
  // sequence that the emulation writes.
  std::fputs("\x1b[2J", stdout);
}

}  // namespace Corvantis::Framework::Kernel::Console
