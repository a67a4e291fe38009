// Reads arbitrary bytes as TreeText, checks what every hive must satisfy, prints the hives
// and reads the printed text again. Any crash, sanitizer report, hang or exception that
// leaves here is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registrykey.h"

using namespace Corvantis::Framework::Kernel;

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Links share subtrees, so a small text can describe a tree whose printed form grows
// exponentially. Such trees are counted up to a budget and not printed.
bool ExpandsWithin(IRegistryKey* data, size_t budget) {
  struct Frame {
    SmartPointer<IRegistryKey> key;
    SmartPointer<IRegistryKeyIterator> next, end;
  };
  std::vector<Frame> open;
  auto push = [&](IRegistryKey* key) {
    Frame frame;
    frame.key = key;
    frame.next.Attach(key->Begin());
    frame.end.Attach(key->End());
    open.push_back(std::move(frame));
  };
  size_t keys = 0;
  push(data);
  while (!open.empty()) {
    Frame& frame = open.back();
    if (frame.next->IsEqualTo(frame.end)) {
      open.pop_back();
      continue;
    }
    SmartPointer<IRegistryKey> child;
    child.Attach(frame.next->GetValue());
    frame.next->MoveNext();
    if (++keys > budget) return false;
    push(child);
  }
  return true;
}

IEnumeration<IRegistryHive*>* Load(std::string text) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(std::move(text)));
  IEnumeration<IRegistryHive*>* hives = source->Load();
  Require(hives != nullptr);
  Require(source->GetText().empty());
  return hives;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(Load(std::string(reinterpret_cast<char const*>(data), size)));

  bool printable = true;
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    Require(hive != nullptr);
    SmartPointer<IRegistryKey> key;
    key.Attach(hive->GetData());
    int const result = static_cast<int>(hive->GetParseResult());
    Require(result >= 0 && result <= 3);
    // A hive has its data exactly when it was read to its end, and a message otherwise.
    Require((result == 0) == (key != nullptr));
    Require((result == 0) == (hive->GetParserMessage()[0] == '\0'));
    if (key && !ExpandsWithin(key, 20000)) printable = false;
  }
  if (!printable) return 0;

  // Every value the reader makes has a text, so printing must not throw.
  SmartPointer<TreeTextDataSource> target;
  target.Attach(new TreeTextDataSource());
  target->Save(hives);
  SmartPointer<IEnumeration<IRegistryHive*>> again;
  again.Attach(Load(target->GetText()));
  return 0;
}
