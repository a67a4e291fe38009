// Fixture.Leaver: on Start, creates the object of option "child" (when given) in its child
// bus, writes the exit code of option "exit" and the details of option "details", and
// leaves at once.

#include "kernel/tests/busfixtures/mainobject.h"

namespace Corvantis::Framework::Kernel::BusFixtures {
namespace {

class Leaver : public MainObject {
 public:
  explicit Leaver(IKernelApi* api) : MainObject("Fixture.Leaver", api) {}

  bool ProcessMessage(IMessage* message) override {
    if (message->GetKind() != Protocol::G1::Codes::Start) return false;
    std::string const child = Option("child");
    if (!child.empty() && mqController)
      WriteEnvironment("Child",
                       Variant(std::string(mqController->CreateInstance(child.c_str(), 0, nullptr))));
    WriteExit();
    return Leave();
  }
};

}  // namespace
}  // namespace Corvantis::Framework::Kernel::BusFixtures

CORVANTIS_BUS_FIXTURE_EXPORTS(Corvantis::Framework::Kernel::BusFixtures::Leaver)
