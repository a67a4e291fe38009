#include "kernel/formats/treetextdatasource.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/core/loadarena.h"
#include "kernel/core/utils.h"
#include "kernel/formats/treetextprinter.h"
#include "kernel/formats/treetextsourcemap.h"
#include "kernel/formats/treetextvalues.h"
#include "kernel/registry/registrykey.h"
#include "kernel/registry/registrytreebuilder.h"

namespace Corvantis::Framework::Kernel {

namespace {

bool StartsWithRoot(char const* p) {
  return std::strncmp(p, "<root>", 6) == 0;
}

// Codes 1 to 32 other than LF.
bool IsBlankOnHeader(char c) {
  return c != 0 && c != '\n' && static_cast<unsigned char>(c) <= 32;
}

// Reads the body of one hive. The levels hold the key placed last at each depth; they own
// no references, since every key in them is held by its parent (the data key by the
// reader). The tree is the reader's own until the hive is returned, so keys are made and
// linked without the registry mutex (RegistryTreeBuilder). Given a source map, it notes
// there where each key it places was read, as offsets from text.
class HiveReader {
 public:
  explicit HiveReader(char const* text = nullptr, TreeTextSourceMap* map = nullptr) : text(text), map(map) {
    hive.Attach(new RegistryHive());
    data.Attach(RegistryTreeBuilder::NewKey(std::string()));
    levels.push_back(data);
  }

  IRegistryHive* Read(char const*& p) {
    for (;;) {
      char const c = *p;
      if (c == '\0' || StartsWithRoot(p)) break;
      if (c == ';') {
        SkipPastLineEnd(p);
        continue;
      }
      if (c == '\n') {
        ++p;
        break;
      }
      Step const step = ReadKeyLine(p);
      if (step == Step::Failed) return hive.Detach();
      if (step == Step::BodyEnded) break;
    }
    FlushDocumentation();
    hive->SetData(data);
    hive->SetParseResult(TreeTextParserErrors::NoError);
    return hive.Detach();
  }

 private:
  enum class Step { Next, BodyEnded, Failed };

  static void SkipPastLineEnd(char const*& p) {
    while (*p && *p != '\n') ++p;
    if (*p == '\n') ++p;
  }

  Step Fail(TreeTextParserErrors result, std::string const& message) {
    hive->SetParseResult(result);
    hive->SetParserMessage(message.c_str());
    if (map) map->AddFailure(hive, span.name);
    return Step::Failed;
  }

  Step ReadKeyLine(char const*& p) {
    int64_t indentation = 0;
    for (;;) {
      char const c = *p;
      if (c == ' ') {
        ++indentation;
        ++p;
      } else if (c == '\t') {
        indentation += 2;
        ++p;
      } else if (c == '\r' || c == '\n' || c == '\0') {
        return Step::BodyEnded;
      } else if (c == ';') {
        // An indented comment line; the next line is read from its first byte as a key
        // line, so a "<root>" there is an ordinary key name.
        while (*p && *p != '\n') ++p;
        if (*p == '\0') return Step::BodyEnded;
        ++p;
        indentation = 0;
      } else if (c == '|') {
        ReadDocumentation(p);
        return Step::Next;
      } else {
        break;
      }
    }

    char const* nameBegin = p;
    while (*p && *p != ':' && *p != ';' && *p != '|' && *p != '\r' && *p != '\n') ++p;
    char const* nameEnd = p;
    if (map) span = TreeTextKeySpan{static_cast<size_t>(nameBegin - text)};
    while (nameEnd > nameBegin && (nameEnd[-1] == ' ' || nameEnd[-1] == '\t' || nameEnd[-1] == '\r'))
      --nameEnd;
    SmartPointer<RegistryKey> key;
    key.Attach(RegistryTreeBuilder::NewKey(std::string(nameBegin, static_cast<size_t>(nameEnd - nameBegin))));
    if (*p == ':') {
      ++p;
    } else if (*p == ';') {
      while (*p && *p != '\n') ++p;
    }

    // Any depth beyond the deepest level lands on the deepest level anyway.
    int64_t const depth = std::min<int64_t>(indentation / 2, INT32_MAX / 2);
    // The value is read into the new key itself.
    char const* const valueBegin = p;
    TreeTextValue const value = SelectVariant(static_cast<int>(depth), p, RegistryTreeBuilder::Value(*key));
    // The value reader yields nothing only for arrays nested deeper than it takes.
    if (value.kind == TreeTextValue::Kind::None)
      return Fail(TreeTextParserErrors::ValueError, TextArraysTooDeep);
    if (map) {
      span = TreeTextKeySpan{static_cast<size_t>(nameBegin - text), static_cast<size_t>(valueBegin - text),
                             static_cast<size_t>(p - text)};
    }
    return PlaceKey(key, static_cast<size_t>(depth), value);
  }

  Step PlaceKey(SmartPointer<RegistryKey>& key, size_t depth, TreeTextValue const& value) {
    FlushDocumentation();
    size_t const parentLevel = std::min(depth, levels.size() - 1);
    if (parentLevel + 1 > static_cast<size_t>(TreeTextMaxKeyDepth))
      return Fail(TreeTextParserErrors::HierarchyError, TreeTextKeysTooDeep);
    RegistryKey* parent = levels[parentLevel];
    std::string const& name = RegistryTreeBuilder::Name(*key);
    // The one search of parent's children: for a duplicate, and for the new key's place.
    auto const place = RegistryTreeBuilder::NewChildPlace(*parent, name);
    if (!place) return Fail(TreeTextParserErrors::DuplicateKey, "Ключ " + name + " дублируется в источнике!");

    if (value.IsLink()) {
      // The new key shares the target's children (the very objects) and copies its value;
      // a missing target leaves it Empty and childless. Every key of the tree being read
      // is a RegistryKey made here.
      SmartPointer<IRegistryKey> target;
      target.Attach(parent->GetKey(value.linkPath.c_str()));
      if (target) {
        auto& targetKey = *static_cast<RegistryKey*>(static_cast<IRegistryKey*>(target));
        RegistryTreeBuilder::ShareVisibleChildren(targetKey, *key);
        RegistryTreeBuilder::Value(*key) = RegistryTreeBuilder::Value(targetKey);
      }
    }
    RegistryKey* const placed = key;  // held by its parent from here on
    RegistryTreeBuilder::AdoptChild(*parent, *place, key.Detach());
    if (map) map->Add(placed, span);

    if (levels.size() < parentLevel + 2) levels.resize(parentLevel + 2);
    levels[parentLevel + 1] = placed;
    lastLevel = parentLevel + 1;
    return Step::Next;
  }

  // Consecutive documentation lines of one key are joined here and stored once, so that a
  // long run of them costs linear time.
  void ReadDocumentation(char const*& p) {
    std::string text = SelectDocumentation(p);
    if (*p == '\n') ++p;
    if (!pendingKey) {
      pendingKey = levels[lastLevel];
      SmartPointer<IRegistryKey> existing;
      existing.Attach(pendingKey->GetSubKey(DocumentationKeyName));
      pendingHasChild = !!existing;
      if (pendingHasChild) {
        SmartPointer<IVariant> old;
        old.Attach(existing->GetValue());
        pendingText = Variant::ConvertTo<std::string>(old);
        pendingText += '\n';
        pendingText += text;
      } else {
        pendingText = std::move(text);
      }
    } else {
      pendingText += '\n';
      pendingText += text;
    }
  }

  void FlushDocumentation() {
    if (!pendingKey) return;
    if (pendingHasChild) {
      SmartPointer<IVariant> value;
      value.Attach(new Variant(std::move(pendingText)));
      pendingKey->SetKeyValue(DocumentationKeyName, value);
    } else {
      SmartPointer<RegistryKey> child;
      child.Attach(RegistryTreeBuilder::NewKey(DocumentationKeyName));
      RegistryTreeBuilder::Value(*child).SetInArena<Variant::StringHolder>(std::move(pendingText));
      RegistryTreeBuilder::AdoptChild(*pendingKey, child.Detach());
    }
    pendingKey = nullptr;
    pendingText.clear();
  }

  SmartPointer<IRegistryHive> hive;
  SmartPointer<RegistryKey> data;
  std::vector<RegistryKey*> levels;
  size_t lastLevel = 0;

  RegistryKey* pendingKey = nullptr;  // held by its parent or the reader, like the levels
  bool pendingHasChild = false;
  std::string pendingText;

  char const* const text;        // the start of the whole text, for the map's offsets
  TreeTextSourceMap* const map;  // null when no one asked where the keys were read
  TreeTextKeySpan span;          // the key line being read, or read last
};

IEnumeration<IRegistryHive*>* LoadText(std::string const& source, TreeTextSourceMap* map) {
  SmartPointer<ExportableEnumeration<IRegistryHive>> hives;
  hives.Attach(new ExportableEnumeration<IRegistryHive>());
  char const* p = source.c_str();
  while (*p) {
    if (*p == ';') {
      while (*p && *p != '\n') ++p;
      if (*p) ++p;
    } else if (StartsWithRoot(p)) {
      ++p;
      while (*p && *p != ':') ++p;
      if (*p) ++p;
      std::string path;
      SelectBranchName(p, path);
      SmartPointer<IRegistryHive> hive;
      {
        // The hive's keys are cut from chunks of their own, freed with the last of them.
        LoadArena::Scope arena;
        HiveReader reader(source.c_str(), map);
        hive.Attach(reader.Read(p));
      }
      hive->SetRoot(Utils::Trim(path).c_str());
      hives->Add(hive);
    } else {
      ++p;
    }
  }
  return hives.Detach();
}

}  // namespace

void SelectValue(char const*& p, std::string& out) {
  if (*p == '"') {
    out += SelectQuotedText(p);
    while (*p && *p != ';' && *p != '|' && *p != '\n') ++p;
    return;
  }
  char const* begin = p;
  bool quoted = false;
  for (; *p && *p != '\n'; ++p) {
    if (*p == '"')
      quoted = !quoted;
    else if (!quoted && (*p == ';' || *p == '|'))
      break;
  }
  out += Utils::Trim(std::string(begin, p));
}

void SelectBranchName(char const*& p, std::string& out) {
  while (IsBlankOnHeader(*p)) ++p;
  SelectValue(p, out);
  while (IsBlankOnHeader(*p)) ++p;
  if (*p == ';' || *p == '|') {
    while (*p && *p != '\n') ++p;
  }
  if (*p) ++p;
}

IEnumeration<IRegistryHive*>* TreeTextDataSource::Load() {
  // Taken out first, so that the text is consumed whatever happens.
  std::string const source = std::move(text);
  text.clear();
  return LoadText(source, nullptr);
}

IEnumeration<IRegistryHive*>* TreeTextDataSource::Load(TreeTextSourceMap& map) {
  std::string const source = std::move(text);
  text.clear();
  map.SetText(source);
  return LoadText(source, &map);
}

void TreeTextDataSource::Save(IEnumeration<IRegistryHive*>* hives) {
  SmartPointer<TreeTextPrinter> printer;
  printer.Attach(new TreeTextPrinter());
  text = printer->Serialize(hives);
}

}  // namespace Corvantis::Framework::Kernel
