/*
 * Loads protocol packages into a registry and checks that ProtocolReflection reads from them the
 * codes, argument indexes, defaults and enumeration values that compiled code relies on. Packages
 * holds the expected values, and each of its rows runs through the parameterized tests with a
 * registry and a reflection of its own. A separate test loads three packages into one registry,
 * because it looks up names from several protocols. A change to a message or to an argument order
 * in a package has to be matched in the tables here.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/runtime/protocolreflection.h"
#include "testing/registryfixture.h"

#include "Corvantis.Framework.Kernel.Console.h"
#include "Corvantis.Framework.Kernel.System.Io.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::LoadProtocolPackage;

// The name goes without its protocol, which the tests put in front. The code is the full one,
// protocol part included: 0x50003 is message 3 of the protocol with code 0x50000.
struct MessageCode {
  char const* name;
  unsigned int code;
};

// The index is the argument's position in generation 1 of the message, the generation the tests
// ask for.
struct Argument {
  char const* message;
  char const* name;
  int index;
};

// The unit selects the package to load and its image record, while the protocol names the registry
// key and prefixes the message names. The messages must be complete, because they are compared as
// a set. The arguments may be a selection, because only the listed ones are looked up.
struct Package {
  char const* unit;
  char const* protocol;
  unsigned int protocolCode;
  std::vector<MessageCode> messages;
  std::vector<Argument> arguments;
};

// Found by GoogleTest through argument-dependent lookup, so a failure shows the unit and not the
// raw bytes of the row.
void PrintTo(Package const& package, std::ostream* out) {
  *out << package.unit;
}

// The codes and the argument indexes that the kernel, the module bases and the modules
// compile; the packages must describe exactly these.
std::vector<Package> const& Packages() {
  // Built on the first call and kept for the whole run. The first two packages have their codes
  // written as numbers, the other two take them from the compiled headers, so there a changed
  // header alone is enough to make the comparison fail. The protocol code of Kernel is 0, which is
  // why its messages are plainly 1 to 22. Within each message the indexes rise with the
  // alphabetical order of the argument names, as in CreateObserver with Mode 0, Observed 1 and
  // Observer 2. An index that is left out, such as 1 in CreateInstanceAnswer, is not checked.
  static std::vector<Package> const packages = {
      {"Corvantis.Waymark.Kernel",
       "Kernel",
       0,
       {{"TimeOut", 1},
        {"ModuleFailedOnEvent", 2},
        {"Start", 3},
        {"Stop", 4},
        {"StateChanged", 5},
        {"StateAttributeChanged", 6},
        {"UnexpectedBehaviour", 7},
        {"InterceptedMessage", 8},
        {"OverHearedMessage", 9},
        {"CommonError", 10},
        {"Success", 11},
        {"GetModulePlatform", 12},
        {"GetModulePlatformAnswer", 13},
        {"CreateInstanceIntercepted", 14},
        {"CreateInstanceAllowed", 15},
        {"GenerationNotSupported", 16},
        {"MatchError", 17},
        {"HandlerError", 18},
        {"Shift", 19},
        {"ResetWait", 20},
        {"Activate", 21},
        {"ActivateAnswer", 22}},
       {{"ModuleFailedOnEvent", "EventKind", 0},
        {"ModuleFailedOnEvent", "ExceptionKind", 1},
        {"ModuleFailedOnEvent", "ExceptionMessage", 2},
        {"StateChanged", "Event", 0},
        {"StateChanged", "MachineName", 1},
        {"StateChanged", "NewState", 2},
        {"StateChanged", "OldState", 3},
        {"UnexpectedBehaviour", "Event", 0},
        {"UnexpectedBehaviour", "MachineName", 1},
        {"UnexpectedBehaviour", "Message", 2},
        {"UnexpectedBehaviour", "NewState", 3},
        {"UnexpectedBehaviour", "OldState", 4},
        {"InterceptedMessage", "Message", 0},
        {"OverHearedMessage", "Message", 0},
        {"CreateInstanceIntercepted", "Interceptor", 0},
        {"CreateInstanceIntercepted", "ModuleGeneration", 1},
        {"CreateInstanceIntercepted", "ModuleId", 2},
        {"CreateInstanceIntercepted", "ModuleType", 3},
        {"CreateInstanceAllowed", "ModuleGeneration", 0},
        {"CreateInstanceAllowed", "ModuleId", 1},
        {"CreateInstanceAllowed", "ModuleType", 2},
        {"GenerationNotSupported", "EventKind", 0},
        {"GenerationNotSupported", "MessageGeneration", 1},
        {"HandlerError", "Code", 0},
        {"HandlerError", "Text", 1},
        {"Activate", "Properties", 0},
        {"ActivateAnswer", "Message", 0},
        {"ActivateAnswer", "Result", 1}}},
      {"Corvantis.Waymark.Kernel.Host",
       "Kernel.Host",
       0x50000,
       {{"GetCommandLineOptions", 0x50001},
        {"QueryRegistryKey", 0x50003},
        {"QueryRegistryKeyAnswer", 0x50004},
        {"CommandLineOptionsCount", 0x50005},
        {"CommandLineOption", 0x50006},
        {"QuerySubKeysCount", 0x50007},
        {"QuerySubKeysCountAnswer", 0x50008},
        {"SetHostProcessExitCode", 0x50009},
        {"GetCommandLineOption", 0x5000A},
        {"GetCommandLineOptionAnswer", 0x5000B},
        {"CreateInstance", 0x5000C},
        {"CloseHost", 0x5000D},
        {"Fail", 0x5000E},
        {"CreateLogicBus", 0x5000F},
        {"CreateLogicBusAnswer", 0x50010},
        {"CreateInterceptor", 0x50011},
        {"CreateObserver", 0x50012},
        {"CreateInstanceAnswer", 0x50013},
        {"CreateInterceptorAnswer", 0x50014},
        {"CreateObserverAnswer", 0x50015},
        {"IsValidAddress", 0x50016},
        {"IsValidAddressAnswer", 0x50017},
        {"IsProtocolSupported", 0x50018},
        {"IsProtocolSupportedAnswer", 0x50019}},
       {{"SetHostProcessExitCode", "ExitCode", 0},
        {"GetCommandLineOption", "Option", 0},
        {"GetCommandLineOptionAnswer", "IsOptionSet", 0},
        {"GetCommandLineOptionAnswer", "OptionValue", 2},
        {"CreateInstance", "Generation", 0},
        {"CreateInstance", "ModuleId", 1},
        {"CreateInstance", "ModuleType", 2},
        {"CreateLogicBus", "Master", 0},
        {"CreateLogicBusAnswer", "LogicBusId", 0},
        {"CreateObserver", "Mode", 0},
        {"CreateObserver", "Observed", 1},
        {"CreateObserver", "Observer", 2},
        {"CreateInstanceAnswer", "IsCreated", 0},
        {"CreateInstanceAnswer", "ModuleId", 2},
        {"CreateInstanceAnswer", "ModuleType", 3}}},
      // The codes as the compiled protocol header has them.
      {"Corvantis.Waymark.Kernel.Console",
       "Kernel.Console",
       Console::Protocol::G1::DefaultId,
       {{"Clear", Console::Protocol::G1::Codes::Clear},
        {"Write", Console::Protocol::G1::Codes::Write},
        {"WriteLine", Console::Protocol::G1::Codes::WriteLine},
        {"NewLine", Console::Protocol::G1::Codes::NewLine},
        {"WriteHeader", Console::Protocol::G1::Codes::WriteHeader},
        {"WriteStatus", Console::Protocol::G1::Codes::WriteStatus},
        {"CreateProgressBar", Console::Protocol::G1::Codes::CreateProgressBar},
        {"MoveProgress", Console::Protocol::G1::Codes::MoveProgress},
        {"SetProgress", Console::Protocol::G1::Codes::SetProgress},
        {"WriteAction", Console::Protocol::G1::Codes::WriteAction},
        {"WriteActionResult", Console::Protocol::G1::Codes::WriteActionResult},
        {"Error", Console::Protocol::G1::Codes::Error},
        {"GetLine", Console::Protocol::G1::Codes::GetLine},
        {"GetLineAnswer", Console::Protocol::G1::Codes::GetLineAnswer}},
       {{"Write", "Message", 0},
        {"WriteLine", "Message", 0},
        {"WriteHeader", "Color", 0},
        {"WriteHeader", "Message", 1},
        {"WriteHeader", "ShowTimeStamp", 2},
        {"WriteHeader", "Tag", 3},
        {"WriteStatus", "Color", 0},
        {"WriteStatus", "Message", 1},
        {"CreateProgressBar", "IsValueAbsolute", 0},
        {"CreateProgressBar", "MaxValue", 1},
        {"CreateProgressBar", "ShowValue", 2},
        {"SetProgress", "Value", 0},
        {"WriteAction", "Message", 0},
        {"WriteActionResult", "Result", 0},
        {"Error", "Result", 0},
        {"GetLineAnswer", "Data", 0}}},
      // The codes as the compiled protocol header has them.
      {"Corvantis.Waymark.Kernel.System.Io",
       "Kernel.System.Io",
       System::Io::Protocol::G1::DefaultId,
       {{"OpenTextFileForWrite", System::Io::Protocol::G1::Codes::OpenTextFileForWrite},
        {"IncreaseIndentation", System::Io::Protocol::G1::Codes::IncreaseIndentation},
        {"DecreaseIndentation", System::Io::Protocol::G1::Codes::DecreaseIndentation},
        {"Write", System::Io::Protocol::G1::Codes::Write},
        {"NewLine", System::Io::Protocol::G1::Codes::NewLine},
        {"WriteLine", System::Io::Protocol::G1::Codes::WriteLine},
        {"CloseFile", System::Io::Protocol::G1::Codes::CloseFile},
        {"FileNotOpened", System::Io::Protocol::G1::Codes::FileNotOpened},
        {"FileOpened", System::Io::Protocol::G1::Codes::FileOpened},
        {"GetTextFileContent", System::Io::Protocol::G1::Codes::GetTextFileContent},
        {"GetTextFileContentAnswer", System::Io::Protocol::G1::Codes::GetTextFileContentAnswer},
        {"Error", System::Io::Protocol::G1::Codes::Error},
        {"FileClosed", System::Io::Protocol::G1::Codes::FileClosed},
        {"OpenTextFileForRead", System::Io::Protocol::G1::Codes::OpenTextFileForRead},
        {"ReadLine", System::Io::Protocol::G1::Codes::ReadLine},
        {"ReadLineAnswer", System::Io::Protocol::G1::Codes::ReadLineAnswer},
        {"Read", System::Io::Protocol::G1::Codes::Read},
        {"ReadAnswer", System::Io::Protocol::G1::Codes::ReadAnswer},
        {"EndOfFile", System::Io::Protocol::G1::Codes::EndOfFile},
        {"SetTextFileContent", System::Io::Protocol::G1::Codes::SetTextFileContent},
        {"SetTextFileContentAnswer", System::Io::Protocol::G1::Codes::SetTextFileContentAnswer},
        {"GetFileContent", System::Io::Protocol::G1::Codes::GetFileContent},
        {"GetFileContentAnswer", System::Io::Protocol::G1::Codes::GetFileContentAnswer},
        {"SetFileContent", System::Io::Protocol::G1::Codes::SetFileContent},
        {"SetFileContentAnswer", System::Io::Protocol::G1::Codes::SetFileContentAnswer}},
       {{"OpenTextFileForWrite", "Mode", 0},
        {"OpenTextFileForWrite", "Path", 1},
        {"IncreaseIndentation", "Value", 0},
        {"DecreaseIndentation", "Value", 0},
        {"Write", "Value", 0},
        {"WriteLine", "Value", 0},
        {"GetTextFileContent", "Path", 0},
        {"GetTextFileContentAnswer", "Data", 0},
        {"Error", "Code", 0},
        {"OpenTextFileForRead", "Path", 0},
        {"ReadLineAnswer", "Line", 0},
        {"ReadAnswer", "Value", 0},
        {"SetTextFileContent", "Content", 0},
        {"SetTextFileContent", "Name", 1},
        {"GetFileContent", "Path", 0},
        {"GetFileContentAnswer", "Data", 0},
        {"SetFileContent", "Data", 0},
        {"SetFileContent", "Path", 1}}},
  };
  return packages;
}

// Gives each test a fresh registry holding the package of its row, so that a lookup cannot be
// answered by the package of another row.
class ProtocolPackageTest : public ::testing::TestWithParam<Package> {
 protected:
  void SetUp() override {
    // The package has to be in the registry before the tests query the reflection, which answers
    // from the registry handed to Load.
    registry = LoadProtocolPackage(GetParam().unit);
    reflection.Attach(new ProtocolReflection());
    reflection->Load(registry);
  }

  // Attach takes over the reference that the query returns. The result is empty for a message that
  // has no descriptor, so callers assert it before use.
  SmartPointer<IMessageInfo> Descriptor(std::string const& name) {
    SmartPointer<IMessageInfo> info;
    info.Attach(reflection->QueryMessageDescriptor(name.c_str()));
    return info;
  }

  SmartPointer<IRegistry> registry;
  SmartPointer<ProtocolReflection> reflection;
};

TEST_P(ProtocolPackageTest, ImageRecordServesGenerationOne) {
  SmartPointer<IVariant> generations;
  // The literal holds a single backslash, so for the first row the key asked for is
  // Corvantis\Images/Corvantis.Waymark.Kernel/Generations.
  generations.Attach(
      reflection->QueryKey((std::string("Corvantis\\Images/") + GetParam().unit + "/Generations").c_str()));
  // Fatal, because a missing record would leave nothing to convert on the next line.
  ASSERT_TRUE(generations);
  // Only membership is tested: a package that serves further generations besides 1 passes too.
  EXPECT_EQ(Variant::ConvertTo<std::set<int>>(generations).count(1), 1u);
}

// Compares in both directions. The first loop walks the messages in the registry and checks that
// each can be resolved; the second walks the table and checks the exact codes. The two sets of
// names are compared at the end.
TEST_P(ProtocolPackageTest, EveryDeclaredMessageHasItsOwnCodeAndGenerationOne) {
  Package const& package = GetParam();
  EXPECT_EQ(reflection->QueryProtocolCode(package.protocol), package.protocolCode);
  SmartPointer<IRegistryKey> messagesKey;
  // Opened through the reflection and not through the registry, so the path is resolved the same
  // way as for the queries below.
  messagesKey.Attach(
      reflection->OpenKey((std::string("Kernel/Protocols/") + package.protocol + "/Messages").c_str()));
  ASSERT_TRUE(messagesKey);
  std::set<std::string> declared;
  for (RegistryKeyWrapper const& message : RegistryKeyWrapper(messagesKey)) {
    // The registry key has the short name, while the queries take the full one, such as
    // Kernel.Console.Write.
    std::string const name = std::string(package.protocol) + "." + message.Get()->GetName();
    declared.insert(message.Get()->GetName());
    unsigned int const code = reflection->QueryMessageCode(name.c_str());
    // For an unknown message of a known protocol the query returns the bare protocol code. Getting
    // that code here would mean that the message was not found, although its key exists.
    EXPECT_NE(code, package.protocolCode) << name;
    // The other answer that means "not found", so it is ruled out separately.
    EXPECT_NE(code, UnknownMessageCode) << name;
    // The way back from code to name also proves that codes are unique: if two messages shared one
    // code, it could give back the name of only one of them, and the other would fail here.
    EXPECT_EQ(reflection->QueryMessageName(code), name);
    SmartPointer<IMessageInfo> info = Descriptor(name);
    // Fatal, since the descriptor is used in the next two checks. The streamed name tells which
    // message stopped the loop.
    ASSERT_TRUE(info) << name;
    EXPECT_EQ(info->GetKind(), code) << name;
    EXPECT_TRUE(info->HasGeneration(1)) << name;
  }
  std::set<std::string> expected;
  for (MessageCode const& message : package.messages) {
    expected.insert(message.name);
    // A name that the package lacks does not stop the loop. It shows up as a wrong code, so one
    // run reports all the differences.
    EXPECT_EQ(reflection->QueryMessageCode((std::string(package.protocol) + "." + message.name).c_str()),
              message.code)
        << message.name;
  }
  // Catches what neither loop sees: a message that the package declares with a valid code but the
  // table does not list.
  EXPECT_EQ(declared, expected);
}

// Goes from the table to the package only. An argument that the package has and the table lacks is
// not reported by itself, but it does fail the test if it shifts the index of a listed one.
TEST_P(ProtocolPackageTest, ArgumentsHaveTheIndexesModulesCompile) {
  Package const& package = GetParam();
  for (Argument const& argument : package.arguments) {
    SmartPointer<IMessageInfo> info = Descriptor(std::string(package.protocol) + "." + argument.message);
    ASSERT_TRUE(info) << argument.message;
    // Tested before the index, so that a missing argument is reported as missing and not as a
    // wrong number. Being fatal, it also ends the test for this package, and later rows are not
    // looked at.
    ASSERT_NE(info->PeekArgument(1, argument.name), nullptr) << argument.message << "." << argument.name;
    EXPECT_EQ(info->QueryArgumentIndex(1, argument.name), argument.index)
        << argument.message << "." << argument.name;
  }
}

// Test names may hold only letters, digits and underscores, so the dots are replaced:
// Kernel.System.Io becomes Kernel_System_Io. The names must also stay unique, which they do as
// long as no two rows share a protocol.
INSTANTIATE_TEST_SUITE_P(Waymark, ProtocolPackageTest, ::testing::ValuesIn(Packages()), [](auto const& info) {
  std::string name = info.param.protocol;
  for (char& c : name)
    if (c == '.') c = '_';
  return name;
});

// The defaults that generated classes fill in, and the enumerations behind typed arguments.
TEST(ProtocolPackageDefaultsTest, DefaultsAndEnumerationsResolve) {
  // The first call creates the registry and the next two add their packages to it. Their return
  // values can be dropped, since this pointer already refers to the registry they fill.
  SmartPointer<IRegistry> registry = LoadProtocolPackage("Corvantis.Waymark.Kernel");
  LoadProtocolPackage("Corvantis.Waymark.Kernel.Host", registry);
  LoadProtocolPackage("Corvantis.Waymark.Kernel.Console", registry);
  SmartPointer<ProtocolReflection> reflection;
  reflection.Attach(new ProtocolReflection());
  reflection->Load(registry);

  // A null defaultText means that only the type of the argument is checked. Defaults are written
  // as text so that numbers and booleans fit in one table.
  struct Case {
    char const* message;
    char const* argument;
    VariantType type;
    char const* defaultText;
  } const cases[] = {
      {"Kernel.Host.SetHostProcessExitCode", "ExitCode", VariantType::Int32, "0"},
      {"Kernel.Host.CreateInstance", "Generation", VariantType::Int32, "1"},
      {"Kernel.Host.CreateInstance", "ModuleId", VariantType::Empty, ""},
      {"Kernel.Host.CreateObserver", "Mode", VariantType::Int32, "1"},
      {"Kernel.HandlerError", "Code", VariantType::Int32, nullptr},
      // What the console's generated classes preset, through the enumerations they name.
      {"Kernel.Console.WriteHeader", "Color", VariantType::Int32, "7"},
      {"Kernel.Console.WriteHeader", "ShowTimeStamp", VariantType::Boolean, "False"},
      {"Kernel.Console.WriteStatus", "Color", VariantType::Int32, "15"},
      {"Kernel.Console.CreateProgressBar", "IsValueAbsolute", VariantType::Boolean, "False"},
      {"Kernel.Console.CreateProgressBar", "ShowValue", VariantType::Boolean, "True"},
      {"Kernel.Console.WriteActionResult", "Result", VariantType::Int32, "0"},
      {"Kernel.Console.Error", "Result", VariantType::Int32, nullptr},
  };
  for (Case const& c : cases) {
    SmartPointer<IMessageInfo> info;
    info.Attach(reflection->QueryMessageDescriptor(c.message));
    ASSERT_TRUE(info) << c.message;
    // Not attached to a smart pointer, so the argument is only borrowed from the descriptor. The
    // descriptor stays in scope until the end of the loop body for that reason.
    IArgumentInfo* argument = info->PeekArgument(1, c.argument);
    ASSERT_NE(argument, nullptr) << c.message << "." << c.argument;
    EXPECT_EQ(argument->GetType(), c.type) << c.argument;
    // Skips rows without an expected default, such as the Code of Kernel.HandlerError. Comparing a
    // string with a null pointer would be undefined behaviour.
    if (!c.defaultText) continue;
    SmartPointer<IVariant> value;
    value.Attach(argument->GetDefaultValue());
    // Both sides are compared as text: an Int32 default of 7 has to read "7", and a Boolean one
    // "True" or "False" with the capital letter.
    EXPECT_EQ(Variant::ConvertTo<std::string>(value), c.defaultText) << c.argument;
  }

  // The handler error codes the engine reports, by name.
  struct Item {
    // The names have the form enumeration, dot, item, without a protocol in front. Numbers that
    // are not listed, such as 4 to 7 of HandlerErrors, are not checked.
    char const* text;
    int value;
  } const items[] = {{"HandlerErrors.MessageNotDescribed", 1},
                     {"HandlerErrors.BadGeneration", 2},
                     {"HandlerErrors.UnknownArgument", 3},
                     {"HandlerErrors.VariableNotSet", 8},
                     {"HandlerErrors.FlagMissingInIsSet", 9},
                     {"HandlerErrors.FlagMissingInIsNotSet", 10},
                     {"HandlerErrors.ArgumentNotReadable", 11},
                     {"HandlerErrors.BadRegularExpression", 13},
                     {"HandlerErrors.ArgumentTypeMismatch", 14},
                     {"HandlerErrors.TargetNotFound", 15},
                     {"HandlerErrors.NothingToSet", 16},
                     {"HandlerErrors.NegativePause", 17},
                     {"ObserverKind.Output", 0},
                     {"ObserverKind.Input", 1},
                     {"ObserverKind.InputOutput", 2}};
  for (Item const& item : items) {
    // No item has the value -1, so a lookup that leaves the variable untouched cannot pass by
    // chance. Starting from 0 would hide that for ObserverKind.Output.
    int value = -1;
    // The 1 is the generation of the enumeration. The check is not fatal, so one unknown name does
    // not hide the results for the rest.
    EXPECT_TRUE(reflection->QueryEnumValueCode(item.text, 1, value)) << item.text;
    EXPECT_EQ(value, item.value) << item.text;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
