#pragma once

// The file functions through which the text-file I/O module reaches its output file and the
// whole files it transfers: the replaceable file-system platform object (platform/), so that
// a test tool can take the place of the file system. Which object a module object calls is
// the Machine's choice; the functions here are what its file code shares on top of it.
//
// Every function takes the platform object to call and returns 0 on success or the C
// library's error number of the failing step, never 0 for a failure.
//
// Threading: each function runs on the calling thread only and keeps nothing; the caller
// holds a reference to the platform object for the length of the call.

#include <cstddef>
#include <cstdio>
#include <string>

#include "kernel/core/usablepath.h"
#include "platform/filesystemplatformapi.h"
#include "platform/ifilesystemplatformapi.h"
#include "platform/streamtransfers.h"

namespace Corvantis::Framework::Kernel::System::Io {

// The interface of the module's platform object and its standard implementation.
using FilePlatformApi = FileSystem::IPlatformApi;
using StandardFilePlatformApi = FileSystem::PlatformApi;
// The API id under which the platform object of a live module is replaced.
inline constexpr char const* FilePlatformApiId = FileSystem::ApiId;

// The block transfers and the failure number that the module's file code shares with the
// platform layer (platform/streamtransfers.h).
using FileSystem::LastFailure;
using FileSystem::ReadAll;
using FileSystem::WriteAll;

// Creates the folder that holds path, one level only, when path names one: the text before
// its last "/", unless that "/" is the first character. A folder that exists already is left
// as it is, mode included; a missing parent is not made (the later open then fails).
void CreateParentFolder(FilePlatformApi& api, std::string const& path);

}  // namespace Corvantis::Framework::Kernel::System::Io
