// The literal parser and the command-line options built on it. The whole input is read as one
// literal and as the inside of an array literal; cut at its line feeds, it is also a command
// line, whose options are recorded in a registry as the kernel records them. A literal is
// refused only for its documented first characters, or with the text that names the limit for
// braces nested deeper than the text readers take; a number reads back as itself; every
// value converts to a text or refuses with the system's BadCastException; the recorded command
// line has every argument.

#include "fuzz/fuzzsupport.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/nestinglimits.h"
#include "kernel/core/variant.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/runtime/commandlineoptions.h"

using namespace Corvantis::Framework::Kernel;
using FuzzSupport::Require;

namespace {

// The value's text, or nothing when the conversion matrix has none for its type.
void Print(IVariant* value) {
  try {
    (void)Variant::ConvertTo<std::string>(value);
  } catch (BadCastException const&) {
  }
}

// Whether reading threw for braces nested too deep; any other exception escapes.
template <class Read>
bool RefusedAsTooDeep(Read&& read) {
  try {
    read();
    return false;
  } catch (KernelException const& error) {
    Require(std::string(error.what()) == TextArraysTooDeep);
    return true;
  }
}

void CheckLiteral(std::string const& text) {
  Variant value;
  bool parsed = true;
  if (RefusedAsTooDeep([&] { parsed = value.Parse(text); })) return;
  if (!parsed) {
    size_t const first = text.find_first_not_of(' ');
    Require(first != std::string::npos && (text[first] == '<' || text[first] == '?' || text[first] == '$'));
    return;
  }
  Print(&value);
  VariantType const type = value.GetType();
  if (type == VariantType::Int32 || type == VariantType::Int64) {
    Variant again;
    again.Parse(value.ConvertTo<std::string>());
    Require(again.ConvertTo<std::string>() == value.ConvertTo<std::string>());
  }

  SmartPointer<IEnumeration<IVariant*>> items;
  if (RefusedAsTooDeep([&] { items.Attach(Variant::ParseArray(text)); })) return;
  Require(items != nullptr);
  for (int i = 0; i < items->GetCount(); ++i) {
    SmartPointer<IVariant> item;
    item.Attach(items->GetItem(i));
    Require(item != nullptr);
    Print(item);
  }
}

void CheckCommandLine(std::string const& text) {
  std::vector<std::string> arguments = FuzzSupport::Split(text, '\n');
  arguments.insert(arguments.begin(), "host");
  // What a process receives: each argument ends at its first NUL.
  for (std::string& argument : arguments) argument = std::string(argument.c_str());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int const argc = static_cast<int>(arguments.size());

  SmartPointer<ApplicationStartupInfo> options;
  if (RefusedAsTooDeep([&] {
        options.Attach(OptionsLoader<ApplicationStartupInfo>::Load(argc, argv.data(), 0, nullptr));
      }))
    return;
  Require(options->GetMain() != nullptr);
  SmartPointer<IEnumeration<char const*>> names;
  names.Attach(options->GetOptionNames());
  for (int i = 0; i < names->GetCount(); ++i) {
    Require(options->IsSet(names->GetItem(i)));
    SmartPointer<IVariant> value;
    value.Attach(options->GetOption(names->GetItem(i)));
    Require(value != nullptr);
    Print(value);
  }

  SmartPointer<Registry> registry;
  registry.Attach(new Registry());
  OptionsSerializer<ApplicationStartupInfo>::Serialize(registry, options);
  OptionsSerializer<ApplicationStartupInfo>().Serialize(registry, argc, argv.data());
  RegistryKeyWrapper const commandLine = RegistryKeyWrapper::Adopt(registry->Open(CommandLineKeyPath, false));
  Require(commandLine && commandLine.GetSubKeyValue<int>("Raw") == argc);
  for (int i = 0; i < argc; ++i)
    Require(commandLine.GetSubKeyValue<std::string>(std::to_string(i).c_str()) ==
            arguments[static_cast<size_t>(i)]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  std::string const text = FuzzSupport::Text(data, size);
  CheckLiteral(text);
  CheckCommandLine(text);
  return 0;
}
