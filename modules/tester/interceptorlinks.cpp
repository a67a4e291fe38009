/*
 * Removes links singly or all at once. An interceptor's entry goes with its last target, because
 * IsConnected only asks whether an entry exists.
 */
#include "modules/tester/interceptorlinks.h"

#include <utility>

namespace Corvantis::Framework::Kernel::Tester {

void InterceptorLinks::Disconnect(std::string const& interceptor, std::string const& target) {
  auto const targets = links.find(interceptor);
  if (targets == links.end()) return;
  targets->second.erase(target);
  if (targets->second.empty()) links.erase(targets);
}

InterceptorLinks::Links InterceptorLinks::TakeAll() {
  Links taken = std::move(links);
  links.clear();
  return taken;
}

}  // namespace Corvantis::Framework::Kernel::Tester
