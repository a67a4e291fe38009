#include "kernel/tests/registryfixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kernel/treetextdatasource.h"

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

namespace {

std::string FileText(std::string const& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

SmartPointer<IRegistry> LoadProtocolPackage(char const* unit, IRegistry* into) {
  SmartPointer<IRegistry> registry(into);
  if (!registry) registry.Attach(new Registry());
  std::string const source = std::string(CORVANTIS_PROTOCOLS_DIR) + "/" + unit + ".ytx";
  std::string const text = FileText(source);
  EXPECT_FALSE(text.empty()) << source;
  MergeTreeText(registry, text.c_str());
  return registry;
}

}  // namespace Corvantis::Framework::Kernel
