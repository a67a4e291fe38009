/*
 * Turns type names into loaded units and lets those units create objects. A request claims a table
 * entry, loads the library or else the package, and sets the unit in the entry before it checks
 * the generation and loads the dependencies. Publish or Abandon then ends the claim and wakes the
 * waiting threads, which look at the table afresh. LoadApplicationPackage takes another path: it
 * merges an application's hives, enters packages for images that have no unit yet, and only then
 * loads what the images depend on.
 */
#include "kernel/runtime/factory.h"

#include <dlfcn.h>

#include <set>
#include <utility>
#include <vector>

#include "kernel/api/objectbase.h"
#include "kernel/core/exceptions.h"
#include "kernel/formats/ybcdatasource.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/registry/registrylock.h"
#include "kernel/runtime/extension.h"
#include "kernel/runtime/unitname.h"
#include "kernel/runtime/validatedatasource.h"
#include "kernel/runtime/ybcpackage.h"
#include "kernel/unit/unitexports.h"

namespace Corvantis::Framework::Kernel {

Mutex g_FactoryLock;

namespace {

[[noreturn]] void FailLoad(std::string const& type, int code) {
  throw KernelException("Не удалось загрузить модуль %s. Код проблемы %d.", type.c_str(), code);
}

// A name that would lead out of the system root is no unit that could exist there.
void RequireSafeName(std::string const& type) {
  if (!IsSafeUnitName(type)) FailLoad(type, UnitAbsent);
}

std::string ImageKeyPath(std::string const& type) {
  return "Corvantis/Images/" + type;
}

// A dependency as an image key names it: the unit and the generations to load it with.
struct Dependency {
  std::string name;
  std::set<int> generations;
};

// Read in one go, so that the loads that follow may change the registry freely.
std::vector<Dependency> ReadDependencies(RegistryKeyWrapper const& key) {
  std::vector<Dependency> dependencies;
  // Held for the whole visit and released on return, so LoadDependencies calls LoadModule without
  // this lock.
  RegistryLock lock;
  key.VisitChildren([&](RegistryKeyWrapper const& child) {
    IVariant* value = child->PeekValue();
    if (!value) return;
    Dependency dependency{child->GetName(), {}};
    // An Int32 of 3 gives the set {3}, and an array 1, 2, 2 gives {1, 2}. An empty array gives an
    // empty set, for which LoadDependencies loads nothing; a child of another type is left out
    // altogether.
    switch (value->GetType()) {
      case VariantType::Int32:
        dependency.generations.insert(Variant::ConvertTo<int>(value));
        break;
      case VariantType::Array:
        dependency.generations = Variant::ConvertTo<std::set<int>>(value);
        break;
      default:
        return;
    }
    dependencies.push_back(std::move(dependency));
  });
  return dependencies;
}

}  // namespace

StandardFactory::StandardFactory(IKernelApi* api) : api(api) {}

StandardFactory::~StandardFactory() {
  Clear();
}

char const* StandardFactory::GetSystemRoot() const {
  MutexLock lock(g_FactoryLock);
  return systemRoot.c_str();
}

void StandardFactory::SetSystemRoot(char const* root) {
  MutexLock lock(g_FactoryLock);
  systemRoot = root ? root : "";
}

// Null means that a dependency gave no unit or that the unit made no object; a load that fails
// outright throws instead.
IObject* StandardFactory::CreateInstance(char const* type, int generation) {
  SmartPointer<IExtension> unit = LoadModule(type ? type : "", generation);
  if (!unit) return nullptr;
  return unit->CreateInstance(api);
}

bool StandardFactory::ColdLoad(char const* type, int generation) {
  return !!LoadModule(type ? type : "", generation);
}

bool StandardFactory::IsLoaded(char const* type) const {
  MutexLock lock(g_FactoryLock);
  auto found = units.find(type ? type : "");
  // An entry whose files are still being loaded has no unit yet and counts as not loaded. One
  // whose dependencies are still loading already counts as loaded.
  return found != units.end() && found->second->unit;
}

std::size_t StandardFactory::GetWaitingLoadCount() const {
  MutexLock lock(g_FactoryLock);
  return waitingFor.size();
}

SmartPointer<IExtension> StandardFactory::LoadModule(std::string const& type, int generation) {
  RequireSafeName(type);
  SmartPointer<IExtension> found;
  EntryPointer claimed;
  std::string root;
  {
    MutexLock lock(g_FactoryLock);
    // Without a claim the caller gets what the table holds, and generation is not looked at. The
    // result can be empty when this thread asks again for a type whose files it is just loading.
    if (!Claim(lock, type, &found, &claimed)) return found;
    // Copied under the lock, because the files are loaded without it and SetSystemRoot may change
    // the member meanwhile.
    root = systemRoot;
  }

  SmartPointer<IExtension> unit;
  try {
    unit = LoadUnitFiles(type, root);
  } catch (...) {
    // Takes the entry out of the table, so that a woken waiter can claim the type and try the load
    // itself.
    Abandon(type, claimed);
    throw;
  }
  {
    // From here on a cycle back to this type finds the unit.
    MutexLock lock(g_FactoryLock);
    claimed->unit = unit;
  }

  bool complete;
  try {
    // This has to follow LoadUnitFiles: a library's metadata enters the registry during
    // Extension::Load, and the generations are read from the registry.
    VerifyGeneration(type, generation);
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    RegistryKeyWrapper image = RegistryKeyWrapper::Adopt(registry->Open(ImageKeyPath(type).c_str(), true));
    RegistryKeyWrapper dependencies = image.QuerySubKey("Dependencies");
    complete = LoadDependencies(dependencies);
  } catch (...) {
    // The unit stays entered: a later request finds it without a new check.
    Publish(claimed);
    throw;
  }
  Publish(claimed);
  if (!complete) return SmartPointer<IExtension>();
  return unit;
}

bool StandardFactory::Claim(MutexLock& lock, std::string const& type, SmartPointer<IExtension>* found,
                            EntryPointer* claimed) {
  std::thread::id self = std::this_thread::get_id();
  // Each wake-up starts with a new look-up, since the entry may have been published, abandoned or
  // cleared away, or another waiter may have claimed the type first. Spurious wake-ups are covered
  // in the same way.
  for (;;) {
    auto position = units.find(type);
    if (position == units.end()) {
      *claimed = std::make_shared<Entry>();
      (*claimed)->loader = self;
      (*claimed)->loading = true;
      units.emplace(type, *claimed);
      return true;
    }
    EntryPointer entry = position->second;
    if (!entry->loading || entry->loader == self || WaitWouldCloseCircle(entry)) {
      *found = entry->unit;
      return false;
    }
    // Entered before the wait gives up the lock, so that other threads can follow this one in
    // WaitWouldCloseCircle. The record goes once the lock is held again; a stale one would make
    // that method see a wait that has ended.
    waitingFor[self] = entry;
    lock.Wait(loadEnded);
    waitingFor.erase(self);
  }
}

// Follows the chain "the entry's loader waits for the entry of another loader ...". A
// thread only waits when its wait closes no circle, so the chain is finite.
bool StandardFactory::WaitWouldCloseCircle(EntryPointer const& entry) const {
  std::thread::id self = std::this_thread::get_id();
  EntryPointer next = entry;
  // Example: thread 1 loads A and asks for B, while thread 2 loads B and waits for A. Starting
  // from B, the loader is thread 2, which waits for A, whose loader is thread 1 itself, so the
  // result is true and thread 1 takes B as it stands. A loader that waits for nothing ends the
  // chain with false.
  while (next->loading) {
    if (next->loader == self) return true;
    auto waiting = waitingFor.find(next->loader);
    if (waiting == waitingFor.end()) return false;
    next = waiting->second;
  }
  return false;
}

void StandardFactory::Publish(EntryPointer const& entry) {
  {
    MutexLock lock(g_FactoryLock);
    entry->loading = false;
  }
  // Notified after the lock is released, so that woken threads need not block on it again at once.
  // No wake-up is lost, because waiters test the flag under the same lock.
  loadEnded.notify_all();
}

void StandardFactory::Abandon(std::string const& type, EntryPointer const& entry) {
  {
    MutexLock lock(g_FactoryLock);
    auto position = units.find(type);
    // The entry is compared as well as the name: after a Clear another thread may have claimed the
    // type anew, and erasing by name alone would remove that claim.
    if (position != units.end() && position->second == entry) units.erase(position);
    entry->loading = false;
  }
  loadEnded.notify_all();
}

SmartPointer<IExtension> StandardFactory::LoadUnitFiles(std::string const& type, std::string const& root) {
  SmartPointer<IExtension> library;
  library.Attach(new Extension(type));
  int result = library->Load(root, api);
  if (result == UnitLoaded) return library;
  // A library that opens but lacks usable metadata is an error, even if a package of the same name
  // exists. Only one that cannot be opened leads on to the package.
  if (result == UnitUnusable) FailLoad(type, result);
  library.Release();

  SmartPointer<IExtension> package;
  package.Attach(new YbcPackage(type));
  result = package->Load(root, api);
  if (result != UnitLoaded) FailLoad(type, result);
  return package;
}

void StandardFactory::VerifyGeneration(std::string const& type, int generation) {
  // Generation 0 asks for no particular generation and passes unchecked.
  if (generation == 0) return;
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  SmartPointer<IRegistryKey> image;
  image.Attach(registry->Open(ImageKeyPath(type).c_str(), true));
  bool supported;
  {
    // The value is only peeked at, so the lock lasts until CheckGeneration has read it and is gone
    // before the exception is thrown.
    RegistryLock lock;
    supported = CheckGeneration(generation, image->PeekSubKeyValue("Generations"));
  }
  if (!supported)
    throw KernelException("Не удалось загрузить модуль %s. Поколение %d не поддерживается.", type.c_str(),
                          generation);
}

// An Int32 of 2 supports generation 2 alone; an array 1, 3 supports 1 and 3 but not 2. A missing
// value or one of another type supports none.
bool StandardFactory::CheckGeneration(int generation, IVariant* generations) const {
  if (!generations) return false;
  switch (generations->GetType()) {
    case VariantType::Int32:
      return Variant::ConvertTo<int>(generations) == generation;
    case VariantType::Array:
      return Variant::ConvertTo<std::set<int>>(generations).count(generation) != 0;
    default:
      return false;
  }
}

// False comes from an empty result of LoadModule and leaves the remaining dependencies unloaded; a
// failing load throws through here. With nothing to load the result is true.
bool StandardFactory::LoadDependencies(RegistryKeyWrapper const& key) {
  for (Dependency const& dependency : ReadDependencies(key))
    for (int generation : dependency.generations)
      if (!LoadModule(dependency.name, generation)) return false;
  return true;
}

// A unit or a pending claim already under the name wins. The new entry has loading false from the
// start, so Claim hands its unit out without waiting.
void StandardFactory::EnterReady(std::string const& type, IExtension* unit) {
  if (units.count(type)) return;
  auto entry = std::make_shared<Entry>();
  entry->unit = unit;
  units.emplace(type, std::move(entry));
}

void StandardFactory::AddExtension(char const* type, IExtension* unit) {
  std::string name = type ? type : "";
  if (!IsSafeUnitName(name)) return;
  // Declared before the lock and therefore destroyed after it: if the name is already taken, the
  // reference held here is dropped with the lock released.
  SmartPointer<IExtension> entered;
  if (unit)
    entered = unit;
  else
    entered.Attach(new YbcPackage(name));
  MutexLock lock(g_FactoryLock);
  EnterReady(name, entered);
}

// True says only that the name is acceptable: a unit already entered stays, and the generation
// plays no part.
bool StandardFactory::ActivateLoadedUnit(char const* type, int) {
  std::string name = type ? type : "";
  if (!IsSafeUnitName(name)) return false;
  AddExtension(name.c_str(), nullptr);
  return true;
}

void StandardFactory::Clear() {
  Units old;
  {
    MutexLock lock(g_FactoryLock);
    // A load still under way keeps its own pointer to its entry and can end its claim on it,
    // although the table no longer holds that entry.
    old.swap(units);
  }
  loadEnded.notify_all();
  // Units close their libraries here, outside the lock.
  old.clear();
}

void StandardFactory::LoadApplicationPackage(char const* name) {
  std::string root;
  {
    MutexLock lock(g_FactoryLock);
    root = systemRoot;
  }
  std::string path = root + "/" + (name ? name : "") + ".pac";
  SmartPointer<IRegistryDataSource> source;
  source.Attach(new YbcDataSource(path.c_str()));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(ValidateDataSource(source, MetadataLabels::ApplicationPackage, path));
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  registry->AddHives(hives);

  RegistryKeyWrapper images = RegistryKeyWrapper::Adopt(registry->Open("Corvantis/Images", true));
  RegistryKeyWrapper schemes = RegistryKeyWrapper::Adopt(registry->Open("Kernel/Schemes", true));
  // The names are copied into strings under the registry lock, because the loop below binds
  // packages and enters them without it.
  std::vector<std::string> imageNames;
  {
    RegistryLock lock;
    for (char const* imageName : images.GetSubkeyNames()) imageNames.emplace_back(imageName);
  }

  for (std::string const& imageName : imageNames) {
    // This check spares needless binding. EnterReady checks again under the lock, as another
    // thread may enter the type in between.
    if (!IsSafeUnitName(imageName) || IsLoaded(imageName.c_str())) continue;
    SmartPointer<YbcPackage> package;
    package.Attach(new YbcPackage(imageName));
    // Binding runs the scheme host's code, so it happens outside the lock; the result
    // code is not looked at: the unit serves what it can.
    if (!IsProtocolPackage(imageName)) {
      if (schemes->IsSubKeyExists(imageName.c_str()))
        package->LoadSchemeLoader(root, api, registry);
      else
        package->LoadStateMachinePlayer(root, api, registry);
    }
    MutexLock lock(g_FactoryLock);
    EnterReady(imageName, package);
  }

  // Each image names the units it needs under "Dependencies", as a unit's own image does.
  images.VisitChildren([&](RegistryKeyWrapper const& image) {
    // Comes after the loop above, so that an image which depends on another one finds its unit in
    // the table. A false result is not looked at, and the visit goes on to the next image.
    RegistryKeyWrapper dependencies = image.QuerySubKey("Dependencies");
    if (dependencies) LoadDependencies(dependencies);
  });
}

int StandardFactory::ConnectToApiEndpoint(char const* apiId, IExportable* replacement,
                                          char const* libraryFile) {
  std::string file = libraryFile ? libraryFile : "";
  // Code 3 stands for a refused name as well as for a library that cannot be opened. The file name
  // is used as given, with no extension added.
  if (!IsSafeUnitName(file)) return 3;
  std::string root;
  {
    MutexLock lock(g_FactoryLock);
    root = systemRoot;
  }
  std::string path = root + "/" + file;
  void* library = dlopen(path.c_str(), RTLD_LAZY);
  if (!library) return 3;
  auto apiEndpoint = UnitExports::Find<UnitExports::ApiEndpointFunction>(library, UnitExports::ApiEndpoint);
  if (!apiEndpoint) {
    // Nothing of the library is in use, so its reference goes.
    dlclose(library);
    return 4;
  }
  // The library now holds the new object: it stays loaded for the rest of the process.
  IExportable* previous = apiEndpoint(apiId, replacement);
  if (previous) previous->Release();
  return 0;
}

// Binds the endpoint on a live object instead of a library: 2 is a null target, 4 a target that is
// no ICoreObject. The replaced endpoint, if any, is released here as in the library variant.
int StandardFactory::ConnectToApiEndpoint(char const* apiId, IExportable* replacement, IExportable* target) {
  if (!target) return 2;
  auto* object = dynamic_cast<ICoreObject*>(target);
  if (!object) return 4;
  IExportable* previous = object->SetPlatformApiEndpoint(apiId, replacement);
  if (previous) previous->Release();
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
