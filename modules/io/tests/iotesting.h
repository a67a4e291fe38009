#pragma once

// The text-file I/O module on a real bus, as its clients meet it: the module under "io", a
// client that sends the requests and records every answer, and "master", which collects the
// module's reports. The unit's metadata and its protocol packages come from the built files
// in the output folder, loaded by the kernel's own factory; the files it works on lie in a
// temporary folder of each test.
//
// Requests are written as a table: paths hold "{dir}", which stands for the test's folder.
// Answers are compared as texts: the message's name, then its arguments (texts quoted, with
// bytes outside the printable ASCII range as \xNN).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Corvantis.Framework.Kernel.System.Io.h"
#include "kernel/api/ifactory.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagewrapper.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "modules/io/machine.h"
#include "testing/loadedkernel.h"
#include "testing/recordingobject.h"
#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::Kernel::System::Io::Testing {

namespace Codes = Protocol::G1::Codes;

// A file name longer than one a file system takes (255 bytes).
inline std::string const LongName(300, 'n');
using Kernel::Testing::RecordingObject;

// One request: its code and its arguments by index.
struct Request {
  unsigned int code;
  std::vector<Variant> arguments;
};

inline std::vector<unsigned char> Bytes(std::string const& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

// The requests of the protocol, by the argument order of the messages.
inline Request OpenForWrite(int mode, std::string const& path) {
  return {Codes::OpenTextFileForWrite, {Variant(mode), Variant(path)}};
}
inline Request Rewrite(std::string const& path) {
  return OpenForWrite(1, path);
}
inline Request Append(std::string const& path) {
  return OpenForWrite(2, path);
}
inline Request Increase(int value) {
  return {Codes::IncreaseIndentation, {Variant(value)}};
}
inline Request Decrease(int value) {
  return {Codes::DecreaseIndentation, {Variant(value)}};
}
inline Request Write(std::string const& text) {
  return {Codes::Write, {Variant(text)}};
}
inline Request WriteLine(std::string const& text) {
  return {Codes::WriteLine, {Variant(text)}};
}
inline Request NewLine() {
  return {Codes::NewLine, {}};
}
inline Request CloseFile() {
  return {Codes::CloseFile, {}};
}
inline Request OpenForRead(std::string const& path) {
  return {Codes::OpenTextFileForRead, {Variant(path)}};
}
inline Request ReadLine() {
  return {Codes::ReadLine, {}};
}
inline Request Read() {
  return {Codes::Read, {}};
}
inline Request GetText(std::string const& path) {
  return {Codes::GetTextFileContent, {Variant(path)}};
}
inline Request GetBytes(std::string const& path) {
  return {Codes::GetFileContent, {Variant(path)}};
}
inline Request SetText(std::string const& content, std::string const& path) {
  return {Codes::SetTextFileContent, {Variant(content), Variant(path)}};
}
inline Request SetBytes(std::vector<unsigned char> const& content, std::string const& path) {
  return {Codes::SetFileContent, {Variant(content), Variant(path)}};
}
inline Request SetBytes(std::string const& content, std::string const& path) {
  return SetBytes(Bytes(content), path);
}

// The names of the protocol's messages by code.
inline std::string MessageName(unsigned int code) {
  static std::map<unsigned int, std::string> const names = {
      {Codes::OpenTextFileForWrite, "OpenTextFileForWrite"},
      {Codes::IncreaseIndentation, "IncreaseIndentation"},
      {Codes::DecreaseIndentation, "DecreaseIndentation"},
      {Codes::Write, "Write"},
      {Codes::NewLine, "NewLine"},
      {Codes::WriteLine, "WriteLine"},
      {Codes::CloseFile, "CloseFile"},
      {Codes::FileNotOpened, "FileNotOpened"},
      {Codes::FileOpened, "FileOpened"},
      {Codes::GetTextFileContent, "GetTextFileContent"},
      {Codes::GetTextFileContentAnswer, "GetTextFileContentAnswer"},
      {Codes::Error, "Error"},
      {Codes::FileClosed, "FileClosed"},
      {Codes::OpenTextFileForRead, "OpenTextFileForRead"},
      {Codes::ReadLine, "ReadLine"},
      {Codes::ReadLineAnswer, "ReadLineAnswer"},
      {Codes::Read, "Read"},
      {Codes::ReadAnswer, "ReadAnswer"},
      {Codes::EndOfFile, "EndOfFile"},
      {Codes::SetTextFileContent, "SetTextFileContent"},
      {Codes::SetTextFileContentAnswer, "SetTextFileContentAnswer"},
      {Codes::GetFileContent, "GetFileContent"},
      {Codes::GetFileContentAnswer, "GetFileContentAnswer"},
      {Codes::SetFileContent, "SetFileContent"},
      {Codes::SetFileContentAnswer, "SetFileContentAnswer"},
      {Kernel::Protocol::G1::Codes::ModuleFailedOnEvent, "ModuleFailedOnEvent"},
  };
  auto found = names.find(code);
  if (found != names.end()) return found->second;
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", code);
  return text;
}

inline std::string Quoted(std::string const& text) {
  std::string quoted = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      quoted += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      quoted += escape;
    }
  }
  return quoted + "\"";
}

inline std::string DescribeValue(IVariant* value) {
  switch (value->GetType()) {
    case VariantType::Empty:
      return "Empty";
    case VariantType::Int32:
      return "Int32 " + std::to_string(Variant::ConvertTo<int>(value));
    case VariantType::Int64:
      return "Int64 " + std::to_string(Variant::ConvertTo<long long>(value));
    case VariantType::Boolean:
      return Variant::ConvertTo<bool>(value) ? "Boolean true" : "Boolean false";
    case VariantType::String:
      return "String " + Quoted(Variant::ConvertTo<std::string>(value));
    case VariantType::ByteVector: {
      std::vector<unsigned char> const bytes = Variant::ConvertTo<std::vector<unsigned char>>(value);
      return "Bytes " + Quoted(std::string(bytes.begin(), bytes.end()));
    }
    default:
      return "type " + std::to_string(static_cast<int>(value->GetType()));
  }
}

// "Name", then each argument: "Error -1", "ReadLineAnswer \"a\"", "ReadAnswer Int32 12".
inline std::string Describe(IMessage* message) {
  std::string text = MessageName(message->GetKind());
  for (unsigned int i = 0; i < message->GetArgumentsCount(); ++i) {
    SmartPointer<IVariant> value;
    value.Attach(message->GetArgument(i));
    if (!value) continue;
    bool const typed = message->GetKind() == static_cast<unsigned int>(Codes::ReadAnswer);
    if (!typed && value->GetType() == VariantType::String)
      text += " " + Quoted(Variant::ConvertTo<std::string>(value));
    else if (!typed && value->GetType() == VariantType::Int32)
      text += " " + std::to_string(Variant::ConvertTo<int>(value));
    else
      text += " " + DescribeValue(value);
  }
  return text;
}

// A file's bytes, or "<missing>".
inline std::string FileBytes(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void MakeFile(std::string const& path, std::string const& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// text with every "{dir}" replaced by folder.
inline std::string InFolder(std::string text, std::string const& folder) {
  for (std::size_t at = text.find("{dir}"); at != std::string::npos;
       at = text.find("{dir}", at + folder.size()))
    text.replace(at, 5, folder);
  return text;
}

// Requests sent together, and the answers they get. A later step is sent only once the
// answers of the earlier ones have come.
struct Step {
  std::vector<Request> requests;
  std::vector<std::string> answers;
};

// Files named relative to the test's folder; a name ending in "/" is a folder.
using Files = std::map<std::string, std::string>;

struct Script {
  char const* name;
  Files before;
  std::vector<Step> steps;
  Files after;  // "<missing>" for a file that must not exist
};

inline void PrintTo(Script const& script, std::ostream* out) {
  *out << script.name;
}

class IoBus : public ::testing::Test {
 protected:
  void SetUp() override {
    char const* bin = std::getenv("CORVANTIS_BIN");
    ASSERT_TRUE(bin) << "CORVANTIS_BIN names the output folder";
    Kernel::Testing::KeepUnitMapped(std::string(bin) + "/" + UnitName + ".so");
    api.Attach(new KernelApi());
    factory.Attach(api->GetStandardFactory());
    factory->SetSystemRoot(bin);
    // This program holds the kernel's code already: its unit is served from the registry.
    factory->ActivateLoadedUnit("Corvantis.Framework.Kernel", 1);
    ASSERT_TRUE(factory->ColdLoad("Corvantis.Waymark.Kernel", 1));
    ASSERT_TRUE(factory->ColdLoad(UnitName, 1));
    bus.Attach(new Dispatcher());
    master.Attach(new RecordingObject());
    ASSERT_TRUE(bus->Connect("master", static_cast<ICoreObject*>(master.operator->())));
    client.Attach(new RecordingObject());
    ASSERT_TRUE(bus->Connect("client", static_cast<ICoreObject*>(client.operator->())));
    MakeFile(InFolder(FencePath, folder.Path()), "fence");
  }

  void TearDown() override {
    // The machine holds its module as its context until it ends: a module still serving is
    // ended as the bus would end it, or it would never be released.
    if (bus->Contains("io")) {
      Send({Kernel::Protocol::G1::Codes::Stop, {}});
      EXPECT_TRUE(WaitForEnd());
    }
    bus->Clear();
    module.Release();
    factory->Clear();
    factory.Release();
    api->Stop();
  }

  // The module under test, connected as "io"; a test may set it up first.
  Machine& ConnectModule() {
    if (!module) module.Attach(new Machine(api));
    EXPECT_TRUE(
        bus->Connect("io", static_cast<ICoreObject*>(static_cast<ISystemObject*>(module.operator->()))));
    return *module;
  }

  void Send(Request const& request) {
    SmartPointer<IMessage> message;
    message.Attach(
        new Message(static_cast<int>(request.code), 1, static_cast<int>(request.arguments.size())));
    for (std::size_t i = 0; i < request.arguments.size(); ++i) {
      Variant value(request.arguments[i]);
      if (value.GetType() == VariantType::String)
        value = InFolder(Variant::ConvertTo<std::string>(&value), folder.Path());
      message->SetArgument(static_cast<unsigned int>(i), &value);
    }
    client->OwnDispatcher()->SendMessage("io", message);
  }

  // Sends the requests and waits for as many answers as expected, then for the answer to one
  // more request, the content of a file that only this helper reads: that one comes last, so
  // an answer beyond the expected ones shows up in its place. The answers, without it.
  std::vector<std::string> Exchange(std::vector<Request> const& requests, std::size_t expected) {
    std::size_t const before = client->Count();
    for (Request const& request : requests) Send(request);
    if (!client->WaitFor(before + expected)) ADD_FAILURE() << "fewer answers than " << expected;
    Send(GetText(FencePath));
    std::vector<std::string> answers = AnswersSince(before);
    if (answers.size() < expected) return answers;
    if (!client->WaitFor(before + expected + 1)) {
      ADD_FAILURE() << "the module stopped answering";
      return answers;
    }
    answers = AnswersSince(before);
    // Idle serves the request; a state with a file open refuses it.
    std::string const last = answers[expected];
    if (last == FenceAnswer || last == "Error -1") answers.pop_back();
    return answers;
  }

  // The script's files are made, the module connected, each step exchanged; then the files
  // are as the script says.
  void Run(Script const& script) {
    for (auto const& [name, bytes] : script.before) {
      if (!name.empty() && name.back() == '/')
        std::filesystem::create_directories(folder / name);
      else
        MakeFile(folder / name, bytes);
    }
    ConnectModule();
    for (Step const& step : script.steps)
      EXPECT_EQ(Exchange(step.requests, step.answers.size()), step.answers);
    for (auto const& [name, bytes] : script.after) EXPECT_EQ(FileBytes(folder / name), bytes) << name;
  }

  // Waits until "master" hears that the module's machine has reached End.
  bool WaitForEnd() {
    for (std::size_t next = 0;; ++next) {
      if (!master->WaitFor(next + 1)) return false;
      IMessage* report = master->Received()[next];
      if (report->GetKind() == static_cast<unsigned int>(Kernel::Protocol::G1::Codes::StateChanged) &&
          Kernel::Protocol::G1::StateChanged(report).GetNewState() == "End")
        return true;
    }
  }

  // The answers received after the first count, described.
  std::vector<std::string> AnswersSince(std::size_t count) {
    std::vector<std::string> texts;
    auto const received = client->Received();
    for (std::size_t i = count; i < received.size(); ++i) texts.push_back(Describe(received[i]));
    return texts;
  }

  Kernel::Testing::TemporaryFolder const folder{"io"};
  SmartPointer<KernelApi> api;
  SmartPointer<IFactory> factory;
  SmartPointer<Dispatcher> bus;
  SmartPointer<RecordingObject> master;
  SmartPointer<RecordingObject> client;
  SmartPointer<Machine> module;

 private:
  static constexpr char FencePath[] = "{dir}/.fence";
  static constexpr char FenceAnswer[] = "GetTextFileContentAnswer \"fence\"";
};

}  // namespace Corvantis::Framework::Kernel::System::Io::Testing
