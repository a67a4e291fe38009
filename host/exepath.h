#pragma once

// Where the console host runs from: the directory that holds the kernel library.
#include <string>

// The name of the running process as the system keeps it (/proc/self/comm), trimmed.
std::string GetExeFileName();

// The directory of the running program's file; "." when the system does not tell it.
std::string GetExePath();

// The kernel's directory for a program path: the path up to its last "/" or "\", or the
// program's own directory when the path holds neither (a program started through PATH).
std::string GetProgramRoot(char const* programPath);
