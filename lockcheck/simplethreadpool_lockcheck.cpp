// Every member of the common-API interceptor's SimpleThreadPool
// (modules/commonapiinterceptor/simplethreadpool.h), instantiated for the lock analysis.
#include "modules/commonapiinterceptor/simplethreadpool.h"

namespace Corvantis::Framework::Kernel::CommonApi {

template class SimpleThreadPool<>;

}  // namespace Corvantis::Framework::Kernel::CommonApi
