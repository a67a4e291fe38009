/*
 * Serves file requests as a state machine, either whole files in one step from Idle or one file
 * opened, used in pieces and closed. The writer and the reader keep the open file between
 * messages, and the state decides which of them a request may reach. An open for writing waits in
 * LockFile until the handler raises its result, while an open for reading enters ReadFile at once
 * and raises an event only to get out again. Failures go back to the requester as an Error with a
 * number, and a request without a sender is carried out but not answered.
 */
#include "modules/io/machine.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/core/variant.h"
#include "modules/io/wholefile.h"

namespace Corvantis::Framework::Kernel::System::Io {

namespace {

namespace Codes = Protocol::G1::Codes;

// The state names of the module's machine.
constexpr char Idle[] = "Idle";
// Lasts from the request to write until FileOpened or FileNotOpened is raised. LoadHandlers gives
// this state no request handler and no error answer, only the way to End, so an open that raised
// neither event would leave the module stuck here.
constexpr char LockFile[] = "LockFile";
constexpr char UpdateFile[] = "UpdateFile";
constexpr char ReadFile[] = "ReadFile";
constexpr char End[] = "End";

// Accepts neither null nor an empty id. The handlers ask this after the work is done, so a message
// without a sender still has its effect.
bool HasSender(char const* requester) {
  return requester && *requester;
}

}  // namespace

Machine::Machine(IKernelApi* api) : SystemObject(UnitName, api) {}

// Covers a machine destroyed without having passed through End; after EndHandlerSystem the writer
// is normally closed already and is skipped.
Machine::~Machine() {
  CloseEverything();
}

// An id that is null or not the file-system one returns null and leaves the current platform
// object in place. The null test must come first because strcmp may not be given a null pointer.
IExportable* Machine::SetPlatformApiEndpoint(char const* apiId, IExportable* api) {
  if (!apiId || std::strcmp(apiId, FilePlatformApiId) != 0) return nullptr;
  return platform.Swap(api);
}

void Machine::OnConnected() {
  SystemObject::OnConnected();
  BindToSelf(protocol);
}

// Each row reads: from this state, to that state, on this code, run this handler. The target state
// is fixed before the handler knows its outcome, which is why the open handlers have to raise an
// event to correct it.
void Machine::LoadHandlers() {
  AddEventHandler(Idle, Idle, Codes::GetTextFileContent,
                  &Machine::Adapt<&Machine::GetTextFileContentHandler>);
  AddEventHandler(Idle, Idle, Codes::GetFileContent, &Machine::Adapt<&Machine::GetFileContentHandler>);
  AddEventHandler(Idle, Idle, Codes::SetTextFileContent,
                  &Machine::Adapt<&Machine::SetTextFileContentHandler>);
  AddEventHandler(Idle, Idle, Codes::SetFileContent, &Machine::Adapt<&Machine::SetFileContentHandler>);
  AddEventHandler(Idle, LockFile, Codes::OpenTextFileForWrite,
                  &Machine::Adapt<&Machine::OpenTextFileForWriteHandler>);
  AddEventHandler(UpdateFile, UpdateFile, Codes::IncreaseIndentation,
                  &Machine::Adapt<&Machine::IncreaseIndentationHandler>);
  AddEventHandler(UpdateFile, UpdateFile, Codes::DecreaseIndentation,
                  &Machine::Adapt<&Machine::DecreaseIndentationHandler>);
  AddEventHandler(UpdateFile, UpdateFile, Codes::NewLine, &Machine::Adapt<&Machine::NewLineHandler>);
  AddEventHandler(UpdateFile, UpdateFile, Codes::Write, &Machine::Adapt<&Machine::WriteHandler>);
  AddEventHandler(UpdateFile, UpdateFile, Codes::WriteLine, &Machine::Adapt<&Machine::WriteLineHandler>);
  AddEventHandler(UpdateFile, Idle, Codes::CloseFile, &Machine::Adapt<&Machine::CloseFileHandler>);
  AddEventHandler(Idle, ReadFile, Codes::OpenTextFileForRead,
                  &Machine::Adapt<&Machine::OpenTextFileForReadHandler>);
  AddEventHandler(ReadFile, ReadFile, Codes::ReadLine, &Machine::Adapt<&Machine::ReadLineHandler>);
  AddEventHandler(ReadFile, ReadFile, Codes::Read, &Machine::Adapt<&Machine::ReadHandler>);
  AddEventHandler(ReadFile, Idle, Codes::CloseFile, &Machine::Adapt<&Machine::CloseFileHandler>);
  // Whatever a state names but serves no other way.
  for (char const* state : {Idle, ReadFile, UpdateFile})
    AddEventHandler(state, state, 0, &Machine::ErrorHandlerSystem);
  // Every way to the end, Kernel.Stop or Kernel.ModuleFailedOnEvent, closes what is open.
  for (char const* state : {Idle, LockFile, UpdateFile, ReadFile})
    AddEventHandler(state, End, 0, &Machine::EndHandlerSystem);
}

// -- what no handler of its own serves --

void Machine::ErrorHandlerSystem(IMessage* message) {
  // The upper 16 bits of a message kind are its protocol's module id; 0x30003, for example, gives
  // 3. Only requests of this module's own protocol are answered with an error, and other messages
  // are dropped without a reply.
  if ((message->GetKind() >> 16) == static_cast<unsigned int>(Protocol::G1::ModuleId))
    AnswerError(message->GetSourceId(), NotServedInThisState);
}

void Machine::EndHandlerSystem(IMessage*) {
  CloseEverything();
}

// -- whole files --

void Machine::GetTextFileContentHandler(Protocol::G1::GetTextFileContent const& request) {
  // The try block spans the reading and the building of the answer, since a large file can exhaust
  // memory in either. The requester then gets ENOMEM in place of the content.
  try {
    std::string content;
    int const failure = ReadWholeFile(*Platform(), request.GetPath(), content);
    if (failure != 0) return AnswerError(request.GetSourceId(), failure);
    if (HasSender(request.GetSourceId()))
      protocol.SendGetTextFileContentAnswer(request.GetSourceId(), content);
  } catch (std::bad_alloc const&) {
    AnswerError(request.GetSourceId(), ENOMEM);
  }
}

void Machine::GetFileContentHandler(Protocol::G1::GetFileContent const& request) {
  try {
    std::vector<unsigned char> content;
    int const failure = ReadWholeFile(*Platform(), request.GetPath(), content);
    if (failure != 0) return AnswerError(request.GetSourceId(), failure);
    if (HasSender(request.GetSourceId()))
      protocol.SendGetFileContentAnswer(request.GetSourceId(), std::move(content));
  } catch (std::bad_alloc const&) {
    AnswerError(request.GetSourceId(), ENOMEM);
  }
}

void Machine::SetTextFileContentHandler(Protocol::G1::SetTextFileContent const& request) {
  try {
    std::string const content = request.GetContent();
    int const failure = WriteWholeFile(*Platform(), request.GetName(), content.data(), content.size());
    if (failure != 0) return AnswerError(request.GetSourceId(), failure);
    if (HasSender(request.GetSourceId())) protocol.SendSetTextFileContentAnswer(request.GetSourceId());
  } catch (std::bad_alloc const&) {
    AnswerError(request.GetSourceId(), ENOMEM);
  }
}

void Machine::SetFileContentHandler(Protocol::G1::SetFileContent const& request) {
  try {
    std::vector<unsigned char> const content = request.GetData();
    std::string const path = request.GetPath();
    // One reference is held for both steps, so the folder and the file go through the same
    // platform object even if it is replaced in between.
    SmartPointer<FilePlatformApi> const files = Platform();
    // The path is checked before the folder is made, so that an unusable path leaves nothing
    // behind on the disk and is answered with EINVAL.
    int failure = IsUsablePath(path) ? 0 : EINVAL;
    if (failure == 0) {
      CreateParentFolder(*files, path);
      failure = WriteWholeFile(*files, path, content.data(), content.size());
    }
    if (failure != 0) return AnswerError(request.GetSourceId(), failure);
    if (HasSender(request.GetSourceId())) protocol.SendSetFileContentAnswer(request.GetSourceId());
  } catch (std::bad_alloc const&) {
    AnswerError(request.GetSourceId(), ENOMEM);
  }
}

// -- writing --

void Machine::OpenTextFileForWriteHandler(Protocol::G1::OpenTextFileForWrite const& request) {
  // Every outcome of the open ends with a raised FileOpened or FileNotOpened, after the answer to
  // the requester. Unreadable arguments bring two answers, Error with EINVAL and then
  // FileNotOpened; an open that fails brings FileNotOpened alone, without the number.
  char const* requester = request.GetSourceId();
  bool append = false;
  std::string path;
  try {
    append = request.GetMode() == Protocol::G1::TextFileOpenMode::Append;
    path = request.GetPath();
  } catch (std::exception const&) {
    // A mode that is neither Rewrite nor Append, or a request without its arguments: nothing
    // is opened and the module goes back to Idle, ready for the next request. The requester
    // learns why from the Error, and that the open is over from FileNotOpened, which it
    // waits for as after any failed open.
    AnswerError(requester, EINVAL);
    if (HasSender(requester)) protocol.SendFileNotOpened(requester);
    protocol.RaiseFileNotOpened();
    return;
  }
  bool opened = false;
  try {
    opened = writer.Open(*Platform(), path, append) == 0;
  } catch (std::exception const&) {
    // Answered as a failed open: the module must not stay in LockFile.
    opened = false;
  }
  if (opened) {
    if (HasSender(requester)) protocol.SendFileOpened(requester);
    protocol.RaiseFileOpened();
  } else {
    if (HasSender(requester)) protocol.SendFileNotOpened(requester);
    protocol.RaiseFileNotOpened();
  }
}

// Only a refusal is answered; a requester that hears nothing has had its change accepted.
void Machine::IncreaseIndentationHandler(Protocol::G1::IncreaseIndentation const& request) {
  int const refused = writer.IncreaseIndentation(request.GetValue());
  if (refused != 0) AnswerError(request.GetSourceId(), refused);
}

void Machine::DecreaseIndentationHandler(Protocol::G1::DecreaseIndentation const& request) {
  int const refused = writer.DecreaseIndentation(request.GetValue());
  if (refused != 0) AnswerError(request.GetSourceId(), refused);
}

// Sends no answer, whether or not the text could be written. The number that reports on the
// written file is the one CloseFileHandler gets from the writer's Close.
void Machine::WriteHandler(Protocol::G1::Write const& request) {
  writer.Write(*Platform(), request.GetValue());
}

void Machine::WriteLineHandler(Protocol::G1::WriteLine const& request) {
  writer.WriteLine(*Platform(), request.GetValue());
}

void Machine::NewLineHandler() {
  writer.NewLine(*Platform());
}

// Registered for both UpdateFile and ReadFile, so it closes writer and reader without asking which
// is in use. This needs the writer's Close to return 0 when it has no file, or closing after a
// read would send an Error. FileClosed follows even after a failure, so the requester may get two
// messages.
void Machine::CloseFileHandler(Protocol::G1::CloseFile const& request) {
  char const* requester = request.GetSourceId();
  int const failure = writer.Close(*Platform());
  reader.Close();
  // The file is closed either way; a failure to keep what was written is said first.
  if (failure != 0) AnswerError(requester, failure);
  if (HasSender(requester)) protocol.SendFileClosed(requester);
}

// -- reading --

void Machine::OpenTextFileForReadHandler(Protocol::G1::OpenTextFileForRead const& request) {
  char const* requester = request.GetSourceId();
  bool opened = false;
  try {
    opened = reader.Open(request.GetPath());
  } catch (std::exception const&) {
    // A request without its path: answered as a failed open, so the module goes back to Idle.
    opened = false;
  }
  if (opened) {
    if (HasSender(requester)) protocol.SendFileOpened(requester);
    // Returns without raising FileOpened, because the transition has already put the machine in
    // ReadFile. Only the failed open below needs an event, to go back to Idle.
    return;
  }
  if (HasSender(requester)) protocol.SendFileNotOpened(requester);
  protocol.RaiseFileNotOpened();
}

// No outcome changes the state: after EndOfFile or an Error the file is still open in ReadFile,
// and the requester has to send CloseFile before it can open another.
void Machine::ReadLineHandler(Protocol::G1::ReadLine const& request) {
  char const* requester = request.GetSourceId();
  std::string line;
  switch (reader.ReadLine(line)) {
    case TextReader::Outcome::Read:
      if (HasSender(requester)) protocol.SendReadLineAnswer(requester, line);
      return;
    case TextReader::Outcome::EndOfFile:
      if (HasSender(requester)) protocol.SendEndOfFile(requester);
      return;
    case TextReader::Outcome::Failure:
      AnswerError(requester, ReadFailed);
      return;
  }
}

void Machine::ReadHandler(Protocol::G1::Read const& request) {
  char const* requester = request.GetSourceId();
  std::string token;
  switch (reader.ReadToken(token)) {
    case TextReader::Outcome::Read: {
      // The token has already been taken from the file at this point, so a Read without a sender
      // skips it.
      if (!HasSender(requester)) return;
      Variant value;
      try {
        value.Parse(token);
      } catch (KernelException const&) {
        // A token of arrays nested past the parser's bound: the read fails, as for bad bytes.
        AnswerError(requester, ReadFailed);
        return;
      }
      Protocol::G1::ReadAnswer answer;
      // The parsed Variant is set as argument 0 directly, so the answer carries the value with the
      // type that Parse gave it and not the token's text.
      answer.SetArgument_variant(0, &value);
      SendMessage(requester, answer);
      return;
    }
    case TextReader::Outcome::EndOfFile:
      if (HasSender(requester)) protocol.SendEndOfFile(requester);
      return;
    case TextReader::Outcome::Failure:
      AnswerError(requester, ReadFailed);
      return;
  }
}

// -- shared --

SmartPointer<FilePlatformApi> Machine::Platform() const {
  // Returns a counted reference, so the object outlives the call made through it even if
  // SetPlatformApiEndpoint swaps it meanwhile. A missing object is an exception here, which spares
  // the handlers a null check.
  SmartPointer<FilePlatformApi> held = platform.Get();
  if (!held) throw NullReferenceException("p");
  return held;
}

void Machine::AnswerError(char const* requester, int code) {
  if (HasSender(requester)) protocol.SendError(requester, code);
}

// Asks platform directly and not through Platform(), which throws when there is no object: this
// also runs in the destructor, where an escaping exception would end the process.
void Machine::CloseEverything() {
  if (writer.IsOpen()) {
    // The machine is ending and nobody waits for an answer: what can be kept is kept.
    if (SmartPointer<FilePlatformApi> const files = platform.Get()) writer.Close(*files);
  }
  reader.Close();
}

}  // namespace Corvantis::Framework::Kernel::System::Io
