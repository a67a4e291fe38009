// Fixture.Stayer: stays on its bus until it receives the Kernel message Stop. As an
// application's main object (it then owns a child bus) it writes the exit code of option
// "exit" and the details of option "details" before it leaves.

#include "kernel/tests/busfixtures/mainobject.h"

namespace Corvantis::Framework::Kernel::BusFixtures {
namespace {

class Stayer : public MainObject {
 public:
  explicit Stayer(IKernelApi* api) : MainObject("Fixture.Stayer", api) {}

  bool ProcessMessage(IMessage* message) override {
    if (message->GetKind() != Protocol::G1::Codes::Stop) return false;
    if (mqController) WriteExit();
    return Leave();
  }
};

}  // namespace
}  // namespace Corvantis::Framework::Kernel::BusFixtures

using namespace Corvantis::Framework::Kernel;

extern "C" {
__attribute__((visibility("default"))) IVendorDataSource* QueryVendorMetaData(void*, IKernelApi* api) {
  return BusFixtures::QueryOwnMetaData(api);
}
__attribute__((visibility("default"))) IObject* CreateInstance(IKernelApi* api) {
  return new BusFixtures::Stayer(api);
}
}
