#pragma once

// The hexadecimal conversion module, Corvantis.Framework.Kernel.Hex: converts texts to byte
// vectors and hexadecimal texts and back on request (protocol Kernel.Hex, 0x23). Every
// request is answered to its sender with its answer or with Fail; the module keeps nothing
// between requests.
//
// Threading: the kernel runs every handler on the object's own receiver thread, one message
// at a time (the module base holds the object's lock), so the module needs no lock of its own.

#include "Corvantis.Framework.Kernel.Hex.h"
#include "modulebase/handleradapters.h"
#include "modulebase/systemobject.h"

namespace Corvantis::Framework::Kernel::Hex {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.Hex";

class Machine : public SystemObject<Machine, ISystemObject, void (Machine::*)(IMessage*), IProtocolEndPoint>,
                public HandlerAdapters<Machine> {
 public:
  explicit Machine(IKernelApi* api);

  // Binds the machine, then the protocol sender to the module's own address.
  void OnConnected() override;
  void LoadHandlers() override;

 private:
  // Fail HexStringNotConverted for an odd length or a character that is no digit; an absent
  // or unreadable Data leaves the handler (the base reports ModuleFailedOnEvent).
  void HexStringToVectorHandler(Protocol::G1::HexStringToVector const& request);
  // Fail VectorNotConverted for any failure, an absent or unreadable Data included.
  void VectorToHexStringHandler(Protocol::G1::VectorToHexString const& request);
  void StringToHexStringHandler(Protocol::G1::StringToHexString const& request);
  void StringToVectorHandler(Protocol::G1::StringToVector const& request);

  Protocol::G1::Implementation protocol;
};

}  // namespace Corvantis::Framework::Kernel::Hex
