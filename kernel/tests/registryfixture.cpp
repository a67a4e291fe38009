/*
 * Fills registries by wrapping a text or a package file in a data source and handing it to
 * AddSource; RegistryFromTreeText is MergeTreeText on an empty registry.
 */
#include "kernel/tests/registryfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel/formats/treetextdatasource.h"
#include "kernel/formats/ybcdatasource.h"

namespace Corvantis::Framework::Kernel {

void MergeTreeText(IRegistry* registry, char const* text) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource());
  source->SetText(text);
  registry->AddSource(source);
}

SmartPointer<IRegistry> RegistryFromTreeText(char const* text) {
  SmartPointer<IRegistry> registry;
  registry.Attach(new Registry());
  MergeTreeText(registry, text);
  return registry;
}

SmartPointer<IRegistry> LoadProtocolPackage(char const* unit, IRegistry* into) {
  // Constructing from the pointer shares the caller's registry, whereas Attach adopts the
  // reference that new made.
  SmartPointer<IRegistry> registry(into);
  if (!registry) registry.Attach(new Registry());
  char const* const folder = std::getenv("CORVANTIS_BIN");
  // EXPECT_NE records a failure but does not return, so the next line still needs its fallback:
  // unit "Talk" then gives "./Talk.ybc".
  EXPECT_NE(folder, nullptr) << "CORVANTIS_BIN names the output folder";
  std::string const path = std::string(folder ? folder : ".") + "/" + unit + ".ybc";
  SmartPointer<YbcDataSource> source;
  source.Attach(new YbcDataSource(path.c_str()));
  registry->AddSource(source);
  return registry;
}

}  // namespace Corvantis::Framework::Kernel
