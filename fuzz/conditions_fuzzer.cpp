// The scheme loader's option and condition language. Each line of the input is one scheme
// value, read once as an instance's Create condition and once as any other value, against a
// loader with an instance Reader of type CardReader and a small configuration. A value that is
// no reference or condition comes back unchanged; a condition gives "True", "False" or the
// empty text of a failure it has reported; nothing throws.

#include "fuzz/fuzzsupport.h"
#include "kernel/registry/registrykey.h"
#include "modules/schemeloader/optionlanguage.h"

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::SchemeLoader;
using FuzzSupport::Require;

namespace {

class Loader : public IOptionContext {
 public:
  Loader() {
    configuration = NewKey("Config");
    Put(configuration, "Device\\Model", Variant("X2"));
    Put(configuration, "Flags\\Debug", Variant(false));
    Put(configuration, "Flags\\Level", Variant(3));
    scheme = NewKey("Scheme");
    Put(scheme, "Instances\\Reader", Variant("CardReader"));
    Put(scheme, "Instances\\Printer", Variant("[Device.Model]"));
    Put(scheme, "Instances\\Printer\\Default", Variant("LaserPrinter"));
  }

  RegistryKeyWrapper GetConfiguration() const override { return configuration; }
  RegistryKeyWrapper GetScheme() const override { return scheme; }
  std::string FindInstance(std::string const& name, std::string const& fallback) const override {
    return name == "Reader" ? "reader" : fallback;
  }
  std::string QueryType(std::string const& address) const override {
    return address == "reader" ? "CardReader" : "";
  }
  void RaiseFail(int, std::string const&) override { ++fails; }

  int fails = 0;

 private:
  static RegistryKeyWrapper NewKey(char const* name) {
    return RegistryKeyWrapper::Adopt(new RegistryKey(name));
  }
  static void Put(RegistryKeyWrapper const& key, char const* path, Variant value) {
    key->CreateKey(path, &value);
  }

  RegistryKeyWrapper configuration;
  RegistryKeyWrapper scheme;
};

bool IsTruthValue(std::string const& text) {
  return text == "True" || text == "False" || text.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  Loader loader;
  OptionLanguage language(loader);
  for (std::string const& line : FuzzSupport::Split(FuzzSupport::Text(data, size), '\n')) {
    for (bool declared : {true, false}) {
      int const failsBefore = loader.fails;
      std::string const result = language.EvalOption(line, declared);
      char const first = line.empty() ? '\0' : line[0];
      if (first != '<' && first != '[' && first != '!') Require(result == line);
      bool const condition =
          line.size() >= 2 && line.back() == '>' && (first == '<' || line.rfind("!<", 0) == 0);
      if (condition) Require(IsTruthValue(result));
      if (condition && result.empty()) Require(loader.fails > failsBefore);
    }
  }
  return 0;
}
