#pragma once

// The platform-API interceptors that the script connected to their targets and has not yet
// disconnected. An interceptor may stand before several targets; InstallInterceptor refuses
// an interceptor that is connected already, UninstallInterceptor one that is not, and what is
// left when the run ends is disconnected then.
//
// Threading: InterceptorLinks belongs to one tester and is used on its receiver thread only;
// it has no lock.

#include <set>
#include <string>
#include <unordered_map>

namespace Corvantis::Framework::Kernel::Tester {

class InterceptorLinks {
 public:
  // Targets by interceptor address.
  using Links = std::unordered_map<std::string, std::set<std::string>>;

  bool IsConnected(std::string const& interceptor) const { return links.count(interceptor) > 0; }
  void Connect(std::string const& interceptor, std::string const& target) {
    links[interceptor].insert(target);
  }
  // An interceptor without targets left is no longer connected.
  void Disconnect(std::string const& interceptor, std::string const& target);
  // Every link, none being left afterwards.
  Links TakeAll();

 private:
  Links links;
};

}  // namespace Corvantis::Framework::Kernel::Tester
