// Every member of Interceptor (modulebase/interceptor.h), instantiated for the lock analysis.
#include "modulebase/interceptor.h"

#include "lockcheck/standins.h"

namespace Corvantis::Framework::Kernel {
namespace LockCheck {

// Declared ahead because the handler type names this class and is itself an argument of its base.
class StandInInterceptor;
using StandInInterceptorHandler = void (StandInInterceptor::*)(IMessage*);

class StandInInterceptor : public Interceptor<StandInInterceptor, IPlatformInterceptor, StandInHandler,
                                              StandInInterceptorHandler, IProtocolEndPoint> {
 public:
  using Interceptor::Interceptor;
};

}  // namespace LockCheck

// Repeats the arguments of the base class, so members that nothing calls are instantiated for that
// same base too.
template class Interceptor<LockCheck::StandInInterceptor, IPlatformInterceptor, LockCheck::StandInHandler,
                           LockCheck::StandInInterceptorHandler, IProtocolEndPoint>;

}  // namespace Corvantis::Framework::Kernel
