#pragma once

// The file-system module on a real bus, as its clients meet it: the kernel's factory loads the
// built library (with its metadata and protocol packages) and connects it as "mod" beside a
// "peer" that sends the requests (testing/modulebus.h), over the tree of fstesting.h.
// A request is written as its code and its arguments by index; its answers are compared as
// texts: the message's name, then each argument (texts quoted, lists in braces, unset
// arguments as "-"), with the tree's folders written "{t}" and "{o}".

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Corvantis.Framework.Kernel.FileSystem.h"
#include "modules/filesystem/machine.h"
#include "modules/filesystem/tests/fstesting.h"
#include "testing/modulebus.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {

namespace Codes = Protocol::G2::Codes;

struct Request {
  int code;
  std::vector<Variant> arguments;
};

inline std::string MessageName(unsigned int code) {
  static std::map<unsigned int, std::string> const names = {
      {Codes::AppendPathAnswer, "AppendPathAnswer"},
      {Codes::FolderExistsAnswer, "FolderExistsAnswer"},
      {Codes::FileExistsAnswer, "FileExistsAnswer"},
      {Codes::ExtractFilenameAnswer, "ExtractFilenameAnswer"},
      {Codes::ExtractPathAnswer, "ExtractPathAnswer"},
      {Codes::MoveFileAnswer, "MoveFileAnswer"},
      {Codes::CompareFilesAnswer, "CompareFilesAnswer"},
      {Codes::CompareFoldersAnswer, "CompareFoldersAnswer"},
      {Codes::GetFileInfoAnswer, "GetFileInfoAnswer"},
      {Codes::Error, "Error"},
      {Codes::RenameFileAnswer, "RenameFileAnswer"},
      {Codes::CopyFolderAnswer, "CopyFolderAnswer"},
      {Codes::CopyFileAnswer, "CopyFileAnswer"},
      {Codes::CopyFileToFolderAnswer, "CopyFileToFolderAnswer"},
      {Codes::FindFirstAnswer, "FindFirstAnswer"},
      {Codes::FindNextAnswer, "FindNextAnswer"},
      {Codes::FindCloseAnswer, "FindCloseAnswer"},
      {Codes::CreateFolderAnswer, "CreateFolderAnswer"},
      {Codes::DeleteFolderAnswer, "DeleteFolderAnswer"},
      {Codes::ClearFolderAnswer, "ClearFolderAnswer"},
      {Codes::SetFolderContentAttributesAnswer, "SetFolderContentAttributesAnswer"},
      {Codes::DeleteFileAnswer, "DeleteFileAnswer"},
      {Codes::DeleteFilesAnswer, "DeleteFilesAnswer"},
      {Codes::GetDirectoriesAnswer, "GetDirectoriesAnswer"},
      {Codes::GetFilesAnswer, "GetFilesAnswer"},
      {Codes::GetFileNameWithoutExtensionAnswer, "GetFileNameWithoutExtensionAnswer"},
      {Codes::GetExtensionAnswer, "GetExtensionAnswer"},
      {Codes::GetFilesCountAnswer, "GetFilesCountAnswer"},
      {Codes::GetOldestFileNameAnswer, "GetOldestFileNameAnswer"},
      {Codes::GetMostRecentFileNameAnswer, "GetMostRecentFileNameAnswer"},
      {Kernel::Protocol::G1::Codes::ModuleFailedOnEvent, "ModuleFailedOnEvent"},
  };
  auto const found = names.find(code);
  return found != names.end() ? found->second : "0x" + std::to_string(code);
}

inline std::string DescribeValue(IVariant* value) {
  switch (value->GetType()) {
    case VariantType::Empty:
      return "-";
    case VariantType::Int32:
      return std::to_string(Variant::ConvertTo<int>(value));
    case VariantType::Boolean:
      return Variant::ConvertTo<bool>(value) ? "true" : "false";
    case VariantType::String:
      return "\"" + Variant::ConvertTo<std::string>(value) + "\"";
    case VariantType::Array: {
      std::string text = "{";
      for (auto const& item : Variant::ConvertTo<std::list<std::string>>(value))
        text += (text.size() > 1 ? ", \"" : "\"") + item + "\"";
      return text + "}";
    }
    case VariantType::TimePoint:
      return "time";
    default:
      return "type " + std::to_string(static_cast<int>(value->GetType()));
  }
}

class FileSystemBus : public Kernel::Testing::ModuleBusTest {
 protected:
  void SetUp() override {
    ModuleBusTest::SetUp();
    StartModule(UnitName);
  }

  IMessage* Build(Request const& request) {
    auto* message = new Message(request.code, 2, static_cast<int>(request.arguments.size()));
    for (size_t i = 0; i < request.arguments.size(); ++i) {
      Variant value(request.arguments[i]);
      if (value.GetType() == VariantType::String)
        value = Variant(files.Expand(Variant::ConvertTo<std::string>(&value)));
      message->SetArgument(static_cast<unsigned int>(i), &value);
    }
    return message;
  }

  std::string Describe(IMessage* message) const {
    std::string text = MessageName(message->GetKind());
    for (unsigned int i = 0; i < message->GetArgumentsCount(); ++i) {
      SmartPointer<IVariant> value;
      value.Attach(message->GetArgument(i));
      if (message->GetKind() == static_cast<unsigned int>(Kernel::Protocol::G1::Codes::ModuleFailedOnEvent))
        break;
      text += " " + (value ? DescribeValue(value) : std::string("-"));
    }
    return files.Abbreviate(text);
  }

  // The request's answers as texts.
  std::vector<std::string> Answers(Request const& request) {
    SmartPointer<IMessage> message;
    message.Attach(Build(request));
    std::vector<std::string> texts;
    for (auto const& answer : Ask(message)) texts.push_back(Describe(answer));
    return texts;
  }
  std::string Answer(Request const& request) {
    auto const texts = Answers(request);
    return texts.size() == 1 ? texts[0] : "answers: " + std::to_string(texts.size());
  }

  TemporaryTree files;
};

// A text argument; "{t}" and "{o}" in it stand for the tree's folders.
inline Variant Text(std::string const& text) {
  return Variant(text);
}

// The cases of one table: a name, a request and its one answer.
struct Case {
  char const* name;
  Request request;
  char const* answer;
};

// The cases of a table that also lists what each request changed (foldersnapshot.h's ChangesIn).
struct ChangeCase {
  char const* name;
  Request request;
  char const* answer;
  std::vector<std::string> changes;
};

}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
