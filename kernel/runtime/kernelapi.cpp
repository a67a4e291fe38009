/*
 * Hands out the kernel's shared registry, factory and protocol reflection, each made at its first
 * request, and builds loaders, parsers and applications on top of them. The getters give the
 * caller a reference, which the callers here take over with Attach. Metadata from a TreeText or
 * Ybc file is first loaded and validated as hives, then merged into the registry if the caller
 * asked for that. Stop takes the registry and the factory away; a later request makes new ones.
 */
#include "kernel/runtime/kernelapi.h"

#include "kernel/api/istatemachine.h"
#include "kernel/core/exceptions.h"
#include "kernel/engine/statemachineloader.h"
#include "kernel/engine/timerspool.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/formats/ybcdatasource.h"
#include "kernel/registry/filecontents.h"
#include "kernel/registry/ioplatformapi.h"
#include "kernel/runtime/applicationhost.h"
#include "kernel/runtime/factory.h"
#include "kernel/runtime/protocolreflection.h"
#include "kernel/runtime/validatedatasource.h"
#include "kernel/unit/vendordatasource.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The description that the file operations give their sources, Ybc files included.
constexpr char const* FileResourceLabel = MetadataLabels::TreeTextResource;

}  // namespace

KernelApi::~KernelApi() {
  reflection.Release();
  factory.Release();
  registry.Release();
}

IVendorDataSource* KernelApi::CreateVendorDataSource() {
  return new VendorDataSource();
}

// Asks through the getters, so a first call here also creates the registry and the reflection.
IStateMachine* KernelApi::LoadStateMachine(char const* name) {
  SmartPointer<StateMachineLoader> loader;
  loader.Attach(new StateMachineLoader());
  SmartPointer<IRegistry> machines;
  machines.Attach(GetRegistry());
  SmartPointer<IProtocolReflection> protocols;
  protocols.Attach(GetReflector());
  return loader->LoadStateMachine(name, machines, protocols);
}

// Test and creation stay under one lock, so two first callers cannot make two registries.
IRegistry* KernelApi::GetRegistry() {
  MutexLock guard(lock);
  if (!registry) registry.Attach(new Registry());
  return registry.Copy();
}

IFactory* KernelApi::GetStandardFactory() {
  MutexLock guard(lock);
  if (!factory) factory.Attach(new StandardFactory(this));
  return factory.Copy();
}

IApplicationHost* KernelApi::StartApplication(IFactory* startFactory, IUnicalIdGenerator* ids, int argc,
                                              char** argv) {
  SmartPointer<IRegistry> record;
  record.Attach(GetRegistry());
  return StartApplicationHost(record, startFactory, ids, argc, argv);
}

IEnumeration<IRegistryHive*>* KernelApi::ParseTreeText(char const* text) {
  SmartPointer<TreeTextDataSource> source;
  // Null text is parsed as empty text.
  source.Attach(new TreeTextDataSource(text ? text : ""));
  return source->Load();
}

void KernelApi::Stop() {
  // The timers' thread is joined before the kernel lock is taken: a time-out that fires
  // meanwhile must not wait for that lock while the lock's holder waits for the thread.
  StopTimersPool();
  // Same order as GetReflector, which holds reflectionLock while GetRegistry takes lock; the
  // reverse order here could deadlock the two.
  MutexLock reflecting(reflectionLock);
  MutexLock guard(lock);
  if (reflection) reflection->Clear();
  if (registry) {
    // GetRegistry may have given out references that outlive this release, so the contents are
    // cleared as well.
    registry->Clear();
    registry.Release();
  }
  // A file-access object installed by a unit must not outlive that unit's library, which
  // the factory may close now.
  Io::Platform.Create();
  factory.Release();
}

IProtocolReflection* KernelApi::GetReflector() {
  MutexLock guard(reflectionLock);
  if (!reflection) {
    // Kept in a local until Load returns: if Load throws, the member stays null and the next call
    // starts over.
    SmartPointer<ProtocolReflection> made;
    made.Attach(new ProtocolReflection());
    SmartPointer<IRegistry> protocols;
    protocols.Attach(GetRegistry());
    made->Load(protocols);
    reflection = made;
  }
  return reflection.Copy();
}

void KernelApi::MergeIntoRegistry(IEnumeration<IRegistryHive*>* hives) {
  SmartPointer<IRegistry> target;
  target.Attach(GetRegistry());
  if (!target) throw KernelException("Ошибка загрузки реестра");
  target->AddHives(hives);
}

void KernelApi::LoadTreeTextDataSource(char const* path) {
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  // A load that throws ends the call here, before anything is merged into the registry.
  hives.Attach(LoadTreeTextFile(path));
  MergeIntoRegistry(hives);
}

IEnumeration<IRegistryHive*>* KernelApi::LoadTreeTextFile(char const* path) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(GetFileContents(path)));
  return ValidateDataSource(source, FileResourceLabel, path);
}

// Returns the hives without merging them; LoadYbcDataSource is the variant that also merges.
IEnumeration<IRegistryHive*>* KernelApi::LoadYbcFile(char const* path) {
  SmartPointer<YbcDataSource> source;
  source.Attach(new YbcDataSource(path));
  return ValidateDataSource(source, FileResourceLabel, path);
}

void KernelApi::WriteYbcFile(char const* path, IEnumeration<IRegistryHive*>* hives) {
  SmartPointer<YbcDataSource> target;
  target.Attach(new YbcDataSource(path));
  target->Save(hives);
}

void KernelApi::LoadYbcDataSource(char const* path) {
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(LoadYbcFile(path));
  MergeIntoRegistry(hives);
}

void KernelApi::WriteTreeTextFile(char const* path, IEnumeration<IRegistryHive*>* hives) {
  SmartPointer<TreeTextDataSource> printer;
  printer.Attach(new TreeTextDataSource());
  // Save fills the printer with text and the file is written only afterwards, so a Save that
  // throws leaves an existing file as it was.
  printer->Save(hives);
  int const result = SetFileContents(path, printer->GetText());
  if (result != 0) throw KernelException("Не удалось записать файл %s. Код ошибки: %d", path, result);
}

void KernelApi::LoadPackage(char const* name) {
  SmartPointer<IFactory> loader;
  loader.Attach(GetStandardFactory());
  loader->LoadApplicationPackage(name);
}

}  // namespace Corvantis::Framework::Kernel
