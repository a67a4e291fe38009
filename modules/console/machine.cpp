/*
 * Serves the console module's requests: each handler reads and checks its arguments, gets a
 * standard handle from the console platform object and moves text through the common one. A failed
 * check or write is thrown as a ConsoleException, which AnswerFailure turns into an Error message
 * to the requester. The progress bar and the number of open actions live in fields between
 * requests, so creating a bar has to come before moving it, and an action before its result.
 * Output that sets a colour is written under a lock shared by all console objects.
 */
#include "modules/console/machine.h"

#include <cstdio>
#include <cstring>

#include "kernel/core/mutex.h"
#include "kernel/core/terminaltext.h"
#include "modules/console/outputformats.h"
#include "modules/console/validator.h"

namespace Corvantis::Framework::Kernel::Console {

using namespace Protocol::G1;

namespace {

// Every console object of the process writes to the one terminal, and a line in colour is three
// writes (its colour, its text, the normal colour back). Consoles that write at once would give
// one line another's colour, so a line that sets a colour is written by one console at a time.
Mutex& ColouredLineTurn() {
  // Created on first use and shared by every Machine of this library; a mutex in each object would
  // not keep two consoles apart.
  static Mutex turn;
  return turn;
}

}  // namespace

Machine::Machine(IKernelApi* api) : NativeLibrary(UnitName, api) {}

Machine::~Machine() = default;

void Machine::OnConnected() {
  NativeLibrary::OnConnected();
  BindToSelf(implementation);
}

// Every request is taken in Idle and leads back to Idle. Whether a progress bar or an open action
// exists is therefore no state of the machine, and the handlers check it themselves.
void Machine::LoadHandlers() {
  AddEventHandler("Idle", "Idle", Codes::Clear, &Machine::Adapt<&Machine::ClearHandler>);
  AddEventHandler("Idle", "Idle", Codes::Write, &Machine::Adapt<&Machine::WriteHandler>);
  AddEventHandler("Idle", "Idle", Codes::WriteLine, &Machine::Adapt<&Machine::WriteLineHandler>);
  AddEventHandler("Idle", "Idle", Codes::NewLine, &Machine::Adapt<&Machine::NewLineHandler>);
  AddEventHandler("Idle", "Idle", Codes::WriteHeader, &Machine::Adapt<&Machine::WriteHeaderHandler>);
  AddEventHandler("Idle", "Idle", Codes::WriteStatus, &Machine::Adapt<&Machine::WriteStatusHandler>);
  AddEventHandler("Idle", "Idle", Codes::CreateProgressBar,
                  &Machine::Adapt<&Machine::CreateProgressBarHandler>);
  AddEventHandler("Idle", "Idle", Codes::MoveProgress, &Machine::Adapt<&Machine::MoveProgressHandler>);
  AddEventHandler("Idle", "Idle", Codes::SetProgress, &Machine::Adapt<&Machine::SetProgressHandler>);
  AddEventHandler("Idle", "Idle", Codes::WriteAction, &Machine::Adapt<&Machine::WriteActionHandler>);
  AddEventHandler("Idle", "Idle", Codes::WriteActionResult,
                  &Machine::Adapt<&Machine::WriteActionResultHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetLine, &Machine::Adapt<&Machine::GetLineHandler>);
}

// Puts the given object in and returns the one it replaces; null takes the object out. An unknown
// or null id changes nothing and returns null.
IExportable* Machine::SetPlatformApiEndpoint(char const* apiId, IExportable* api) {
  if (!apiId) return nullptr;
  if (std::strcmp(apiId, CommonApi::ApiId) == 0) return commonPlatform.Swap(api);
  if (std::strcmp(apiId, ApiId) == 0) return consolePlatform.Swap(api);
  return nullptr;
}

// False means that there is no Error message for this failure, and nothing has been sent.
bool Machine::AnswerFailure(ConsoleException const& failure, IMessage* request) {
  G1Error error;
  if (!Validator::InitializeNotification(failure, error)) return false;
  SendMessage(request->GetSourceId(), error);
  return true;
}

// -- requests --

void Machine::ClearHandler() {
  // The screen is cleared on standard output itself; nothing is fetched and nothing fails.
  ClearConsoleScreen(consolePlatform.Get());
}

void Machine::WriteHandler(Write const& request) {
  std::string const message = request.GetMessage();
  WriteStringToConsole(OutputHandle(), message);
}

void Machine::WriteLineHandler(WriteLine const& request) {
  std::string const line = request.GetMessage() + Format::LineEnd;
  WriteStringToConsole(OutputHandle(), line);
}

void Machine::NewLineHandler() {
  WriteStringToConsole(OutputHandle(), Format::LineEnd);
}

void Machine::WriteHeaderHandler(WriteHeader const& request) {
  Validator::RaiseValueErrorIf(!request.IsColorValid());
  // Every argument is read before anything is written: a missing one leaves no colour set.
  auto const color = static_cast<std::uint16_t>(request.GetColor());
  std::string const tag = request.GetTag();
  std::string const message = request.GetMessage();
  bool const showTimeStamp = request.GetShowTimeStamp();
  void* const handle = OutputHandle();
  // Taken after the arguments and the handle, so a failure in those never holds up other consoles.
  // It is released on leaving the function, also when a write throws.
  MutexLock const turn(ColouredLineTurn());
  // The normal colour needs no change, so such a header is written without touching the attribute
  // before or after.
  if (color != NormalAttribute) SetAttribute(handle, color);
  WriteStringToConsole(handle, HeaderLine(tag, message, showTimeStamp, std::chrono::system_clock::now()));
  if (color != NormalAttribute) SetAttribute(handle, NormalAttribute);
}

void Machine::WriteStatusHandler(WriteStatus const& request) {
  Validator::RaiseValueErrorIf(!request.IsColorValid());
  auto const color = static_cast<std::uint16_t>(request.GetColor());
  std::string const line = request.GetMessage() + Format::LineEnd;
  void* const handle = OutputHandle();
  MutexLock const turn(ColouredLineTurn());
  SetAttribute(handle, color);
  WriteStringToConsole(handle, line);
  SetAttribute(handle, NormalAttribute);
}

void Machine::CreateProgressBarHandler(CreateProgressBar const& request) {
  int const maximum = request.GetMaxValue();
  bool const show = request.GetShowValue();
  bool const absolute = request.GetIsValueAbsolute();
  // Checked before a field changes, so a refused request leaves the earlier bar as it was. As a
  // maximum is at least 1, a progressMaximum of 0 can stand for no bar.
  Validator::RaiseValueErrorIf(maximum < 1);
  progressMaximum = maximum;
  progressValue = 0;
  showValue = show;
  valueAbsolute = absolute;
  DrawProgressBar();
}

void Machine::MoveProgressHandler() {
  Validator::RaiseNotExistsErrorIf(progressMaximum == 0);
  // With a maximum of 3, the third move reaches 3 and a fourth is refused without drawing.
  Validator::RaiseNotMovedIf(progressValue >= progressMaximum);
  ++progressValue;
  DrawProgressBar();
}

void Machine::SetProgressHandler(SetProgress const& request) {
  int const value = request.GetValue();
  // Asked before the range: without a bar the answer is that none exists, whatever the value.
  Validator::RaiseNotExistsErrorIf(progressMaximum == 0);
  // Both ends are allowed, 0 and the maximum, and the value may go back as well as forward.
  Validator::RaiseValueErrorIf(value < 0 || value > progressMaximum);
  progressValue = value;
  DrawProgressBar();
}

void Machine::WriteActionHandler(WriteAction const& request) {
  std::string const message = request.GetMessage();
  WriteStringToConsole(OutputHandle(), message);
  // Counted only after the write, so an action whose text could not be written is not open.
  ++openActions;
}

void Machine::WriteActionResultHandler(WriteActionResult const& request) {
  // An invalid result is refused before the open actions are looked at, so it closes none of them.
  Validator::RaiseValueErrorIf(!request.IsResultValid());
  ResultMark const mark = MarkOf(static_cast<int>(request.GetResult()));
  Validator::RaiseNotExistsErrorIf(openActions < 1);
  void* const handle = OutputHandle();
  // Closed before anything is written: a failed write does not leave the action open.
  --openActions;
  // The result line is written in several pieces, and the turn keeps other consoles' coloured
  // lines from landing between them.
  MutexLock const turn(ColouredLineTurn());
  WriteStringToConsole(handle, std::string(Format::ResultIndent, ' '));
  WriteStringToConsole(handle, "[");
  SetAttribute(handle, mark.attribute);
  WriteStringToConsole(handle, mark.text);
  SetAttribute(handle, NormalAttribute);
  WriteStringToConsole(handle, std::string("]") + Format::LineEnd);
}

void Machine::GetLineHandler(GetLine const& request) {
  void* const handle = ConsoleApi()->GetStdHandle(STD_INPUT_HANDLE);
  Validator::ValidateStdHandle(handle);
  std::string line;
  // Throws when a read fails, so the requester then gets an Error and no line. Input that ends
  // before any byte is no failure: it is answered with an empty line.
  ReadStringFromConsole(handle, line);
  implementation.SendGetLineAnswer(request.GetSourceId(), line);
}

// -- platform --

SmartPointer<IPlatformApi> Machine::ConsoleApi() const {
  // The local pointer holds the object for the caller, so a swap through the endpoint in the
  // middle of a call does not take it away.
  SmartPointer<IPlatformApi> api = consolePlatform.Get();
  if (!api) throw NullReferenceException("p");
  return api;
}

SmartPointer<CommonApi::IPlatformApi> Machine::CommonPlatformApi() const {
  SmartPointer<CommonApi::IPlatformApi> api = commonPlatform.Get();
  if (!api) throw NullReferenceException("p");
  return api;
}

void* Machine::OutputHandle() {
  // Fetched anew for each request, so a platform object swapped in between is used from the next
  // request on.
  void* const handle = ConsoleApi()->GetStdHandle(STD_OUTPUT_HANDLE);
  Validator::ValidateStdHandle(handle);
  return handle;
}

void Machine::SetAttribute(void* handle, std::uint16_t attribute) {
  ConsoleApi()->SetConsoleTextAttribute(handle, attribute);
}

void Machine::WriteStringToConsole(void* handle, std::string const& text) {
  // The handle is a stdio stream here, and the text is first put into the form meant for that
  // stream. The write uses the size of the result, which need not be that of text.
  std::string const bytes = TerminalText::ForStream(static_cast<std::FILE*>(handle), text);
  DWORD written = 0;
  BOOL const result = CommonPlatformApi()->WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()),
                                                     &written, nullptr);
  Validator::RaiseConsoleFailureIf(result == 0);
}

void Machine::DrawProgressBar() {
  void* const handle = OutputHandle();
  // The line is made before the turn is taken, so other consoles wait only for the writing.
  std::string const line = ProgressBarLine(progressValue, progressMaximum, showValue, valueAbsolute);
  MutexLock const turn(ColouredLineTurn());
  SetAttribute(handle, Format::BarAttribute);
  WriteStringToConsole(handle, line);
  SetAttribute(handle, NormalAttribute);
}

void Machine::ReadStringFromConsole(void* handle, std::string& line) {
  // Held for the whole line: a read may wait for input for as long as none comes.
  SmartPointer<CommonApi::IPlatformApi> const api = CommonPlatformApi();
  // The reader outlives the request: bytes past the line end wait there for the next GetLine, and
  // so does the part of a line that was read before a failure.
  bool const read = input.ReadLine(
      [&](char* buffer, std::uint32_t size, std::uint32_t& count) {
        DWORD done = 0;
        BOOL const result = api->ReadFile(handle, buffer, size, &done, nullptr);
        // Set even when the read failed; the reader looks at the count only after a success.
        count = done;
        return result != 0;
      },
      line);
  Validator::RaiseConsoleFailureIf(!read);
}

}  // namespace Corvantis::Framework::Kernel::Console
