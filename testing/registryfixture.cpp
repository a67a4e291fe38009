/*
 * Fills registries by wrapping TreeText or a compiled package in a data source and adding that
 * source to the registry. The other helpers build on this step, creating a registry first where
 * none is given, and a reflection is loaded from the finished registry.
 */
#include "testing/registryfixture.h"

#include <cstdlib>
#include <stdexcept>

#include "kernel/formats/treetextdatasource.h"
#include "kernel/formats/ybcdatasource.h"
#include "kernel/runtime/protocolreflection.h"

namespace Corvantis::Framework::Kernel::Testing {

void MergeTreeText(IRegistry* registry, char const* text) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(text));
  registry->AddSource(source);
}

SmartPointer<IRegistry> RegistryFromTreeText(char const* text) {
  SmartPointer<IRegistry> registry;
  registry.Attach(new Registry());
  MergeTreeText(registry, text);
  return registry;
}

SmartPointer<IRegistry> LoadProtocolPackage(char const* unit, IRegistry* into) {
  char const* const folder = std::getenv("CORVANTIS_BIN");
  // Must come before the path is built, because a std::string cannot be made from a null pointer.
  if (!folder) throw std::runtime_error("CORVANTIS_BIN does not name the output folder");
  SmartPointer<IRegistry> registry(into);
  if (!registry) registry.Attach(new Registry());
  std::string const path = std::string(folder) + "/" + unit + ".ybc";
  SmartPointer<YbcDataSource> source;
  source.Attach(new YbcDataSource(path.c_str()));
  registry->AddSource(source);
  return registry;
}

ReflectedRegistry::ReflectedRegistry(std::initializer_list<std::string> texts) {
  registry.Attach(new Registry());
  for (std::string const& text : texts)
    if (!text.empty()) MergeTreeText(registry, text.c_str());
  reflection.Attach(new ProtocolReflection());
  // Loaded after the loop, so that the reflection sees the hives of every text.
  reflection->Load(registry);
}

}  // namespace Corvantis::Framework::Kernel::Testing
