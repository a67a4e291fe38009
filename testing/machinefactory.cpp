/*
 * Turns a type name into an object for the bus. Only machine objects are kept: what a maker
 * returns goes straight to the caller, so Find and ShutdownAll do not see it. The mutex covers the
 * kept list, not the makers.
 */
#include "testing/machinefactory.h"

#include "kernel/engine/statemachineloader.h"

namespace Corvantis::Framework::Kernel::Testing {

MachineFactory::MachineFactory(IRegistry* registry, IProtocolReflection* reflection, BusLog* log)
    : registry(registry), reflection(reflection), log(log) {}

void MachineFactory::AddMaker(std::string const& type, Maker make) {
  makers[type] = std::move(make);
}

IObject* MachineFactory::CreateInstance(char const* type, int) {
  auto const maker = makers.find(type);
  if (maker != makers.end()) return maker->second();
  SmartPointer<StateMachineLoader> loader;
  loader.Attach(new StateMachineLoader());
  SmartPointer<IStateMachine> machine;
  machine.Attach(loader->LoadStateMachine(type, registry, reflection));
  auto* object = new MachineObject(type, machine, log);
  std::lock_guard<std::mutex> guard(lock);
  // The list adds its own reference; the one from new goes to the caller.
  made.emplace_back(object);
  return object;
}

SmartPointer<MachineObject> MachineFactory::Find(std::string const& address) {
  std::lock_guard<std::mutex> guard(lock);
  for (auto& object : made)
    if (address == object->GetUnicalId()) return object;
  return SmartPointer<MachineObject>();
}

void MachineFactory::ShutdownAll() {
  std::vector<SmartPointer<MachineObject>> objects;
  {
    std::lock_guard<std::mutex> guard(lock);
    // Shutdown waits for each object's mutex, so the list is emptied first and that wait happens
    // without this lock, which CreateInstance and Find need.
    objects.swap(made);
  }
  for (auto& object : objects) object->Shutdown();
}

}  // namespace Corvantis::Framework::Kernel::Testing
