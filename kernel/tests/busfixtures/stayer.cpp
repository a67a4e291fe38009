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

CORVANTIS_BUS_FIXTURE_EXPORTS(Corvantis::Framework::Kernel::BusFixtures::Stayer)
