// The pictures of the pages (their ```mermaid blocks), held against what they draw: the relay's
// state machine against its TreeText description, the board scheme's instances and links
// against the scheme and the images it names, the road's steps against the sources they name,
// and the parts of the system against the folders and the includes between them. A picture
// with a line that the checks here do not read fails, so that nothing in it goes unchecked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "kernel/registry/registrykeywrapper.h"
#include "testing/registryfixture.h"
#include "tests/docpages.h"

namespace {

namespace fs = std::filesystem;
namespace Kernel = Corvantis::Framework::Kernel;
using Kernel::IRegistry;
using Kernel::RegistryKeyWrapper;
using Kernel::SmartPointer;

std::string InRepository(std::string const& path) {
  return std::string(REPOSITORY_DIR) + "/" + path;
}

std::string Trimmed(std::string const& text) {
  std::size_t const first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The lines of the page's mermaid blocks whose first line is kind ("stateDiagram-v2",
// "flowchart LR" ...), each block trimmed and without its blank lines and first line.
std::vector<std::vector<std::string>> Pictures(std::string const& page, std::string const& kind) {
  std::vector<std::vector<std::string>> pictures;
  for (DocPages::FencedBlock const& block :
       DocPages::FencedBlocks(DocPages::ReadFile(InRepository(page)), "mermaid")) {
    std::vector<std::string> lines;
    for (std::string const& line : block.lines)
      if (!Trimmed(line).empty()) lines.push_back(Trimmed(line));
    if (lines.empty() || lines.front() != kind) continue;
    lines.erase(lines.begin());
    pictures.push_back(lines);
  }
  return pictures;
}

// The one picture of the kind on the page; fails the test when there is not exactly one.
std::vector<std::string> OnePicture(std::string const& page, std::string const& kind) {
  std::vector<std::vector<std::string>> const pictures = Pictures(page, kind);
  EXPECT_EQ(pictures.size(), 1u) << page << " should hold one mermaid picture \"" << kind << "\"";
  return pictures.empty() ? std::vector<std::string>() : pictures.front();
}

SmartPointer<IRegistry> RegistryOf(std::string const& file) {
  std::string const text = DocPages::ReadFile(InRepository(file));
  EXPECT_FALSE(text.empty()) << file << " cannot be read";
  return Kernel::Testing::RegistryFromTreeText(text.c_str());
}

RegistryKeyWrapper KeyOf(SmartPointer<IRegistry> const& registry, std::string const& path) {
  return RegistryKeyWrapper::Adopt(registry->Open(path.c_str(), false));
}

std::vector<std::string> ChildNames(RegistryKeyWrapper const& key) {
  std::vector<std::string> names;
  if (!key) return names;
  for (char const* name : key.GetSubkeyNames()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

std::string TextOf(RegistryKeyWrapper const& key, char const* name) {
  return key.GetSubKeyValue<std::string>(name, std::string());
}

std::string Show(std::set<std::string> const& items) {
  std::string text;
  for (std::string const& item : items) text += "  " + item + "\n";
  return text;
}

// --- The relay's state machine -------------------------------------------------------------

// A state diagram's transitions, "From -> To : Message", with "[*]" for its start and end.
std::set<std::string> DiagramTransitions(std::vector<std::string> const& lines) {
  std::regex const transition(R"(^(\[\*\]|\w+) --> (\[\*\]|\w+)(?: : (.+))?$)");
  std::set<std::string> found;
  for (std::string const& line : lines) {
    std::smatch parts;
    if (!std::regex_match(line, parts, transition)) {
      ADD_FAILURE() << "a line of the state diagram that this check does not read: " << line;
      continue;
    }
    std::string const from = parts[1], to = parts[2];
    if (!parts[3].matched) {
      EXPECT_TRUE(from == "[*]" || to == "[*]") << "a transition without a message: " << line;
      found.insert(from + " -> " + to);
      continue;
    }
    std::stringstream messages(parts[3].str());
    for (std::string message; std::getline(messages, message, ',');)
      found.insert(from + " -> " + to + " : " + Trimmed(message));
  }
  return found;
}

// The same of the machine that a unit's TreeText describes under Kernel/StateMachines.
std::set<std::string> MachineTransitions(std::string const& file, std::string const& unit) {
  SmartPointer<IRegistry> const registry = RegistryOf(file);
  RegistryKeyWrapper const machine = KeyOf(registry, "Kernel/StateMachines/" + unit);
  EXPECT_TRUE(machine) << file << " describes no machine " << unit;
  std::set<std::string> found;
  if (!machine) return found;
  found.insert("[*] -> " + machine.GetKeyValue<std::string>("Options/StartState", std::string()));
  RegistryKeyWrapper const states = machine.QuerySubKey("States");
  for (std::string const& state : ChildNames(states)) {
    RegistryKeyWrapper const key = states.QuerySubKey(state.c_str());
    if (key.GetSubKeyValue<bool>("IsEndState", false)) found.insert(state + " -> [*]");
    RegistryKeyWrapper const transitions = key.QuerySubKey("Transitions");
    for (std::string const& message : ChildNames(transitions))
      found.insert(state + " -> " + TextOf(transitions, message.c_str()) + " : " + message);
  }
  return found;
}

TEST(DocPictures, TheRelaysStateDiagramIsItsMachine) {
  std::set<std::string> const drawn =
      DiagramTransitions(OnePicture("docs/state-machines.md", "stateDiagram-v2"));
  std::set<std::string> const described =
      MachineTransitions("examples/relay/Corvantis.Examples.Relay.ytx", "Corvantis.Examples.Relay");
  EXPECT_EQ(drawn, described) << "drawn:\n" << Show(drawn) << "described:\n" << Show(described);
}

// --- Flowcharts ------------------------------------------------------------------------------

struct Flowchart {
  std::map<std::string, std::string> labels;  // the nodes given a label, by id
  // "from -> to" with " : label" when the arrow has one; dotted arrows apart.
  std::set<std::string> solid;
  std::set<std::string> dotted;
  std::set<std::string> ends;  // every id an arrow touches
  // The subgraphs' labels, each with the arrows drawn inside it.
  std::vector<std::pair<std::string, std::set<std::string>>> subgraphs;
};

Flowchart Read(std::vector<std::string> const& lines) {
  std::regex const node(R"re(^(\w+)\["([^"]*)"\]$)re");
  std::regex const arrow(R"re(^(\w+) (-->|-\.->)(?:\|"?([^|"]*)"?\|)? (\w+)$)re");
  std::regex const subgraph(R"(^subgraph \w+ \[([^\]]*)\]$)");
  Flowchart chart;
  std::optional<std::size_t> inside;
  for (std::string const& line : lines) {
    std::smatch parts;
    if (std::regex_match(line, parts, node)) {
      chart.labels[parts[1]] = parts[2];
    } else if (std::regex_match(line, parts, arrow)) {
      std::string drawn = parts[1].str() + " -> " + parts[4].str();
      if (parts[3].matched) drawn += " : " + parts[3].str();
      (parts[2] == "-->" ? chart.solid : chart.dotted).insert(drawn);
      chart.ends.insert(parts[1]);
      chart.ends.insert(parts[4]);
      if (inside) chart.subgraphs[*inside].second.insert(drawn);
    } else if (std::regex_match(line, parts, subgraph) && !inside) {
      chart.subgraphs.push_back({parts[1], {}});
      inside = chart.subgraphs.size() - 1;
    } else if (line == "end" && inside) {
      inside.reset();
    } else {
      ADD_FAILURE() << "a line of the flowchart that this check does not read: " << line;
    }
  }
  EXPECT_FALSE(inside) << "a subgraph that does not end";
  return chart;
}

// --- The board scheme ------------------------------------------------------------------------

// The instances and links of a scheme as the loader brings them up, for the schemes that the
// keys read here describe: instances, directed links, subscheme options filled by items that
// name their kind. A key beyond these fails the test instead of being guessed at.
class SchemeDrawing {
 public:
  SchemeDrawing(std::string const& schemeFile, std::vector<std::string> const& unitFiles)
      : schemes(RegistryOf(schemeFile)) {
    for (std::string const& file : unitFiles) units.push_back(RegistryOf(file));
  }

  void BringIn(std::string const& name, std::string const& prefix, std::string const& origin) {
    RegistryKeyWrapper const scheme = KeyOf(schemes, "Kernel/Schemes/" + name + "/Default");
    ASSERT_TRUE(scheme) << "no scheme " << name;
    for (std::string const& key : ChildNames(scheme))
      EXPECT_TRUE(key == "Instances" || key == "Links")
          << "the scheme " << name << " has " << key << ", which this check does not read";
    RegistryKeyWrapper const list = scheme.QuerySubKey("Instances");
    for (std::string const& instance : ChildNames(list)) {
      instances.insert(prefix + instance);
      origins[prefix + instance] = origin;
      BringInOptions(list.QuerySubKey(instance.c_str()), instance, prefix);
    }
    RegistryKeyWrapper const links = scheme.QuerySubKey("Links");
    for (std::string const& link : ChildNames(links)) {
      RegistryKeyWrapper const key = links.QuerySubKey(link.c_str());
      EXPECT_EQ(key.GetValue<std::string>(), "directed") << "the link " << link << " is not directed";
      for (std::string const& part : ChildNames(key))
        EXPECT_TRUE(part == "From" || part == "Role" || part == "To")
            << "the link " << link << " has " << part;
      arrows.insert(prefix + TextOf(key, "From") + " -> " + prefix + TextOf(key, "To") + " : " +
                    TextOf(key, "Role"));
    }
  }

  std::set<std::string> instances;
  std::set<std::string> arrows;
  std::map<std::string, std::string> origins;  // "item <item>, subscheme <kind>", or empty

 private:
  // The image of a module type among the unit files; empty when none holds it.
  RegistryKeyWrapper Image(std::string const& type) const {
    for (SmartPointer<IRegistry> const& unit : units)
      if (RegistryKeyWrapper image = KeyOf(unit, "Corvantis/Images/" + type)) return image;
    return RegistryKeyWrapper();
  }

  void BringInOptions(RegistryKeyWrapper const& instance, std::string const& name,
                      std::string const& prefix) {
    RegistryKeyWrapper const image = Image(instance.GetValue<std::string>());
    for (std::string const& option : ChildNames(instance)) {
      if (option == "Properties") continue;
      RegistryKeyWrapper const kinds =
          image ? image.QueryKey(("Instances/" + option + "/Type").c_str()) : RegistryKeyWrapper();
      ASSERT_TRUE(kinds) << "the instance " << name << " has " << option
                         << ", which is no subscheme option of its image among the files read";
      RegistryKeyWrapper const items = instance.QueryKey((option + "/Default").c_str());
      for (std::string const& item : ChildNames(items)) {
        std::string const wanted = TextOf(items, item.c_str());
        std::string kind;
        for (std::string const& allowed : ChildNames(kinds))
          if (kind.empty() && allowed.find(wanted) != std::string::npos) kind = allowed;
        ASSERT_FALSE(kind.empty()) << "the item " << item << " names no kind of " << option;
        for (std::string const& part : ChildNames(items.QuerySubKey(item.c_str())))
          EXPECT_NE(part.find('.'), std::string::npos) << "the item " << item << " has " << part;
        std::string const itemPrefix = prefix + name + "_" + option + "_" + item + "_";
        BringIn(kind, itemPrefix, "item " + item + ", subscheme " + kind);
        arrows.insert(prefix + name + " -> " + itemPrefix + "Main : " + option + "." + item);
      }
    }
  }

  SmartPointer<IRegistry> schemes;
  std::vector<SmartPointer<IRegistry>> units;
};

std::vector<std::string> UnitFiles(std::string const& folder) {
  std::vector<std::string> files;
  for (fs::directory_entry const& entry : fs::directory_iterator(InRepository(folder)))
    if (entry.path().extension() == ".ytx") files.push_back(folder + "/" + entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(DocPictures, TheBoardsPictureIsItsSchemeBroughtUp) {
  Flowchart const chart = Read(OnePicture("docs/schemes.md", "flowchart LR"));
  SchemeDrawing scheme("examples/board/schemes.ytx", UnitFiles("examples/board"));
  scheme.BringIn("Board", "", "");
  EXPECT_EQ(chart.solid, scheme.arrows) << "drawn:\n"
                                        << Show(chart.solid) << "brought up:\n"
                                        << Show(scheme.arrows);
  EXPECT_TRUE(chart.dotted.empty());
  EXPECT_TRUE(chart.labels.empty());
  EXPECT_EQ(chart.ends, scheme.instances);
  for (auto const& [label, drawn] : chart.subgraphs) {
    EXPECT_FALSE(drawn.empty()) << "the subgraph " << label << " draws nothing";
    for (std::string const& arrow : drawn) {
      std::size_t const arrowAt = arrow.find(" -> ");
      std::string const from = arrow.substr(0, arrowAt);
      std::string const to = arrow.substr(arrowAt + 4, arrow.find(" : ") - arrowAt - 4);
      EXPECT_EQ(scheme.origins[from], label) << arrow;
      EXPECT_EQ(scheme.origins[to], label) << arrow;
    }
  }
  // The instances that the page's failure of the board names, as its run prints them.
  for (DocPages::FencedBlock const& block :
       DocPages::FencedBlocks(DocPages::ReadFile(InRepository("docs/schemes.md")), "text"))
    for (std::string const& line : block.lines)
      if (line.rfind(" Initiator: ", 0) == 0) {
        std::string names = line.substr(line.find('(') + 1);
        std::stringstream list(names.substr(0, names.find(')')));
        for (std::string name; std::getline(list, name, ',');)
          if (!Trimmed(name).empty()) {
            EXPECT_EQ(chart.ends.count(Trimmed(name)), 1u) << Trimmed(name);
          }
      }
}

// --- The road ----------------------------------------------------------------------------------

bool Declares(std::string const& source, std::string const& name) {
  std::regex const declaration("(^|\\n) *(template *<[^>]*> *)?(class|struct)( alignas\\([^)]*\\))? " + name +
                               "\\b[^;\\n]*(\\{|:|\\n)");
  return std::regex_search(source, declaration);
}

bool HasMember(std::string const& source, std::string const& member) {
  return std::regex_search(source, std::regex("\\b" + member + "\\("));
}

TEST(DocPictures, EachStepOfTheRoadIsInTheSourceItNames) {
  Flowchart const chart = Read(OnePicture("docs/road.md", "flowchart TD"));
  EXPECT_FALSE(chart.labels.empty());
  std::regex const step(R"(^(\w+)(?:::(\w+))?<br/>([\w/]+\.h)$)");
  for (auto const& [id, label] : chart.labels) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(label, parts, step)) << "a step that this check does not read: " << label;
    std::string const source = DocPages::ReadFile(InRepository(parts[3]));
    ASSERT_FALSE(source.empty()) << parts[3] << " is not in the tree";
    EXPECT_TRUE(Declares(source, parts[1])) << parts[3] << " declares no class " << parts[1];
    if (parts[2].matched) {
      EXPECT_TRUE(HasMember(source, parts[2])) << parts[3] << " has no " << parts[2];
    }
  }
  for (std::string const& end : chart.ends)
    EXPECT_EQ(chart.labels.count(end), 1u) << "a step without a label: " << end;
  EXPECT_TRUE(chart.dotted.empty());
}

// --- The parts -------------------------------------------------------------------------------

// The top folders whose sources (tests aside) include a header of folder.
std::set<std::string> Includers(std::string const& folder, std::set<std::string> const& folders) {
  std::set<std::string> found;
  std::string const include = "#include \"" + folder + "/";
  for (std::string const& other : folders) {
    if (other == folder) continue;
    for (fs::directory_entry const& entry : fs::recursive_directory_iterator(InRepository(other))) {
      std::string const path = entry.path().generic_string();
      std::string const extension = entry.path().extension().string();
      if (path.find("/tests/") != std::string::npos || (extension != ".h" && extension != ".cpp")) continue;
      std::string const text = DocPages::ReadFile(path);
      if (text.rfind(include, 0) == 0 || text.find("\n" + include) != std::string::npos) {
        found.insert(other);
        break;
      }
    }
  }
  return found;
}

TEST(DocPictures, ThePartsAreFoldersAndTheSolidArrowsTheirIncludes) {
  Flowchart const chart = Read(OnePicture("README.md", "flowchart TD"));
  std::set<std::string> folders;
  for (auto const& [id, label] : chart.labels) {
    EXPECT_NE(label.find("<br/>" + id + "/"), std::string::npos)
        << "the part " << id << " names not its folder";
    EXPECT_TRUE(fs::is_directory(InRepository(id))) << id << "/ is not in the tree";
    folders.insert(id);
  }
  for (std::string const& end : chart.ends)
    EXPECT_EQ(folders.count(end), 1u) << "an arrow to no part: " << end;
  // Every include between the parts is drawn, and only those; the dotted arrows, what loads
  // what while the application runs, are what the pages' example runs show.
  std::set<std::string> included;
  for (std::string const& folder : folders)
    for (std::string const& includer : Includers(folder, folders))
      included.insert(includer + " -> " + folder);
  EXPECT_EQ(chart.solid, included) << "drawn:\n" << Show(chart.solid) << "included:\n" << Show(included);
  EXPECT_FALSE(chart.dotted.empty());
}

}  // namespace
