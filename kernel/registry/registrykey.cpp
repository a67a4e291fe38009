#include "kernel/registry/registrykey.h"

#include <string>
#include <utility>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/registry/registrychanges.h"
#include "kernel/registry/registrylock.h"
#include "kernel/registry/registrypath.h"

namespace Corvantis::Framework::Kernel {

namespace {

// Keys whose last reference is being dropped on this thread. Releasing a key that releases
// its children inside its destructor would recurse once per level of the tree; instead the
// outermost release drains this list in a loop, and nested destructors only append to it.
thread_local std::vector<IRegistryKey*>* pendingRelease = nullptr;

void ReleaseKeys(std::vector<IRegistryKey*>& keys) {
  if (keys.empty()) return;
  if (pendingRelease) {
    pendingRelease->insert(pendingRelease->end(), keys.begin(), keys.end());
    keys.clear();
    return;
  }
  std::vector<IRegistryKey*> pending;
  pending.swap(keys);
  pendingRelease = &pending;
  {
    // The keys of a loaded tree, their entries and values lie in its arena's chunks mostly
    // in the order in which they are freed here.
    LoadArena::FreeBatch batch;
    while (!pending.empty()) {
      IRegistryKey* key = pending.back();
      pending.pop_back();
      key->Release();
    }
  }
  pendingRelease = nullptr;
}

// Keys dropped by an operation, released when the operation has let go of the registry
// mutex: releasing a large subtree need not hold up other threads. Declare it before the lock.
class DeferredRelease {
 public:
  DeferredRelease() = default;
  DeferredRelease(DeferredRelease const&) = delete;
  DeferredRelease& operator=(DeferredRelease const&) = delete;
  ~DeferredRelease() { ReleaseKeys(keys); }
  void Add(IRegistryKey* key) { keys.push_back(key); }

 private:
  std::vector<IRegistryKey*> keys;
};

// A name that is the whole remainder of a zero-terminated path is itself zero-terminated.
char const* TerminatedName(std::string_view name) {
  return name.empty() ? "" : name.data();
}

// Walks path from start to the parent of its last name and applies last(parent, name) there.
// A missing step gives absent, unless create is set, in which case the step is created with
// an Empty value. Each step goes through the child's own operations.
template <class Result, class Last>
Result WalkPath(IRegistryKey* start, char const* path, bool create, Result absent, Last last) {
  SmartPointer<IRegistryKey> held;
  IRegistryKey* current = start;
  std::string stepName;
  std::string_view remainder = path;
  for (;;) {
    RegistryPathStep step = SplitRegistryPath(remainder);
    if (!step.hasRest) return last(current, TerminatedName(step.root));
    stepName.assign(step.root);
    IRegistryKey* child = current->GetSubKey(stepName.c_str());
    if (!child) {
      if (!create) return absent;
      current->CreateSubKey(stepName.c_str(), nullptr);
      child = current->GetSubKey(stepName.c_str());
      if (!child) return absent;
    }
    held.Attach(child);
    current = child;
    remainder = step.rest;
  }
}

}  // namespace

RegistryKey::RegistryKey(std::string const& name) : name(name) {}

RegistryKey::RegistryKey(std::string&& name) : name(std::move(name)) {}

RegistryKey::RegistryKey(char const* name) : name(name) {}

RegistryKey::RegistryKey(char const* name, IVariant* value) : name(name) {
  if (value) this->value = static_cast<IVariant const*>(value);
}

RegistryKey::RegistryKey(std::string const& name, Variant* value) : name(name) {
  if (value) this->value = static_cast<IVariant const*>(value);
}

RegistryKey::~RegistryKey() {
  // The last reference is gone, so no other thread reaches the children any more.
  if (children.empty()) return;
  // The children are released first to last, each with its subtree, as a reader made them:
  // a loaded tree is then freed in the order its arena's blocks were cut.
  // The release loop takes its keys from the back, so they are handed over last to first.
  auto handOver = [this](std::vector<IRegistryKey*>& keys) {
    for (auto entry = children.rbegin(); entry != children.rend(); ++entry) keys.push_back(entry->second);
    children.clear();
  };
  if (pendingRelease) {
    // An outer release is draining: the children join its list directly.
    handOver(*pendingRelease);
    return;
  }
  std::vector<IRegistryKey*> released;
  released.reserve(children.size());
  handOver(released);
  ReleaseKeys(released);
}

void RegistryKey::ChildrenChanged() {
  ++childrenVersion;
  NoteRegistryChange();
}

RegistryKey::Children::const_iterator RegistryKey::FirstVisible() const {
  auto first = children.begin();
  if (first != children.end() && first->first == DocumentationKeyName) ++first;
  return first;
}

char const* RegistryKey::GetName() const {
  RegistryLock lock;
  return name.c_str();
}

void RegistryKey::SetName(char const* newName) {
  RegistryLock lock;
  name = newName;
  NoteRegistryChange();
}

IVariant* RegistryKey::GetValue() {
  RegistryLock lock;
  return new Variant(static_cast<IVariant*>(&value));
}

void RegistryKey::SetValue(IVariant* newValue) {
  RegistryLock lock;
  value = static_cast<IVariant const*>(newValue);
  NoteRegistryChange();
}

void RegistryKey::AddChild(IRegistryKey* child) {
  if (!child) return;
  DeferredRelease released;
  RegistryLock lock;
  child->AddRef();
  std::string childName = child->GetName();
  auto found = children.find(childName);
  if (found != children.end()) {
    released.Add(found->second);
    found->second = child;
  } else {
    children.emplace(std::move(childName), child);
  }
  ChildrenChanged();
}

bool RegistryKey::IsSubKeyExists(char const* childName) const {
  RegistryLock lock;
  if (children.empty()) return false;
  return children.find(std::string_view(childName)) != children.end();
}

IRegistryKey* RegistryKey::GetSubKey(char const* childName) {
  RegistryLock lock;
  auto found = children.find(std::string_view(childName));
  if (found == children.end()) return nullptr;
  found->second->AddRef();
  return found->second;
}

IRegistryKey* RegistryKey::PeekSubKey(char const* childName) {
  return GetSubKey(childName);
}

void RegistryKey::CreateSubKey(char const* childName, IVariant* childValue) {
  RegistryLock lock;
  if (children.find(std::string_view(childName)) != children.end()) return;
  auto* child = new RegistryKey(childName, childValue);
  children.emplace(childName, child);
  ChildrenChanged();
}

IRegistryKey* RegistryKey::MakeSubKey(char const* childName, IVariant* childValue) {
  RegistryLock lock;
  auto found = children.find(std::string_view(childName));
  if (found == children.end()) {
    found = children.emplace(childName, new RegistryKey(childName, childValue)).first;
    ChildrenChanged();
  }
  found->second->AddRef();
  return found->second;
}

void RegistryKey::RemoveSubKey(char const* childName) {
  DeferredRelease released;
  RegistryLock lock;
  auto found = children.find(std::string_view(childName));
  if (found == children.end()) return;
  released.Add(found->second);
  children.erase(found);
  ChildrenChanged();
}

IVariant* RegistryKey::GetSubKeyValue(char const* childName) const {
  RegistryLock lock;
  auto found = children.find(std::string_view(childName));
  return found == children.end() ? nullptr : found->second->GetValue();
}

IVariant* RegistryKey::PeekSubKeyValue(char const* childName) const {
  RegistryLock lock;
  auto found = children.find(std::string_view(childName));
  return found == children.end() ? nullptr : found->second->PeekValue();
}

void RegistryKey::SetSubKeyValue(char const* childName, IVariant* childValue) {
  RegistryLock lock;
  auto found = children.find(std::string_view(childName));
  if (found != children.end())
    found->second->SetValue(childValue);
  else
    CreateSubKey(childName, childValue);
}

unsigned int RegistryKey::GetSubKeysCount() const {
  RegistryLock lock;
  unsigned int count = static_cast<unsigned int>(children.size());
  return FirstVisible() == children.begin() ? count : count - 1;
}

IEnumeration<IRegistryKey*>* RegistryKey::GetSubKeys() {
  auto* list = new ExportableEnumeration<IRegistryKey>();
  RegistryLock lock;
  for (auto it = FirstVisible(); it != children.end(); ++it) list->Add(it->second);
  return list;
}

bool RegistryKey::IsKeyExists(char const* path) {
  RegistryLock lock;
  if (children.empty()) return false;
  return WalkPath(this, path, false, false,
                  [](IRegistryKey* parent, char const* last) { return parent->IsSubKeyExists(last); });
}

IRegistryKey* RegistryKey::GetKey(char const* path) {
  RegistryLock lock;
  return WalkPath(this, path, false, static_cast<IRegistryKey*>(nullptr),
                  [](IRegistryKey* parent, char const* last) { return parent->GetSubKey(last); });
}

void RegistryKey::CreateKey(char const* path, IVariant* keyValue) {
  RegistryLock lock;
  WalkPath(this, path, true, 0, [keyValue](IRegistryKey* parent, char const* last) {
    parent->CreateSubKey(last, keyValue);
    return 0;
  });
}

void RegistryKey::RemoveKey(char const* path) {
  RegistryLock lock;
  WalkPath(this, path, false, 0, [](IRegistryKey* parent, char const* last) {
    parent->RemoveSubKey(last);
    return 0;
  });
}

IVariant* RegistryKey::GetKeyValue(char const* path) {
  RegistryLock lock;
  return WalkPath(this, path, false, static_cast<IVariant*>(nullptr),
                  [](IRegistryKey* parent, char const* last) { return parent->GetSubKeyValue(last); });
}

// A path of one name preceded by separators finds the same key here as in GetKeyValue.
IVariant* RegistryKey::PeekKeyValue(char const* path) {
  RegistryLock lock;
  return WalkPath(this, path, false, static_cast<IVariant*>(nullptr),
                  [](IRegistryKey* parent, char const* last) { return parent->PeekSubKeyValue(last); });
}

void RegistryKey::SetKeyValue(char const* path, IVariant* keyValue) {
  RegistryLock lock;
  SmartPointer<IRegistryKey> key;
  key <<= GetKey(path);
  if (key)
    key->SetValue(keyValue);
  else
    CreateKey(path, keyValue);
}

unsigned int RegistryKey::GetSubKeysCount(char const* path) {
  RegistryLock lock;
  SmartPointer<IRegistryKey> key;
  key <<= GetKey(path);
  return key ? key->GetSubKeysCount() : 0;
}

IEnumeration<IRegistryKey*>* RegistryKey::GetSubKeys(char const* path) {
  RegistryLock lock;
  SmartPointer<IRegistryKey> key;
  key <<= GetKey(path);
  return key ? key->GetSubKeys() : nullptr;
}

void RegistryKey::Clear() {
  DeferredRelease released;
  RegistryLock lock;
  for (auto& entry : children) released.Add(entry.second);
  children.clear();
  ChildrenChanged();
}

IRegistryKeyIterator* RegistryKey::Begin() {
  RegistryLock lock;
  return new RegistryKeyIterator(this, FirstVisible());
}

IRegistryKeyIterator* RegistryKey::End() {
  RegistryLock lock;
  return new RegistryKeyIterator(this, children.end());
}

IVariant* RegistryKey::PeekValue() {
  RegistryLock lock;
  value.AddRef();
  return &value;
}

IRegistryKey* RegistryKey::SelectFirst(char const* pattern) {
  RegistryLock lock;
  RegistryPathStep step = SplitRegistryPath(pattern);
  std::string root(step.root);
  if (!step.hasRest) return GetSubKey(root.c_str());
  // The rest runs to the end of the zero-terminated pattern.
  char const* rest = TerminatedName(step.rest);

  auto selectBelow = [rest](IRegistryKey* child) -> IRegistryKey* {
    if (!child) return nullptr;
    SmartPointer<IRegistryKey> held;
    held.Attach(child);
    return held->SelectFirst(rest);
  };

  if (root == "*") return Scan(rest);
  if (root[0] == '*') {
    // "*{A|B}": the names between the braces, tried in the order written.
    if (root.size() <= 3) return nullptr;
    for (std::string const& alternative : Utils::Split(root.substr(2, root.size() - 3), '|')) {
      if (IRegistryKey* found = selectBelow(GetSubKey(alternative.c_str()))) return found;
    }
    return nullptr;
  }
  if (root[0] == '>') {
    // ">a": below a when there is a child a, else below any child.
    IRegistryKey* child = GetSubKey(root.c_str() + 1);
    return child ? selectBelow(child) : Scan(rest);
  }
  return selectBelow(GetSubKey(root.c_str()));
}

IRegistryKey* RegistryKey::Scan(char const* pattern) {
  RegistryLock lock;
  for (auto& entry : children) {
    if (IRegistryKey* found = entry.second->SelectFirst(pattern)) return found;
  }
  return nullptr;
}

RegistryKeyIterator::RegistryKeyIterator(RegistryKey* key, RegistryKey::Children::const_iterator position)
    : key(key), version(key->childrenVersion) {
  SetPosition(position);
}

void RegistryKeyIterator::SetPosition(RegistryKey::Children::const_iterator newPosition) {
  position = newPosition;
  atEnd = position == key->children.end();
  if (!atEnd) currentName = position->first;
}

void RegistryKeyIterator::Refresh() {
  if (version == key->childrenVersion) return;
  version = key->childrenVersion;
  // The child at the old place may be gone: stand on it again, or on the one after it.
  SetPosition(atEnd ? key->children.end() : key->children.lower_bound(currentName));
}

IRegistryKey* RegistryKeyIterator::Current() {
  Refresh();
  return atEnd ? nullptr : position->second;
}

bool RegistryKeyIterator::IsEqualTo(IRegistryKeyIterator* other) {
  RegistryLock lock;
  if (!other) return false;
  if (auto* same = dynamic_cast<RegistryKeyIterator*>(other); same && same->key == key.operator->()) {
    Refresh();
    same->Refresh();
    return atEnd ? same->atEnd : (!same->atEnd && position == same->position);
  }
  SmartPointer<IRegistryKey> theirs;
  theirs.Attach(other->GetValue());
  return Current() == theirs;
}

IRegistryKeyIterator* RegistryKeyIterator::MoveNext() {
  RegistryLock lock;
  Refresh();
  if (!atEnd) SetPosition(std::next(position));
  return this;
}

IRegistryKey* RegistryKeyIterator::GetValue() {
  RegistryLock lock;
  IRegistryKey* current = Current();
  if (current) current->AddRef();
  return current;
}

IRegistryKeyIterator* RegistryKeyIterator::Advance(int count) {
  RegistryLock lock;
  for (int i = 0; i < count; ++i) MoveNext();
  return this;
}

}  // namespace Corvantis::Framework::Kernel
