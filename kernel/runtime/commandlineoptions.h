#pragma once

// The command line turned into named options (OptionsLoader), held for the application host
// (ApplicationStartupInfo) and recorded under "Kernel/Host/CommandLine" (OptionsSerializer).

#include <map>
#include <string>
#include <vector>

#include "kernel/api/iapplicationstartupinfo.h"
#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

class IRegistry;

// A list of texts handed out as the characters of the stored strings.
template <class T, class Stored>
class VectorEnumeration : public Exportable<IEnumeration<T>> {
 public:
  explicit VectorEnumeration(std::vector<Stored> items) : items(std::move(items)) {}
  int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
  // Valid while the enumeration lives; an index outside the list gives null.
  T GetItem(int index) override {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<size_t>(index)].c_str();
  }

 private:
  std::vector<Stored> items;
};

// The options by name (byte order, case-sensitive); every value is owned by the container.
template <class I>
class OptionsContainer : public Exportable<I> {
 public:
  OptionsContainer() = default;
  OptionsContainer(OptionsContainer const&) = delete;
  OptionsContainer& operator=(OptionsContainer const&) = delete;
  ~OptionsContainer() override {
    for (auto& entry : options) entry.second->Release();
  }

  bool IsSet(char const* name) const override { return options.find(name) != options.end(); }

  IVariant* GetOption(char const* name) const override {
    auto found = options.find(name);
    if (found == options.end()) return nullptr;
    found->second->AddRef();
    return found->second;
  }

  IEnumeration<char const*>* GetOptionNames() const override {
    std::vector<std::string> names;
    names.reserve(options.size());
    for (auto const& entry : options) names.push_back(entry.first);
    return new VectorEnumeration<char const*, std::string>(std::move(names));
  }

  // The last value stored under a name wins; a value handed out earlier shows it, because
  // the stored value object keeps its identity.
  void SetOption(std::string const& name, Variant const& value) {
    auto found = options.find(name);
    if (found != options.end()) {
      *found->second = value;
      return;
    }
    options.emplace(name, new Variant(value));
  }

  // A word given without a dash: recorded with an Empty value unless the name is known.
  void AddPositional(std::string const& name) {
    if (options.find(name) == options.end()) options.emplace(name, new Variant());
  }

 private:
  std::map<std::string, Variant*, std::less<>> options;
};

class ApplicationStartupInfo : public OptionsContainer<IApplicationStartupInfo> {
 public:
  // The text of option "host", or the default main type.
  char const* GetMain() const override;
  // Option "host" becomes the String type.
  void SetMain(char const* type) override;
};

// The default type of the application's main object.
inline constexpr char DefaultMainType[] = "Corvantis.Framework.Kernel.Host";

template <class Info>
class OptionsLoader {
 public:
  // A new startup info with one reference for the caller, filled from the arguments after
  // the program path. The prefix list is not consulted: the kernel passes none.
  static Info* Load(int argc, char** argv, int prefixCount, char** prefixes);
};

template <class Info>
class OptionsSerializer {
 public:
  // "Options" with the count and one key per name below "Kernel/Host/CommandLine". Keys
  // that exist already keep their values.
  static void Serialize(IRegistry* registry, IOptionsContainer* options);
  // "Raw" with the argument count, and the arguments as the children "0", "1" and so on.
  void Serialize(IRegistry* registry, int argc, char** argv) const;
};

extern template class OptionsLoader<ApplicationStartupInfo>;
extern template class OptionsSerializer<ApplicationStartupInfo>;

// Where the command line is recorded.
inline constexpr char CommandLineKeyPath[] = "Kernel/Host/CommandLine";

}  // namespace Corvantis::Framework::Kernel
