#pragma once

// The Windows-style types, constants and records that the platform-function interfaces use,
// declared with fixed widths so that every deliverable and every test double lays them out
// alike: DWORD and BOOL are 32-bit, a file time is two 32-bit halves (never one 64-bit
// field, whose alignment differs between 32- and 64-bit builds), and handles are opaque
// pointers in which 0 and all bits set mean "none".
//
// Paths use "/" as the separator. The error number behind a failure is the C library's errno,
// which GetLastError of the common platform object reports.
//
// Threading: plain data and constants.

#include <cstddef>
#include <cstdint>

namespace Corvantis::Framework::Kernel {

using DWORD = uint32_t;
using BOOL = int32_t;
using HANDLE = void*;

#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif

// The handle value that the functions return for "no handle".
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Waits.
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Attribute bits.
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x40;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// A symbolic link that a search does not follow: one to a folder, or one whose target is
// missing.
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// CreateFileA: access, dispositions and flags.
inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000u;

// The error numbers that callers read in the Windows numbering after a search: 0 no error,
// 2 nothing matched, 18 the search has run out. A search leaves them in errno.
inline constexpr int ERROR_SUCCESS = 0;
inline constexpr int ERROR_FILE_NOT_FOUND = 2;
inline constexpr int ERROR_NO_MORE_FILES = 18;

// The size of the path buffers that callers hand to PathCombineA and PathCanonicalizeA,
// terminating zero included; longer results are refused.
inline constexpr std::size_t MaxPathBuffer = 1024;

// 100-nanosecond ticks since the start of 1 January 1601, universal time, low half first.
struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
using FILETIME = _FILETIME;

// One entry of a search: the entry's name without its folder, its attribute bits, times and
// size in two halves.
struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  _FILETIME ftCreationTime;
  _FILETIME ftLastAccessTime;
  _FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MaxPathBuffer];
  char cAlternateFileName[14];
};
using WIN32_FIND_DATAA = _WIN32_FIND_DATAA;

static_assert(sizeof(_FILETIME) == 8);
static_assert(offsetof(_WIN32_FIND_DATAA, ftCreationTime) == 4);
static_assert(offsetof(_WIN32_FIND_DATAA, ftLastWriteTime) == 20);
static_assert(offsetof(_WIN32_FIND_DATAA, nFileSizeHigh) == 28);
static_assert(offsetof(_WIN32_FIND_DATAA, nFileSizeLow) == 32);
static_assert(offsetof(_WIN32_FIND_DATAA, cFileName) == 44);
static_assert(offsetof(_WIN32_FIND_DATAA, cAlternateFileName) == 1068);
static_assert(sizeof(_WIN32_FIND_DATAA) == 1084);

// Opaque records that the functions accept and never read.
struct _SECURITY_ATTRIBUTES;
struct _OVERLAPPED;
enum _FINDEX_INFO_LEVELS : int { FindExInfoStandard = 0, FindExInfoBasic = 1 };
enum _FINDEX_SEARCH_OPS : int { FindExSearchNameMatch = 0, FindExSearchLimitToDirectories = 1 };

}  // namespace Corvantis::Framework::Kernel
