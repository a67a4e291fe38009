// The loader's embedded metadata: its four hives, and a state machine whose every message
// name is one that the protocol packages know (a name they lack would stand for the whole
// protocol and make a transition take every message of it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/formats/ybcdatasource.h"
#include "kernel/runtime/kernelapi.h"
#include "modules/schemeloader/machine.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {
namespace {

// Loads the embedded image straight from its data source, without a kernel, and collects the root
// of each hive.
TEST(LoaderMetadata, HoldsTheImageTheMachineItsHandlersAndTheVersionTexts) {
  SmartPointer<YbcDataSource> source;
  source.Attach(new YbcDataSource(SCHEMELOADER_METADATA_IMAGE));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  ASSERT_TRUE(hives);
  std::vector<std::string> roots;
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    roots.push_back(hive->GetRoot());
  }
  // Whole vectors are compared, so an additional hive or a changed order fails the test as well as
  // a missing one.
  EXPECT_EQ(roots, (std::vector<std::string>{"Corvantis\\Images", "Kernel/StateMachines",
                                             "Kernel/StateMachines/Handlers", "Corvantis\\ImageInfo"}));
}

// Loads the protocol packages and the loader's metadata into one kernel, then walks the state
// machine and asks the reflector for the code of each message named there.
TEST(LoaderMetadata, EveryMessageTheMachineNamesIsKnownToThePackages) {
  SmartPointer<KernelApi> api;
  api.Attach(new KernelApi());
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  for (char const* package :
       {"Corvantis.Waymark.Kernel", "Corvantis.Waymark.Kernel.Host", "Corvantis.Waymark.Kernel.SchemeLoader"})
    Kernel::Testing::LoadProtocolPackage(package, registry);
  api->LoadYbcDataSource(SCHEMELOADER_METADATA_IMAGE);
  SmartPointer<IProtocolReflection> reflection;
  reflection.Attach(api->GetReflector());
  RegistryKeyWrapper const states = RegistryKeyWrapper::Adopt(
      registry->Open((std::string("Kernel/StateMachines/") + UnitName + "/States").c_str(), false));
  ASSERT_TRUE(states);
  int named = 0;
  // Both checks are needed. An unknown name gives 0xFFFFFFFF, whose low half is 0xFFFF and would
  // pass the second check alone; a code such as 0x00030000 is known but has a zero low half, which
  // stands for the whole protocol.
  auto check = [&](std::string const& message) {
    ++named;
    unsigned int const code = reflection->QueryMessageCode(message.c_str());
    EXPECT_NE(code, 0xFFFFFFFFu) << message;
    EXPECT_NE(code & 0xFFFFu, 0u) << message << " stands for its whole protocol";
  };
  states.VisitChildren([&](RegistryKeyWrapper const& state) {
    // A transition is named after the message that it takes, and the children of its "CanRaise"
    // after those it may send; both kinds are checked.
    state["Transitions"].VisitChildren([&](RegistryKeyWrapper const& transition) {
      check(transition->GetName());
      transition["CanRaise"].VisitChildren(
          [&](RegistryKeyWrapper const& raised) { check(raised->GetName()); });
    });
  });
  // Without this, a walk that met no transitions would pass with nothing checked.
  EXPECT_GT(named, 0);
  reflection.Release();
  api->Stop();
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::SchemeLoader
