/*
 * Turns file requests into calls on the content and path operations and sends each result back to
 * the requester. LoadHandlers ties every request code to one handler. A handler copies the
 * arguments it needs into locals, takes the platform objects through Hold, runs one operation and
 * answers through protocol with the request's source id. The operation runs while the answer's
 * arguments are evaluated, so an exception from it leaves the handler with no answer sent.
 */
#include "modules/file/machine.h"

#include <cstring>

#include "modules/file/contentoperations.h"

namespace Corvantis::Framework::File {

namespace Codes = G1::Codes;

namespace {

// The pointer borrows from data and may be null when data is empty, so it is used only together
// with data.size() and while data lives.
char const* Chars(Bytes const& data) {
  return reinterpret_cast<char const*>(data.data());
}

}  // namespace

Machine::Machine(IKernelApi* api) : SystemObject(UnitName, api) {}

void Machine::OnConnected() {
  SystemObject::OnConnected();
  BindToSelf(protocol);
}

// The handlers are private and reached only through these rows: a new handler without its row is
// never called. Adapt gives each typed handler the IMessage signature that the base's handler type
// requires.
void Machine::LoadHandlers() {
  AddEventHandler("Ready", "Ready", Codes::Exists, &Machine::Adapt<&Machine::ExistsHandler>);
  AddEventHandler("Ready", "Ready", Codes::Copy, &Machine::Adapt<&Machine::CopyHandler>);
  AddEventHandler("Ready", "Ready", Codes::Delete, &Machine::Adapt<&Machine::DeleteHandler>);
  AddEventHandler("Ready", "Ready", Codes::Create, &Machine::Adapt<&Machine::CreateHandler>);
  AddEventHandler("Ready", "Ready", Codes::CreateLines, &Machine::Adapt<&Machine::CreateLinesHandler>);
  AddEventHandler("Ready", "Ready", Codes::CreateText, &Machine::Adapt<&Machine::CreateTextHandler>);
  AddEventHandler("Ready", "Ready", Codes::Append, &Machine::Adapt<&Machine::AppendHandler>);
  AddEventHandler("Ready", "Ready", Codes::AppendText, &Machine::Adapt<&Machine::AppendTextHandler>);
  AddEventHandler("Ready", "Ready", Codes::Move, &Machine::Adapt<&Machine::MoveHandler>);
  AddEventHandler("Ready", "Ready", Codes::ReadBytes, &Machine::Adapt<&Machine::ReadBytesHandler>);
  AddEventHandler("Ready", "Ready", Codes::ReadLines, &Machine::Adapt<&Machine::ReadLinesHandler>);
  AddEventHandler("Ready", "Ready", Codes::ReadText, &Machine::Adapt<&Machine::ReadTextHandler>);
  AddEventHandler("Ready", "Ready", Codes::Replace, &Machine::Adapt<&Machine::ReplaceHandler>);
  AddEventHandler("Ready", "Ready", Codes::ReplaceText, &Machine::Adapt<&Machine::ReplaceTextHandler>);
  AddEventHandler("Ready", "Ready", Codes::Rename, &Machine::Adapt<&Machine::RenameHandler>);
}

// Ids are compared by content, so the null test has to come before strcmp. An unknown id returns
// null and changes neither holder.
Kernel::IExportable* Machine::SetPlatformApiEndpoint(char const* apiId, Kernel::IExportable* api) {
  if (!apiId) return nullptr;
  if (std::strcmp(apiId, FileSystemApi::ApiId) == 0) return filesPlatform.Swap(api);
  if (std::strcmp(apiId, Kernel::CommonApi::ApiId) == 0) return commonPlatform.Swap(api);
  return nullptr;
}

// Both objects are required even by requests that use only files, so a missing common object stops
// every request before it touches a file.
Machine::HeldPlatforms Machine::Hold() const {
  HeldPlatforms held{filesPlatform.Get(), commonPlatform.Get()};
  if (!held.files || !held.common) throw Kernel::NullReferenceException("p");
  return held;
}

// The temporary from Hold lives to the end of the full statement, so the file platform stays
// referenced throughout the search and the answer.
void Machine::ExistsHandler(G1::Exists const& request) {
  std::string const path = request.GetPath();
  protocol.SendExistsAnswer(request.GetSourceId(), FileExists(*Hold().files, path));
}

void Machine::CopyHandler(G1::Copy const& request) {
  std::string const source = request.GetPathSrc(), destination = request.GetPathDest();
  bool const force = request.GetForce();
  // Get hands out plain references into these pointers, so held must outlive the Copy call.
  HeldPlatforms const held = Hold();
  protocol.SendCopyAnswer(request.GetSourceId(), Copy(held.Get(), source, destination, force, false));
}

void Machine::MoveHandler(G1::Move const& request) {
  std::string const source = request.GetPathSrc(), destination = request.GetPathDest();
  bool const force = request.GetForce();
  HeldPlatforms const held = Hold();
  protocol.SendMoveAnswer(request.GetSourceId(), Move(held.Get(), source, destination, force));
}

// Delete always searches, so '?' and '[' act as wildcards here, while Copy and Move search only
// for a source holding '*'.
void Machine::DeleteHandler(G1::Delete const& request) {
  std::string const path = request.GetPath();
  protocol.SendDeleteAnswer(request.GetSourceId(), Delete(*Hold().files, path));
}

void Machine::RenameHandler(G1::Rename const& request) {
  std::string const oldName = request.GetOldName(), newName = request.GetNewName();
  protocol.SendRenameAnswer(request.GetSourceId(), Rename(*Hold().files, oldName, newName));
}

// Force has the opposite sense to the append and replace requests: without it the path must be
// free here, whereas there it must exist.
void Machine::CreateHandler(G1::Create const& request) {
  std::string const path = request.GetPath();
  bool const force = request.GetForce();
  Bytes const data = request.GetData();
  protocol.SendCreateAnswer(request.GetSourceId(),
                            CreateNewFile(*Hold().files, path, Chars(data), data.size(), force));
}

void Machine::CreateTextHandler(G1::CreateText const& request) {
  std::string const path = request.GetPath();
  bool const force = request.GetForce();
  std::string const text = request.GetText();
  protocol.SendCreateTextAnswer(request.GetSourceId(),
                                CreateNewFile(*Hold().files, path, text.data(), text.size(), force));
}

void Machine::CreateLinesHandler(G1::CreateLines const& request) {
  // Every argument is read before the file is touched.
  std::string const path = request.GetPath();
  bool const force = request.GetForce();
  Lines const lines = request.GetLines();
  // One hold serves both the existence test and the write, so a platform swap between them cannot
  // split the request over two file systems.
  HeldPlatforms const held = Hold();
  // Without Force only an existing file is written: CreateLines rewrites, it makes no file.
  bool const refused = !force && !LiteralExists(*held.files, path);
  // A refusal skips WriteLines and answers false. The lines "a" and "" are written as three bytes,
  // "a" and two line feeds, which ReadLines splits into the same two lines.
  protocol.SendCreateLinesAnswer(request.GetSourceId(), !refused && WriteLines(*held.files, path, lines));
}

// The bytes go straight onto the end of the file, so a false answer does not prove that the file
// is unchanged.
void Machine::AppendHandler(G1::Append const& request) {
  std::string const path = request.GetPath();
  bool const force = request.GetForce();
  Bytes const data = request.GetData();
  protocol.SendAppendAnswer(request.GetSourceId(),
                            AppendToFile(*Hold().files, path, Chars(data), data.size(), force));
}

// No line feed is put between old and new text: "x" appended to "a" gives "ax".
void Machine::AppendTextHandler(G1::AppendText const& request) {
  std::string const path = request.GetPath();
  bool const force = request.GetForce();
  std::string const text = request.GetText();
  protocol.SendAppendTextAnswer(request.GetSourceId(),
                                AppendToFile(*Hold().files, path, text.data(), text.size(), force));
}

void Machine::ReplaceHandler(G1::Replace const& request) {
  std::string const path = request.GetPath();
  bool const force = request.GetForce();
  HeldPlatforms const held = Hold();
  // Without Force a missing file is answered before Data is read.
  if (!force && !LiteralExists(*held.files, path)) {
    protocol.SendReplaceAnswer(request.GetSourceId(), ResultCodes::FileMissing);
    return;
  }
  Bytes const data = request.GetData();
  // A path holding a zero byte gives WriteFailed here under Force, but FileMissing above without
  // it.
  protocol.SendReplaceAnswer(request.GetSourceId(), WriteToFile(*held.files, path, Chars(data), data.size())
                                                        ? ResultCodes::Success
                                                        : ResultCodes::WriteFailed);
}

void Machine::ReplaceTextHandler(G1::ReplaceText const& request) {
  std::string const path = request.GetPath();
  bool const force = request.GetForce();
  HeldPlatforms const held = Hold();
  if (!force && !LiteralExists(*held.files, path)) {
    protocol.SendReplaceTextAnswer(request.GetSourceId(), ResultCodes::FileMissing);
    return;
  }
  std::string const text = request.GetText();
  protocol.SendReplaceTextAnswer(request.GetSourceId(),
                                 WriteToFile(*held.files, path, text.data(), text.size())
                                     ? ResultCodes::Success
                                     : ResultCodes::WriteFailed);
}

// A failed read still sends what came before: if the second read of a 70000-byte file fails, the
// answer holds the first 65536 bytes and false.
void Machine::ReadBytesHandler(G1::ReadBytes const& request) {
  std::string const path = request.GetPath();
  ReadBytesResult const read = ReadBytes(*Hold().files, path);
  protocol.SendReadBytesAnswer(request.GetSourceId(), read.data, read.result);
}

// A missing file answers true with no lines, just as an empty file does, unlike the bytes and text
// requests, which answer false.
void Machine::ReadLinesHandler(G1::ReadLines const& request) {
  std::string const path = request.GetPath();
  ReadLinesResult const read = ReadLines(*Hold().files, path);
  protocol.SendReadLinesAnswer(request.GetSourceId(), read.lines, read.result);
}

// Only one final line feed goes: "a" with two keeps one, and a carriage return before it stays.
void Machine::ReadTextHandler(G1::ReadText const& request) {
  std::string const path = request.GetPath();
  ReadTextResult const read = ReadText(*Hold().files, path);
  protocol.SendReadTextAnswer(request.GetSourceId(), read.text, read.result);
}

}  // namespace Corvantis::Framework::File
