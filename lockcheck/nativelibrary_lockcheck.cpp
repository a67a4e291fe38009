// Every member of NativeLibrary (modulebase/nativelibrary.h), instantiated for the lock
// analysis.
#include "modulebase/nativelibrary.h"

namespace Corvantis::Framework::Kernel {
namespace LockCheck {

class StandInLibrary;
using StandInHandler = void (StandInLibrary::*)(IMessage*);

class StandInLibrary
    : public NativeLibrary<StandInLibrary, ISystemObject, StandInHandler, IProtocolEndPoint> {
 public:
  using NativeLibrary::NativeLibrary;
};

}  // namespace LockCheck

template class NativeLibrary<LockCheck::StandInLibrary, ISystemObject, LockCheck::StandInHandler,
                             IProtocolEndPoint>;

}  // namespace Corvantis::Framework::Kernel
