/*
 * Turns argv into named, typed options and writes them to the registry. Load goes through the
 * arguments once: a word with a leading dash opens an option and takes the words after it up to
 * the next dash, and MakeOptionValue makes one value of them. The two Serialize forms record the
 * parsed options and the raw arguments under the same key.
 */
#include "kernel/runtime/commandlineoptions.h"

#include <set>

#include "kernel/core/utils.h"
#include "kernel/core/variantconversions.h"
#include "kernel/registry/registry.h"

namespace Corvantis::Framework::Kernel {

char const* ApplicationStartupInfo::GetMain() const {
  SmartPointer<IVariant> host;
  host.Attach(GetOption("host"));
  if (!host) return DefaultMainType;
  return Utils::ExportLocal(Variant::ConvertTo<std::string>(host));
}

void ApplicationStartupInfo::SetMain(char const* type) {
  SetOption("host", Variant(type ? type : ""));
}

namespace {

char const* ArgumentAt(char** argv, int index) {
  char const* argument = argv[index];
  return argument ? argument : "";
}

// The value of an option from the distinct texts that followed it.
Variant MakeOptionValue(std::set<std::string> const& texts) {
  if (texts.empty()) return Variant(true);
  // Only distinct texts count: "-n 5 5" leaves one text and is parsed like "-n 5", while "-n 7 5"
  // stays a set, in the order 5, 7.
  if (texts.size() > 1) return Variant(texts);
  std::string text = *texts.begin();
  if (text.empty()) text = "True";
  Variant value;
  value.Parse(text);
  // Only a text of blanks parses to Empty; it is kept as given.
  if (value.GetType() == VariantType::Empty) value = text;
  return value;
}

}  // namespace

template <class Info>
Info* OptionsLoader<Info>::Load(int argc, char** argv, int, char**) {
  SmartPointer<Info> info;
  info.Attach(new Info());
  if (argc < 2 || !argv) return info.Detach();
  int index = 1;
  while (index < argc) {
    char const* argument = ArgumentAt(argv, index++);
    if (argument[0] != '-') {
      // Reached only by words before the first option, since the inner loop below takes the later
      // ones as option texts.
      info->AddPositional(argument);
      continue;
    }
    std::set<std::string> texts;
    while (index < argc && ArgumentAt(argv, index)[0] != '-') texts.insert(ArgumentAt(argv, index++));
    // Just one dash is dropped, so "--x" is stored as "-x". A negative number opens an option of
    // its own: "-n -5" gives n the value true and adds an option named "5".
    info->SetOption(argument + 1, MakeOptionValue(texts));
  }
  return info.Detach();
}

template <class Info>
void OptionsSerializer<Info>::Serialize(IRegistry* registry, IOptionsContainer* options) {
  SmartPointer<IRegistryKey> commandLine;
  commandLine.Attach(registry->Open(CommandLineKeyPath, true));
  SmartPointer<IEnumeration<char const*>> names;
  names.Attach(options->GetOptionNames());
  Variant count(static_cast<int>(names->GetCount()));
  commandLine->CreateSubKey("Options", &count);
  for (int32_t i = 0; i < names->GetCount(); ++i) {
    char const* name = names->GetItem(i);
    SmartPointer<IVariant> value;
    value.Attach(options->GetOption(name));
    Variant copy(static_cast<IVariant*>(value));
    commandLine->CreateKey((std::string("Options/") + name).c_str(), &copy);
  }
}

template <class Info>
void OptionsSerializer<Info>::Serialize(IRegistry* registry, int argc, char** argv) const {
  SmartPointer<IRegistryKey> commandLine;
  commandLine.Attach(registry->Open(CommandLineKeyPath, true));
  Variant count(argc);
  commandLine->CreateSubKey("Raw", &count);
  for (int i = 0; i < argc; ++i) {
    Variant argument(ArgumentAt(argv, i));
    commandLine->CreateSubKey(std::to_string(i).c_str(), &argument);
  }
}

// The method bodies are visible only here, so another Info type needs its own two lines.
template class OptionsLoader<ApplicationStartupInfo>;
template class OptionsSerializer<ApplicationStartupInfo>;

}  // namespace Corvantis::Framework::Kernel
