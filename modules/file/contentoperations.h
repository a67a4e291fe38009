#pragma once

// The file module's operations on whole contents: writing bytes to a new, appended or
// replaced file, writing lines, and reading a file as bytes, lines or one text. Contents are
// bytes, with no code page and no line-end translation; only the line operations deal with
// line feeds (10). Whether a path exists is asked of the path itself (LiteralExists), so a
// name holding '*' is the file that is written; a path holding a zero byte names nothing and
// is refused.
//
// A file whose content is created or replaced stays the same file (its links, owner and mode
// stay as a plain write leaves them): the new length is reserved first, so a full disk leaves
// the old content as it was, and the new content is on the disk before the answer
// (platform/filereplacement.h). Appends add to the file itself. What is read must be a regular
// file: a folder, a pipe or a device is refused at once, without waiting.
//
// Every read and write goes through the platform's C streams and file functions, so that a
// test can stand in for them. Every file is closed before the function returns.
//
// Threading: no state of their own; any thread.

#include <list>
#include <string>
#include <vector>

#include "platform/ifilesystemplatformapi.h"

namespace Corvantis::Framework::File {

using Bytes = std::vector<unsigned char>;
using Lines = std::list<std::string>;
namespace FileSystemApi = Kernel::FileSystem;

// True when every byte went out and the file closed cleanly; false for a file that did not
// open (null). Nothing is written for size 0.
bool WriteData(FileSystemApi::IPlatformApi& files, FILE* file, char const* data, size_t size);

// Without force, refused (false) when something is at the path; otherwise the file is created
// or its content replaced.
bool CreateNewFile(FileSystemApi::IPlatformApi& files, std::string const& path, char const* data, size_t size,
                   bool force);
// Without force, refused (false) when nothing is at the path; otherwise appended to, the file
// created when missing.
bool AppendToFile(FileSystemApi::IPlatformApi& files, std::string const& path, char const* data, size_t size,
                  bool force);
// The file created, or its content replaced.
bool WriteToFile(FileSystemApi::IPlatformApi& files, std::string const& path, char const* data, size_t size);

// The file created, or its content replaced, with every line and a line feed behind each;
// true when everything was written and is in place.
bool WriteLines(FileSystemApi::IPlatformApi& files, std::string const& path, Lines const& lines);

// The file's bytes; false (with what was read before) when nothing is at the path, it does
// not open or a read fails.
struct ReadBytesResult {
  Bytes data;
  bool result;
};
ReadBytesResult ReadBytes(FileSystemApi::IPlatformApi& files, std::string const& path);

// The file's lines, without their line feeds (a carriage return stays; a last line without a
// line feed counts, a final line feed adds none). Nothing at the path: no lines and true; a
// path that is no readable file (a folder, a pipe, no permission, a zero byte in it) or a
// failed read: false.
struct ReadLinesResult {
  Lines lines;
  bool result;
};
ReadLinesResult ReadLines(FileSystemApi::IPlatformApi& files, std::string const& path);

// The file's content with one final line feed removed. False (and no text) when nothing is at
// the path or the file cannot be read.
struct ReadTextResult {
  std::string text;
  bool result;
};
ReadTextResult ReadText(FileSystemApi::IPlatformApi& files, std::string const& path);

}  // namespace Corvantis::Framework::File
