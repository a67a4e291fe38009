/*
 * Drives a generator run as a state machine moved by messages: it creates the console and io
 * modules, asks the host for two options in turn, has io read the description and parses it. The
 * protocols are then exported one at a time: checked, written into the script, sent to io, and
 * followed by the next once io reports the file closed. LoadHandlers ties states and message codes
 * to handlers, while members such as protocols, protocolIndex and outputFolder carry the data
 * between them. Handlers run inside Guarded, and failures end in Fail, which sets the exit code
 * and closes the host.
 */
#include "modules/protocolgenerator/machine.h"

#include <exception>

#include "Corvantis.Framework.Kernel.ProtocolGenerator.h"
#include "kernel/core/codepage.h"
#include "kernel/registry/registryhive.h"
#include "modules/protocolgenerator/descriptioncheck.h"
#include "modules/protocolgenerator/descriptionkeys.h"
#include "modules/protocolgenerator/sourcetext.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

namespace {

namespace KernelCodes = Kernel::Protocol::G1::Codes;
namespace HostG1 = Host::Protocol::G1;
namespace ConsoleG1 = Console::Protocol::G1;
namespace IoG1 = System::Io::Protocol::G1;
namespace OwnCodes = Protocol::G1::Codes;

constexpr char ProtocolOption[] = "protocol";
constexpr char OutOption[] = "out";
constexpr char ProtocolsHive[] = "Kernel\\Protocols";
constexpr int FailColour = 12;
constexpr char FailTag[] = "FAIL";
constexpr int ModuleGeneration = 1;

constexpr char ConsoleType[] = "Corvantis.Framework.Kernel.Console";
constexpr char IoType[] = "Corvantis.Framework.Kernel.System.Io";

constexpr char NoProtocolsText[] = "Ошибка формата файла протокола. Конвертация отменена.";
constexpr char NoNamespaceText[] =
    "Ошибка формата файла протокола. Не задано пространство имен в ключе Namespace!";

// Rethrows the exception being handled to learn its type, so it may be called from inside a catch
// block only; elsewhere the bare throw would terminate the program.
std::string DescribeCurrentException() {
  try {
    throw;
  } catch (std::exception const& failure) {
    return failure.what();
  } catch (...) {
    return "неизвестное исключение";
  }
}

// The failure text for hives that the parser could not read whole, or empty.
std::string ParseFailure(IEnumeration<IRegistryHive*>* hives) {
  if (!hives) return NoProtocolsText;
  // The first hive with a parse error decides the text. No hives at all is no failure here:
  // LoadProtocol then finds no block with the right root and reports the same NoProtocolsText.
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    if (hive->GetParseResult() != TreeTextParserErrors::NoError)
      return NoProtocolsText + std::string(" ") + hive->GetParserMessage();
  }
  return {};
}

}  // namespace

Machine::Machine(IKernelApi* api) : SystemObject(UnitName, api) {}

Machine::~Machine() = default;

void Machine::OnConnected() {
  SystemObject::OnConnected();
  host.SetModuleId(SystemObjectTexts::MasterAddress, static_cast<IProtocolEndPoint*>(this));
}

// A row gives the state it applies in, the state that follows, the message code and the handler.
// One code may stand in several rows: io's Error means an unreadable description in LoadOptions
// and a failed write in SaveFile.
void Machine::LoadHandlers() {
  AddEventHandler("Idle", "CreateModules", KernelCodes::Start, &Machine::StartHandlerSystem);
  AddEventHandler("CreateModules", "CreateModules", HostG1::Codes::CreateInstanceAnswer,
                  &Machine::ModuleCreatedHandlerSystem);
  AddEventHandler("CreateModules", "End", KernelCodes::TimeOut, &Machine::ModulesMissingHandlerSystem);
  // The state tells which option an answer belongs to: the one that comes in CreateModules is for
  // -protocol, the one in LoadOptions for -out.
  AddEventHandler("CreateModules", "LoadOptions", HostG1::Codes::GetCommandLineOptionAnswer,
                  &Machine::LoadInputFileHandlerSystem);
  AddEventHandler("LoadOptions", "LoadOptions", HostG1::Codes::GetCommandLineOptionAnswer,
                  &Machine::LoadOutputFolderHandlerSystem);
  AddEventHandler("LoadOptions", "ExportProtocol", IoG1::Codes::GetTextFileContentAnswer,
                  &Machine::GetTextFileContentAnswerHandlerSystem);
  AddEventHandler("LoadOptions", "End", IoG1::Codes::Error, &Machine::ErrorHandlerSystem);
  AddEventHandler("ExportProtocol", "SaveFile", OwnCodes::NextProtocol,
                  &Machine::ExportNextProtocolHandlerSystem);
  AddEventHandler("SaveFile", "ExportProtocol", IoG1::Codes::FileClosed,
                  &Machine::ExportedProtocolSavedHandlerSystem);
  // Awaited in SaveFile, since the handler of NextProtocol raises it and that message's row leads
  // there.
  AddEventHandler("SaveFile", "End", OwnCodes::Success, &Machine::ExportCompletedHandlerSystem);
  AddEventHandler("SaveFile", "End", IoG1::Codes::FileNotOpened, &Machine::OutputFileNotOpenedHandlerSystem);
  AddEventHandler("SaveFile", "End", IoG1::Codes::Error, &Machine::OutputErrorHandlerSystem);
}

// ---- adapters

template <class Handler>
void Machine::Guarded(Handler&& handler) {
  try {
    handler();
  } catch (...) {
    // The edge of every handler: a failure that left it would stop the run without closing
    // the host, and the application would wait for ever.
    Fail(ExitCodes::BadDescription, "Сбой генератора заголовков: " + DescribeCurrentException());
  }
}

void Machine::StartHandlerSystem(IMessage*) {
  Guarded([&] { StartHandler(); });
}
void Machine::ModuleCreatedHandlerSystem(IMessage* message) {
  // The message is unpacked inside the lambda, so that an exception from the typed wrapper is
  // caught by Guarded too.
  Guarded([&] { ModuleCreatedHandler(HostG1::CreateInstanceAnswer(message)); });
}
void Machine::ModulesMissingHandlerSystem(IMessage*) {
  Guarded([&] { ModulesMissingHandler(); });
}
void Machine::LoadInputFileHandlerSystem(IMessage* message) {
  Guarded([&] { LoadInputFileHandler(HostG1::GetCommandLineOptionAnswer(message)); });
}
void Machine::LoadOutputFolderHandlerSystem(IMessage* message) {
  Guarded([&] { LoadOutputFolderHandler(HostG1::GetCommandLineOptionAnswer(message)); });
}
void Machine::GetTextFileContentAnswerHandlerSystem(IMessage* message) {
  Guarded([&] { GetTextFileContentAnswerHandler(IoG1::GetTextFileContentAnswer(message)); });
}
void Machine::ErrorHandlerSystem(IMessage*) {
  Guarded([&] { ErrorHandler(); });
}
void Machine::ExportNextProtocolHandlerSystem(IMessage*) {
  Guarded([&] { ExportNextProtocolHandler(); });
}
void Machine::ExportedProtocolSavedHandlerSystem(IMessage*) {
  Guarded([&] { ExportedProtocolSavedHandler(); });
}
void Machine::ExportCompletedHandlerSystem(IMessage*) {
  Guarded([&] { ExportCompletedHandler(); });
}
void Machine::OutputFileNotOpenedHandlerSystem(IMessage*) {
  Guarded([&] { OutputFileNotOpenedHandler(); });
}
void Machine::OutputErrorHandlerSystem(IMessage* message) {
  Guarded([&] { OutputErrorHandler(IoG1::Error(message)); });
}

// ---- the run

void Machine::StartHandler() {
  host.CreateInstance(ConsoleType, ModuleGeneration, ConsoleAddress);
  host.CreateInstance(IoType, ModuleGeneration, IoAddress);
  console.SetModuleId(ConsoleAddress, static_cast<IProtocolEndPoint*>(this));
  io.SetModuleId(IoAddress, static_cast<IProtocolEndPoint*>(this));
}

void Machine::ModuleCreatedHandler(HostG1::CreateInstanceAnswer const& answer) {
  std::string const address = answer.GetModuleId();
  if (!answer.GetIsCreated()) {
    Fail(ExitCodes::ModulesMissing,
         "Не удалось создать модуль " + answer.GetModuleType() + ": " + answer.GetMessage());
    return;
  }
  // The two answers may come in either order: the first leaves one address in the set and returns
  // below, the second completes the pair and starts the option queries.
  createdModules.insert(address);
  if (createdModules.count(ConsoleAddress) == 0 || createdModules.count(IoAddress) == 0) return;
  // Asked once: the answers to any further creation are not waited for.
  if (createdModules.size() != 2) return;
  SetAction("Анализ параметров командной строки");
  host.GetCommandLineOption(ProtocolOption);
}

void Machine::ModulesMissingHandler() {
  Fail(ExitCodes::ModulesMissing, "Модули console и io не созданы: генератору некуда писать");
}

void Machine::LoadInputFileHandler(HostG1::GetCommandLineOptionAnswer const& answer) {
  std::string const path = answer.GetIsOptionSet() ? answer.GetOptionValue() : std::string();
  if (path.empty()) {
    Fail(ExitCodes::MissingOption,
         "Не задан файл описания протоколов: укажите параметр -protocol <файл.ytx>");
    return;
  }
  protocolFile = path;
  SetActionResult(true);
  // Asked after the first answer has come, not together with it, because the state table tells the
  // two answers apart by their order.
  host.GetCommandLineOption(OutOption);
}

void Machine::LoadOutputFolderHandler(HostG1::GetCommandLineOptionAnswer const& answer) {
  std::string const folder = answer.GetIsOptionSet() ? answer.GetOptionValue() : std::string();
  // Without a folder the headers would land in the root of the file system.
  if (folder.empty()) {
    Fail(ExitCodes::MissingOption, "Не задана папка для заголовков: укажите параметр -out <папка>");
    return;
  }
  outputFolder = folder;
  SetAction("Loading: " + protocolFile);
  io.GetTextFileContent(protocolFile);
}

void Machine::GetTextFileContentAnswerHandler(IoG1::GetTextFileContentAnswer const& answer) {
  std::string const data = answer.GetData();
  // A file that was read but is empty counts as a bad description; one that could not be read goes
  // to ErrorHandler, which has its own exit code.
  if (data.empty()) {
    Fail(ExitCodes::BadDescription, "Ошибка формата входного файла");
    return;
  }
  SetActionResult(true);
  LoadProtocol(data);
}

void Machine::ErrorHandler() {
  Fail(ExitCodes::UnreadableFile, "Загрузить указанный файл не удалось!");
}

void Machine::LoadProtocol(std::string const& text) {
  SetAction("Parsing TreeText format");
  // The parser's messages quote the file as it is, in the code page of the system's texts;
  // the headers are written from its UTF-8 form.
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(ParseTreeText(text.c_str()));
  std::string failure = ParseFailure(hives);
  // The second parse happens when the first one succeeded and the conversion changed the text;
  // otherwise the first result stands.
  if (std::string const utf8 = DescriptionAsUtf8(text); failure.empty() && utf8 != text) {
    hives.Attach(ParseTreeText(utf8.c_str()));
    failure = ParseFailure(hives);
  }
  if (!failure.empty()) {
    SetActionResult(false);
    Fail(ExitCodes::BadDescription, failure);
    return;
  }
  // hives is not null from here on: ParseFailure returns a text for a null result.
  int const count = hives->GetCount();
  SetActionResult(true);
  console.WriteLine("Блоков " + std::to_string(count));
  // Takes the first block whose root is Kernel\Protocols and looks at none behind it. Blocks
  // before it are shown with a failed result, but the run goes on.
  for (int i = 0; i < count; ++i) {
    SetAction("Анализ блока " + std::to_string(i));
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    if (std::string(hive->GetRoot()) == ProtocolsHive) {
      SetActionResult(true);
      // Kept in a member because the export is spread over later messages, handled after this
      // function has returned.
      protocols = RegistryKeyWrapper::Adopt(hive->GetData());
      // Before any header is written: one of two such headers would overwrite the other.
      if (std::string const clash = CheckNamespacesAreDistinct(protocols); !clash.empty()) {
        Fail(ExitCodes::BadDescription, clash);
        return;
      }
      protocolIndex = 0;
      RaiseEvent(OwnCodes::NextProtocol);
      return;
    }
    SetActionResult(false);
  }
  SetAction("Анализ результатов");
  Fail(ExitCodes::BadDescription, NoProtocolsText);
}

void Machine::ExportNextProtocolHandler() {
  console.WriteLine("Переход к следующему протоколу");
  ProcessNextProtocol();
}

void Machine::ProcessNextProtocol() {
  console.WriteLine("Экспорт протокола");
  // With two protocols, indexes 0 and 1 are exported and index 2 raises Success. A root key
  // without children, or a null one, for which ChildCount gives 0, succeeds at once without a
  // header.
  if (protocolIndex < 0 || static_cast<unsigned int>(protocolIndex) >= ChildCount(protocols)) {
    RaiseEvent(OwnCodes::Success);
    return;
  }
  RegistryKeyWrapper const protocol = protocols[protocolIndex];
  if (!protocol->IsSubKeyExists("Namespace")) {
    Fail(ExitCodes::BadDescription, NoNamespaceText);
    return;
  }
  std::string const written = protocol.GetSubKeyValue<std::string>("Namespace");
  std::string const dotted = CorrectedNamespace(written);
  // The description's texts are UTF-8 by now; the console shows the system's code page.
  std::string const shown = CodePage::Utf8ToCp1251ForDisplay(dotted);
  // A warning, despite its tag and colour: Fail is not called, and a namespace written as A::B
  // goes on as A.B.
  if (dotted != written)
    console.WriteHeader("Была автоматически исправлена ошибка в пространстве имен протокола: " +
                            CodePage::Utf8ToCp1251ForDisplay(written),
                        FailTag, static_cast<ConsoleG1::TextColors>(FailColour), false);
  console.WriteLine("Экспорт " + shown);
  // The namespace names the file: C++ names and dots keep it inside the output folder.
  if (std::string const refusal = CheckNamespace(dotted); !refusal.empty()) {
    Fail(ExitCodes::BadDescription, refusal);
    return;
  }
  // Comes after CheckNamespace because it leaves faults of the namespace to its caller.
  std::string const fault = CheckProtocol(protocol);
  if (!fault.empty()) {
    Fail(ExitCodes::BadDescription, fault);
    return;
  }
  // ExportHeader only appends, so anything left in the script would stand at the top of this
  // header.
  Script().Clear();
  ExportHeader(protocol, dotted);
  SaveHeader(outputFolder + "/" + dotted + ".h");
  console.WriteLine("Закрытие файла");
}

void Machine::SaveHeader(std::string const& path) {
  // Kept for OutputFileNotOpenedHandler and OutputErrorHandler, which run on a later message and
  // name the file in their texts.
  outputPath = path;
  io.OpenTextFileForWrite(IoG1::TextFileOpenMode::Rewrite, path);
  for (HeaderRequest const& request : Script().Requests()) {
    // There is no default: a new Kind needs a case here, or its requests would be missing from the
    // file without any failure.
    switch (request.kind) {
      case HeaderRequest::Kind::WriteLine:
        io.WriteLine(request.text);
        break;
      case HeaderRequest::Kind::Write:
        io.Write(request.text);
        break;
      case HeaderRequest::Kind::NewLine:
        io.NewLine();
        break;
      case HeaderRequest::Kind::IncreaseIndentation:
        io.IncreaseIndentation(request.value);
        break;
      case HeaderRequest::Kind::DecreaseIndentation:
        io.DecreaseIndentation(request.value);
        break;
    }
  }
  io.CloseFile();
  Script().Clear();
}

void Machine::ExportedProtocolSavedHandler() {
  console.WriteLine("Файл сохранен");
  // Moves on after io has closed the file, so until then outputPath names the file that a reported
  // write failure belongs to.
  ++protocolIndex;
  RaiseEvent(OwnCodes::NextProtocol);
}

void Machine::ExportCompletedHandler() {
  // Caught here because Guarded would turn the exception into a failed run with the exit code
  // BadDescription.
  try {
    protocols.Clear();
  } catch (std::exception const&) {
    // The description is no longer needed; the run has succeeded whatever remains of it.
  }
  SetActionResult(true);
  host.CloseHost();
}

void Machine::OutputFileNotOpenedHandler() {
  Fail(ExitCodes::BadDescription, "Не удалось открыть для записи файл " + outputPath);
}

void Machine::OutputErrorHandler(IoG1::Error const& error) {
  Fail(ExitCodes::BadDescription,
       "Ошибка записи файла " + outputPath + " (код " + std::to_string(error.GetCode()) + ")");
}

// ---- console and host

void Machine::SetAction(std::string const& text) {
  console.WriteAction("[GENERATOR] " + text);
}

void Machine::SetActionResult(bool ok) {
  console.WriteActionResult(ok ? ConsoleG1::ActionResult::Success : ConsoleG1::ActionResult::Failure);
}

void Machine::Fail(int code, std::string const& text) {
  // The first failure decides: later calls change neither the text shown nor the exit code, and do
  // not close the host again.
  if (failed) return;
  failed = true;
  SetActionResult(false);
  console.WriteHeader(text, FailTag, static_cast<ConsoleG1::TextColors>(FailColour), false);
  host.SetHostProcessExitCode(code);
  host.CloseHost();
}

void Machine::RaiseEvent(unsigned int code) {
  // Sent to the machine itself, so that the next step passes through the table of LoadHandlers and
  // changes the state, which a direct call of the handler would not do.
  SendEvent(GetUnicalId(), code, Protocol::G1::ProtocolGeneration, 0);
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
