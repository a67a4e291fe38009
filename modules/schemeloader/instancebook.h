#pragma once

// The instances that the loader has brought up, by the names the schemes give them. The
// current scheme's instances are those of the scheme coming up now; when it embeds another
// scheme, they join the instances of the schemes brought up before and the embedded scheme
// begins with none of its own. A name is looked up among the earlier schemes' instances
// first (the first scheme to use a name keeps it), then among the current one's. The module
// type of each created instance is known while its scheme comes up.
//
// Threading: an InstanceBook belongs to one loader and is used on its receiver thread only; it
// has no lock.

#include <map>
#include <string>

namespace Corvantis::Framework::Kernel::SchemeLoader {

class InstanceBook {
 public:
  // Addresses by instance name, in the byte order of the names.
  using Names = std::map<std::string, std::string>;

  // The current scheme's instance name now stands for address, a module of type.
  void Add(std::string const& name, std::string const& address, std::string const& type);

  // The address of name, the earlier schemes' first; fallback when no scheme has it.
  std::string Find(std::string const& name, std::string const& fallback) const;
  // The current scheme's address of name, or null.
  std::string const* CurrentAddress(std::string const& name) const;
  // The first name, in byte order, under which the current scheme holds address; the
  // address itself when none does.
  std::string NameOf(std::string const& address) const;
  // The module type recorded for address, or the empty text.
  std::string TypeOf(std::string const& address) const;

  Names const& Current() const { return current; }
  // The current scheme's instances join the earlier ones; the next scheme begins empty.
  void BeginEmbeddedScheme();
  void ForgetCurrent() { current.clear(); }
  // The scheme is up: the types are no longer needed.
  void ForgetTypes() { types.clear(); }

 private:
  Names earlier;
  Names current;
  std::map<std::string, std::string> types;  // by address
};

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
