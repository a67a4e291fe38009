#pragma once

// Whole-file transfers of the text-file I/O module: a file read into memory as it is, and a
// block of memory written as a file's whole content. Bytes pass unchanged both ways; text and
// bytes differ only in the container. A file read must be a regular file: the open refuses a
// folder (21) or a pipe or device (22) at once, never waiting for a writer.
//
// Each returns 0 on success or the C library's error number of the failing step (2 for a
// missing file or folder, 13 for a denied access, 21 for a folder given as the file, 28 for a
// full disk, 12 when the content does not fit in memory); a failure leaves the output empty.
// The file is closed on every path.
//
// Threading: the functions keep nothing; each runs on the calling thread only, and the caller
// holds a reference to the platform object for the length of the call.

#include <cstddef>
#include <string>
#include <vector>

#include "modules/io/fileplatform.h"

namespace Corvantis::Framework::Kernel::System::Io {

int ReadWholeFile(FilePlatformApi& api, std::string const& path, std::string& content);
int ReadWholeFile(FilePlatformApi& api, std::string const& path, std::vector<unsigned char>& content);

// Makes the size bytes at data the file's whole content, in the file itself, creating it when
// it is missing (platform/filereplacement.h): a full disk is answered with the old content
// whole, and the new content is on the disk when 0 is returned.
int WriteWholeFile(FilePlatformApi& api, std::string const& path, void const* data, std::size_t size);

}  // namespace Corvantis::Framework::Kernel::System::Io
