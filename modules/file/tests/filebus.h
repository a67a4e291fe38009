#pragma once

// The file module through the kernel, as its tests meet it: its library loaded by the factory,
// each request sent over a real bus against a small folder made for it, the answer read as
// the requester gets it and the folder read back afterwards.
//
// Threading: used by the test's thread; the module answers on its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "modules/file/machine.h"
#include "testing/modulebus.h"
#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::File::Testing {

namespace fs = std::filesystem;
using Kernel::Message;
using Kernel::SmartPointer;
using Kernel::Variant;
using Kernel::Testing::Describe;

// A folder's content: each file by its path below the folder with its bytes; a path ending in
// "/" is a folder.
using Tree = std::map<std::string, std::string>;

inline void Plant(fs::path const& root, Tree const& tree) {
  for (auto const& [path, content] : tree) {
    if (path.back() == '/') {
      fs::create_directories(root / path);
      continue;
    }
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path, std::ios::binary) << content;
  }
}

inline Tree Harvest(fs::path const& root) {
  Tree tree;
  for (auto const& entry : fs::recursive_directory_iterator(root)) {
    std::string const relative = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      tree[relative + "/"] = "";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    tree[relative] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return tree;
}

// A request of code with its arguments in index order; "@" in a text argument stands for the
// case's folder.
struct Argument {
  Variant value;
  bool isPath = false;
};
inline Argument P(std::string const& path) {
  return {Variant(path), true};
}
inline Argument V(Variant value) {
  return {std::move(value), false};
}
inline Argument Bytes(std::string const& bytes) {
  return V(Variant(std::vector<unsigned char>(bytes.begin(), bytes.end())));
}
inline Argument LinesOf(std::list<std::string> const& lines) {
  return V(Variant(lines));
}

inline SmartPointer<Kernel::IMessage> Build(int code, std::vector<Argument> const& arguments,
                                            std::string const& root) {
  SmartPointer<Kernel::IMessage> message;
  message.Attach(new Message(code, 1, static_cast<int>(arguments.size())));
  for (size_t i = 0; i < arguments.size(); ++i) {
    Variant value = arguments[i].value;
    if (arguments[i].isPath) {
      std::string text = Variant::ConvertTo<std::string>(&value);
      for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, root);
      value = Variant(text);
    }
    message->SetArgument(static_cast<unsigned int>(i), &value);
  }
  return message;
}

struct Case {
  char const* name;
  Tree before;
  int code;
  std::vector<Argument> arguments;
  std::string answer;  // as Describe writes it
  Tree after;
};

// A request and its one answer, for a table whose folder the test lays out itself.
struct Exchange {
  char const* name;
  int code;
  std::vector<Argument> arguments;
  std::string answer;  // as Describe writes it
};

inline std::string const True = "Boolean True", False = "Boolean False";
inline std::string Code(int code) {
  return "Int32 " + std::to_string(code);
}
inline std::string Answer(int code, std::string const& arguments) {
  char head[16];
  std::snprintf(head, sizeof head, "%x:", code);
  return std::string(head) + " " + arguments;
}

class FileModule : public Kernel::Testing::ModuleBusTest {
 protected:
  void SetUp() override {
    ModuleBusTest::SetUp();
    StartModule(UnitName);
  }

  // The exchange's request is answered its answer, whatever the folder holds.
  void Expect(Exchange const& exchange) {
    EXPECT_EQ(Describe(Ask(Build(exchange.code, exchange.arguments, root.string()))),
              std::vector<std::string>{exchange.answer});
  }

  void Run(Case const& c) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    fs::create_directories(root);
    Plant(root, c.before);
    auto const answers = Describe(Ask(Build(c.code, c.arguments, root.string())));
    EXPECT_EQ(answers, std::vector<std::string>{c.answer});
    EXPECT_EQ(Harvest(root), c.after);
  }

  Kernel::Testing::TemporaryFolder const folder{"file-module"};
  fs::path const root{folder.Path()};
};

}  // namespace Corvantis::Framework::File::Testing
