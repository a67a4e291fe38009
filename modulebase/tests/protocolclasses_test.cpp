// The protocol classes as every module compiles them: message classes built and read back
// through their receiving form, the defaults of the sending form, the client and server
// classes over a recording endpoint, and the enumeration helpers.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Corvantis.Framework.Kernel.Console.h"
#include "Corvantis.Framework.Kernel.Host.h"
#include "Corvantis.Framework.Kernel.System.Io.h"
#include "Corvantis.Framework.Kernel.Tester.h"
#include "Corvantis.Framework.Kernel.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

namespace KernelG1 = Protocol::G1;
namespace HostG1 = Host::Protocol::G1;
namespace ConsoleG1 = Console::Protocol::G1;
namespace IoG1 = System::Io::Protocol::G1;
namespace TesterG1 = Tester::Protocol::G1;
namespace TesterG2 = Tester::Protocol::G2;

using Testing::RefCount;

// Looks at the slot itself rather than through a typed getter, which can't tell an Empty slot from
// an empty string: both read as "". GetArgument hands over a reference, which Attach adopts and
// the smart pointer releases on return.
VariantType TypeAt(IMessage* message, unsigned int index) {
  SmartPointer<IVariant> value;
  value.Attach(message->GetArgument(index));
  return value->GetType();
}

// What an endpoint was asked to send.
struct Sent {
  std::string target;
  unsigned int code = 0;
  int generation = 0;
  int priority = 0;
  SmartPointer<IMessage> message;  // null for an event
};

// Stands in for the bus under the client and server classes. Calls without arguments arrive
// through SendEvent and the others through SendMessage; both append to one log, so the order of
// mixed calls can be checked by index.
class RecordingEndPoint : public IProtocolEndPoint {
 public:
  int SendMessage(char const* target, IMessage* message) override {
    Sent sent;
    sent.target = target;
    sent.code = message->GetKind();
    sent.generation = message->GetGeneration();
    sent.priority = message->GetPriority();
    // The assignment takes a reference of the log's own, which keeps the message alive after the
    // sending class has released its one. When the local entry is gone, the copy in the log holds
    // the only reference.
    sent.message = message;
    log.push_back(sent);
    return 1;
  }
  int SendEvent(char const* target, unsigned int code, int generation, int priority) override {
    // The empty braces leave the message null, which is how the tests tell an event from a
    // message.
    log.push_back({target, code, generation, priority, {}});
    return 1;
  }

  std::vector<Sent> log;
};

// The default id is the module id shifted left by 16 bits: 5 gives 0x50000, and 0 for Kernel stays
// 0. Both Tester generations share module id 2 and default id 0x20000, so only the generation
// number tells them apart.
TEST(ProtocolClasses, ConstantsOfEveryProtocolAndGeneration) {
  struct Case {
    char const* name;
    int moduleId, defaultId, generation;
    int expectedModuleId, expectedDefaultId, expectedGeneration;
  } const cases[] = {
      {"Kernel", KernelG1::ModuleId, KernelG1::DefaultId, KernelG1::ProtocolGeneration, 0, 0, 1},
      {"Kernel.Host", HostG1::ModuleId, HostG1::DefaultId, HostG1::ProtocolGeneration, 5, 0x50000, 1},
      {"Kernel.Console", ConsoleG1::ModuleId, ConsoleG1::DefaultId, ConsoleG1::ProtocolGeneration, 3, 0x30000,
       1},
      {"Kernel.System.Io", IoG1::ModuleId, IoG1::DefaultId, IoG1::ProtocolGeneration, 4, 0x40000, 1},
      {"Kernel.Tester G1", TesterG1::ModuleId, TesterG1::DefaultId, TesterG1::ProtocolGeneration, 2, 0x20000,
       1},
      {"Kernel.Tester G2", TesterG2::ModuleId, TesterG2::DefaultId, TesterG2::ProtocolGeneration, 2, 0x20000,
       2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.moduleId, c.expectedModuleId);
    EXPECT_EQ(c.defaultId, c.expectedDefaultId);
    EXPECT_EQ(c.generation, c.expectedGeneration);
  }
}

// Each code is the protocol's default id with the message number in the low bits: 0x50000 and 0xD
// give CloseHost as 0x5000D. Kernel has id 0, so its codes are the bare message numbers. These
// numbers are what sender and receiver have in common, so a changed value breaks modules compiled
// with the old one.
TEST(ProtocolClasses, CodesAreProtocolShiftedOrMessageNumber) {
  struct Case {
    int code;
    int expected;
  } const cases[] = {
      {KernelG1::Codes::ModuleFailedOnEvent, 0x2},
      {KernelG1::Codes::StateChanged, 0x5},
      {KernelG1::Codes::UnexpectedBehaviour, 0x7},
      {KernelG1::Codes::OverHearedMessage, 0x9},
      {KernelG1::Codes::CreateInstanceIntercepted, 0xE},
      {KernelG1::Codes::CreateInstanceAllowed, 0xF},
      {KernelG1::Codes::Activate, 0x15},
      {KernelG1::Codes::ActivateAnswer, 0x16},
      {HostG1::Codes::GetCommandLineOptions, 0x50001},
      {HostG1::Codes::QueryRegistryKey, 0x50003},
      {HostG1::Codes::SetHostProcessExitCode, 0x50009},
      {HostG1::Codes::CloseHost, 0x5000D},
      {HostG1::Codes::CreateInstanceAnswer, 0x50013},
      {HostG1::Codes::IsProtocolSupportedAnswer, 0x50019},
      {ConsoleG1::Codes::WriteLine, 0x30003},
      {ConsoleG1::Codes::NewLine, 0x30004},
      {ConsoleG1::Codes::WriteHeader, 0x30005},
      {ConsoleG1::Codes::MoveProgress, 0x30008},
      {IoG1::Codes::GetTextFileContent, 0x4000A},
      {IoG1::Codes::GetTextFileContentAnswer, 0x4000B},
      {IoG1::Codes::Error, 0x4000C},
      {TesterG1::Codes::Fail, 0x20005},
      {TesterG1::Codes::ReceiveAsync, 0x20013},
      {TesterG1::Codes::InterceptorInstalled, 0x20018},
      {TesterG2::Codes::ChangeFilter, 0x20019},
  };
  // The hex text is added because EXPECT_EQ prints the two integers in decimal, which hides the
  // protocol part.
  for (Case const& c : cases) EXPECT_EQ(c.code, c.expected) << std::hex << c.expected;
}

// Each case builds a message through its sending class and reads it back through the
// receiving class of the same message, as the receiver of the message does.
struct RoundTrip {
  char const* name;
  // A std::function rather than a function pointer, since the UnexpectedBehaviour case captures
  // the refused message in its lambdas.
  std::function<SmartPointer<IMessage>()> build;
  unsigned int code;
  int generation;
  // Counts the slots of the message, not the arguments that were set: CreateInstanceAnswer sets
  // three and has four, InterceptorFailed sets one and has two.
  unsigned int count;
  std::function<void(IMessage*)> check;
};

template <class M>
SmartPointer<IMessage> Built(M const& message) {
  // The sending object in the build lambda holds a reference that it gives up when the lambda
  // returns. The smart pointer made here adds a second one first, so the message survives and
  // reaches the loop with a count of 1.
  return SmartPointer<IMessage>(static_cast<IMessage*>(message));
}

TEST(ProtocolClasses, MessagesReadBackThroughTheirReceivingForm) {
  // Created outside the table so that the build and the check lambda of one case hold the same
  // object and can compare its address.
  SmartPointer<IMessage> refused;
  refused.Attach(new Message(0x30003, 1));
  RoundTrip const cases[] = {
      {"ModuleFailedOnEvent",
       [] {
         KernelG1::ModuleFailedOnEvent m;
         m.SetEventKind(0x30007);
         m.SetExceptionKind("KernelException");
         m.SetExceptionMessage("Ключ x не найден");
         return Built(m);
       },
       0x2, 1, 3,
       [](IMessage* message) {
         KernelG1::ModuleFailedOnEvent m(message);
         EXPECT_EQ(m.GetEventKind(), 0x30007);
         EXPECT_EQ(m.GetExceptionKind(), "KernelException");
         EXPECT_EQ(m.GetExceptionMessage(), "Ключ x не найден");
       }},
      {"StateChanged",
       [] {
         KernelG1::StateChanged m;
         m.SetEvent(0x30005);
         m.SetMachineName("Machine");
         m.SetNewState("Run");
         m.SetOldState("Idle");
         return Built(m);
       },
       0x5, 1, 4,
       [](IMessage* message) {
         KernelG1::StateChanged m(message);
         EXPECT_EQ(m.GetEvent(), 0x30005);
         EXPECT_EQ(m.GetMachineName(), "Machine");
         EXPECT_EQ(m.GetNewState(), "Run");
         EXPECT_EQ(m.GetOldState(), "Idle");
       }},
      {"UnexpectedBehaviour carries the refused message itself",
       [refused] {
         KernelG1::UnexpectedBehaviour m;
         m.SetEvent(3);
         m.SetMachineName("M");
         m.SetMessage(refused);
         m.SetNewState("B");
         m.SetOldState("A");
         return Built(m);
       },
       0x7, 1, 5,
       [refused](IMessage* message) {
         KernelG1::UnexpectedBehaviour m(message);
         SmartPointer<IMessage> carried;
         // GetMessage hands over a reference, so the result is attached and not merely compared.
         // The comparison is of pointers: an equal copy of the message would fail it.
         carried.Attach(m.GetMessage());
         EXPECT_EQ(static_cast<IMessage*>(carried), static_cast<IMessage*>(refused));
         EXPECT_EQ(m.GetMachineName(), "M");
         EXPECT_EQ(m.GetNewState(), "B");
         EXPECT_EQ(m.GetOldState(), "A");
       }},
      {"CreateInstanceIntercepted",
       [] {
         KernelG1::CreateInstanceIntercepted m;
         m.SetInterceptor("icpt");
         m.SetModuleGeneration(2);
         m.SetModuleId("7");
         m.SetModuleType("T");
         return Built(m);
       },
       0xE, 1, 4,
       [](IMessage* message) {
         KernelG1::CreateInstanceIntercepted m(message);
         EXPECT_EQ(m.GetInterceptor(), "icpt");
         EXPECT_EQ(m.GetModuleGeneration(), 2);
         EXPECT_EQ(m.GetModuleId(), "7");
         EXPECT_EQ(m.GetModuleType(), "T");
       }},
      {"CreateInstanceAllowed",
       [] {
         KernelG1::CreateInstanceAllowed m;
         m.SetModuleGeneration(1);
         m.SetModuleId("8");
         m.SetModuleType("U");
         return Built(m);
       },
       0xF, 1, 3,
       [](IMessage* message) {
         KernelG1::CreateInstanceAllowed m(message);
         EXPECT_EQ(m.GetModuleGeneration(), 1);
         EXPECT_EQ(m.GetModuleId(), "8");
         EXPECT_EQ(m.GetModuleType(), "U");
       }},
      {"Activate carries its property list",
       [] {
         // The property list is flat, with the name at index 0 and its value at index 1, so one
         // property gives a count of 2.
         VariantVector properties;
         SmartPointer<IVariant> name;
         name.Attach(new Variant("Port"));
         SmartPointer<IVariant> value;
         value.Attach(new Variant(8080));
         properties.push_back(name);
         properties.push_back(value);
         KernelG1::Activate m;
         m.SetProperties(properties);
         return Built(m);
       },
       0x15, 1, 1,
       [](IMessage* message) {
         VariantVector properties = KernelG1::Activate(message).GetProperties();
         // A fatal failure here returns only from the check lambda; the loop goes on with the next
         // case. It guards the GetItem(1) below against a list that is too short.
         ASSERT_EQ(properties.GetCount(), 2);
         SmartPointer<IVariant> second;
         second.Attach(properties.GetItem(1));
         EXPECT_EQ(Variant::ConvertTo<int>(second), 8080);
       }},
      {"ActivateAnswer",
       [] {
         KernelG1::ActivateAnswer m;
         m.SetMessage("готово");
         m.SetResult(true);
         return Built(m);
       },
       0x16, 1, 2,
       [](IMessage* message) {
         KernelG1::ActivateAnswer m(message);
         EXPECT_EQ(m.GetMessage(), "готово");
         EXPECT_TRUE(m.GetResult());
       }},
      {"HandlerError carries its code as Int32",
       [] {
         KernelG1::HandlerError m;
         m.SetCode(KernelG1::HandlerErrors::VariableNotSet);
         m.SetText("t");
         return Built(m);
       },
       0x12, 1, 2,
       [](IMessage* message) {
         KernelG1::HandlerError m(message);
         // The enumeration travels as a plain Int32, so the slot type is checked before the getter
         // turns the number back into an enumerator.
         EXPECT_EQ(TypeAt(message, 0), VariantType::Int32);
         EXPECT_EQ(m.GetCode(), KernelG1::HandlerErrors::VariableNotSet);
         EXPECT_TRUE(m.IsCodeValid());
       }},
      {"CreateInstanceAnswer",
       [] {
         // One of the four arguments is left unset on purpose of the count: the slot exists all
         // the same, and the receiver sees four.
         HostG1::CreateInstanceAnswer m;
         m.SetIsCreated(true);
         m.SetModuleId("12");
         m.SetModuleType("Type");
         return Built(m);
       },
       0x50013, 1, 4,
       [](IMessage* message) {
         HostG1::CreateInstanceAnswer m(message);
         EXPECT_TRUE(m.GetIsCreated());
         EXPECT_EQ(m.GetModuleId(), "12");
         EXPECT_EQ(m.GetModuleType(), "Type");
       }},
      {"CreateObserver",
       [] {
         HostG1::CreateObserver m;
         m.SetMode(HostG1::ObserverKind::InputOutput);
         m.SetObserved("X");
         m.SetObserver("O");
         return Built(m);
       },
       0x50012, 1, 3,
       [](IMessage* message) {
         HostG1::CreateObserver m(message);
         EXPECT_EQ(m.GetMode(), HostG1::ObserverKind::InputOutput);
         EXPECT_EQ(m.GetObserved(), "X");
         EXPECT_EQ(m.GetObserver(), "O");
       }},
      {"GetTextFileContentAnswer",
       [] {
         IoG1::GetTextFileContentAnswer m;
         m.SetData("строка\n");
         return Built(m);
       },
       0x4000B, 1, 1,
       [](IMessage* message) { EXPECT_EQ(IoG1::GetTextFileContentAnswer(message).GetData(), "строка\n"); }},
      {"GetFileContentAnswer from raw bytes",
       [] {
         // The zero byte comes first, so an implementation that stopped at a terminator would lose
         // everything; the length has to be passed. The other two bytes are above 0x7F and would
         // show a sign or text conversion.
         unsigned char const bytes[] = {0x00, 0xE0, 0xFF};
         IoG1::GetFileContentAnswer m;
         m.SetData(bytes, sizeof bytes);
         return Built(m);
       },
       0x40017, 1, 1,
       [](IMessage* message) {
         // The extra parentheses keep the preprocessor from splitting the braced list at its
         // commas into further macro arguments.
         EXPECT_EQ(IoG1::GetFileContentAnswer(message).GetData(), (ByteVector{0x00, 0xE0, 0xFF}));
       }},
      {"Tester Fail",
       [] {
         TesterG1::Fail m;
         m.SetResult(TesterG1::TesterErrors::ReceiveTimedOut);
         return Built(m);
       },
       0x20005, 1, 1,
       [](IMessage* message) {
         TesterG1::Fail m(message);
         // Comparing with the number 9, not with the enumerator, pins the value that is sent; a
         // renumbered enumeration would still equal itself.
         EXPECT_EQ(static_cast<int>(m.GetResult()), 9);
       }},
      {"InterceptorFailed",
       [] {
         TesterG1::InterceptorFailed m;
         m.SetReason(TesterG1::InterceptorErrors::AnswerTimedOut);
         return Built(m);
       },
       0x20014, 1, 2,
       [](IMessage* message) {
         TesterG1::InterceptorFailed m(message);
         // The Message argument was never set, and its empty slot reads as an empty string rather
         // than failing.
         EXPECT_EQ(m.GetMessage(), "");
         EXPECT_EQ(static_cast<int>(m.GetReason()), 4);
       }},
  };
  for (RoundTrip const& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<IMessage> message = c.build();
    // Fatal, because every line below dereferences the message. The reference count is then taken
    // before the check runs, while nothing but this variable should hold the message.
    ASSERT_TRUE(message);
    EXPECT_EQ(RefCount(message), 1) << "the class released its own reference";
    EXPECT_EQ(message->GetKind(), c.code);
    EXPECT_EQ(message->GetGeneration(), c.generation);
    EXPECT_EQ(message->GetArgumentsCount(), c.count);
    EXPECT_EQ(message->GetPriority(), 0);
    c.check(message);
  }
}

TEST(ProtocolClasses, SendingFormSetsTheDescribedDefaultsAndLeavesTheRestEmpty) {
  ConsoleG1::WriteHeader header;
  EXPECT_EQ(header.GetColor(), ConsoleG1::TextColors::Grey);
  EXPECT_FALSE(header.GetShowTimeStamp());
  // Arguments without a default stay Empty instead of receiving a zero or "" of their type. The
  // getter hides this, as GetTag below shows, so the slot type is what tells them apart.
  EXPECT_EQ(TypeAt(header, 1), VariantType::Empty);  // Message
  EXPECT_EQ(TypeAt(header, 3), VariantType::Empty);  // Tag
  EXPECT_EQ(header.GetTag(), "");

  EXPECT_EQ(ConsoleG1::WriteStatus().GetColor(), ConsoleG1::TextColors::White);
  ConsoleG1::CreateProgressBar bar;
  EXPECT_FALSE(bar.GetIsValueAbsolute());
  EXPECT_TRUE(bar.GetShowValue());
  EXPECT_EQ(TypeAt(bar, 1), VariantType::Empty);  // MaxValue
  EXPECT_EQ(ConsoleG1::WriteActionResult().GetResult(), ConsoleG1::ActionResult::Success);

  HostG1::CreateInstance create;
  EXPECT_EQ(create.GetGeneration(), 1);
  // An empty string as a default is not the same as no default: slot 1 holds a String, while slot
  // 2 is Empty.
  EXPECT_EQ(TypeAt(create, 1), VariantType::String);
  EXPECT_EQ(create.GetModuleId(), "");
  EXPECT_EQ(TypeAt(create, 2), VariantType::Empty);
  EXPECT_EQ(HostG1::CreateObserver().GetMode(), HostG1::ObserverKind::Input);
  EXPECT_EQ(HostG1::SetHostProcessExitCode().GetExitCode(), 0);

  // A message without defaults leaves every slot empty.
  KernelG1::StateChanged changed;
  for (unsigned int i = 0; i < 4; ++i) EXPECT_EQ(TypeAt(changed, i), VariantType::Empty) << i;
}

TEST(ProtocolClasses, IndexOutsideTheMessageFails) {
  ConsoleG1::WriteHeader header;
  // WriteHeader has slots 0 to 3, so index 4 is the first one past the end.
  EXPECT_THROW(header.SetArgument_int(4, 1), OutOfRangeException);

  // Receiving classes read by index whatever the message is: a message with fewer slots
  // fails every getter past its end, typed, message and enumeration getters alike.
  SmartPointer<IMessage> shortOne;
  // One slot under a code that belongs to none of the classes used below. GetIsCreated reads slot
  // 0 and succeeds, whereas ActivateAnswer reads its result from slot 1 and fails. The message
  // called bare has no slots, so even the colour in slot 0 is out of reach.
  shortOne.Attach(new Message(0x12345, 1, 1));
  SmartPointer<IMessage> bare;
  bare.Attach(new Message(0x12345, 1));
  std::vector<std::pair<char const*, std::function<void()>>> const getters = {
      {"text", [&] { HostG1::CreateInstanceAnswer(shortOne).GetModuleType(); }},
      {"bool", [&] { KernelG1::ActivateAnswer(shortOne).GetResult(); }},
      {"message", [&] { KernelG1::UnexpectedBehaviour(shortOne).GetMessage(); }},
      {"enumeration", [&] { ConsoleG1::WriteHeader(bare).GetColor(); }},
  };
  for (auto const& [name, get] : getters) {
    SCOPED_TRACE(name);
    // Written out instead of EXPECT_THROW because the text of the exception is compared too.
    try {
      get();
      ADD_FAILURE() << "no exception";
    } catch (std::out_of_range const& e) {
      EXPECT_STREQ(e.what(), "index");
    }
  }
  // Within the slots it reads whatever is there: no check of the code is made.
  EXPECT_EQ(HostG1::CreateInstanceAnswer(shortOne).GetIsCreated(), false);
}

TEST(ProtocolClasses, EmptyClassFailsWithNullReference) {
  // Construction from null succeeds; the failure comes with the first use, whether that is a
  // getter, a setter or the source address.
  HostG1::CreateInstanceAnswer empty(nullptr);
  EXPECT_THROW(empty.GetModuleId(), NullReferenceException);
  EXPECT_THROW(empty.SetModuleId("x"), NullReferenceException);
  EXPECT_THROW(empty.GetSourceId(), NullReferenceException);
}

TEST(ProtocolClasses, WrapperSendsToItsPeerAndReleasesTheMessage) {
  RecordingEndPoint endpoint;
  HostG1::Wrapper host;
  // Binds the peer's address and the endpoint once, so the calls below name no target. The
  // endpoint is passed as a raw pointer and is declared first, which makes it outlive the three
  // wrappers.
  host.SetModuleId("master", &endpoint);
  ConsoleG1::Wrapper console;
  console.SetModuleId("console", &endpoint);
  IoG1::Wrapper io;
  io.SetModuleId("io", &endpoint);

  host.CloseHost();
  host.CreateInstance("Corvantis.Framework.Kernel.Console");
  host.SetHostProcessExitCode(4);
  host.CreateObserver("X", "O");
  console.NewLine();
  console.WriteHeader("Заголовок", "HOST");
  io.GetTextFileContent("/tmp/a.ytx");

  // Fatal, since the checks below index up to log[6].
  ASSERT_EQ(endpoint.log.size(), 7u);
  for (Sent const& sent : endpoint.log) {
    EXPECT_EQ(sent.generation, 1);
    EXPECT_EQ(sent.priority, 0);
    // CloseHost and NewLine have no arguments and were sent as events, so their entries hold no
    // message to count.
    if (sent.message) {
      EXPECT_EQ(RefCount(sent.message), 1) << "the log holds the only reference";
    }
  }
  EXPECT_EQ(endpoint.log[0].target, "master");
  EXPECT_EQ(endpoint.log[0].code, 0x5000Du);
  EXPECT_FALSE(endpoint.log[0].message);

  HostG1::CreateInstance create(endpoint.log[1].message);
  EXPECT_EQ(endpoint.log[1].code, 0x5000Cu);
  EXPECT_EQ(create.GetModuleType(), "Corvantis.Framework.Kernel.Console");
  // The caller gave only the module type. Generation 1 and the empty module id are the defaults of
  // the sending form, and they travel with the message.
  EXPECT_EQ(create.GetGeneration(), 1);
  EXPECT_EQ(create.GetModuleId(), "");

  HostG1::SetHostProcessExitCode exit(endpoint.log[2].message);
  EXPECT_EQ(exit.GetExitCode(), 4);
  // Here GetMessage gives the message as a whole, unlike in UnexpectedBehaviour, where the same
  // name reads the carried message argument.
  EXPECT_EQ(exit.GetMessage()->GetArgumentsCount(), 1u) << "the exit code alone";

  // The call left out the mode, so the receiver must see the default, Input.
  EXPECT_EQ(HostG1::CreateObserver(endpoint.log[3].message).GetMode(), HostG1::ObserverKind::Input);

  EXPECT_EQ(endpoint.log[4].target, "console");
  EXPECT_EQ(endpoint.log[4].code, 0x30004u);
  ConsoleG1::WriteHeader header(endpoint.log[5].message);
  EXPECT_EQ(header.GetMessage(), "Заголовок");
  EXPECT_EQ(header.GetTag(), "HOST");
  EXPECT_EQ(header.GetColor(), ConsoleG1::TextColors::Grey);

  EXPECT_EQ(endpoint.log[6].target, "io");
  EXPECT_EQ(IoG1::GetTextFileContent(endpoint.log[6].message).GetPath(), "/tmp/a.ytx");
}

TEST(ProtocolClasses, ImplementationSendsToATargetAndRaisesToItsOwnAddress) {
  RecordingEndPoint endpoint;
  TesterG1::Implementation tester;
  tester.SetModuleId("5", &endpoint);
  TesterG2::Implementation testerG2;
  // Same address and same endpoint as the first implementation, so the entries of the two differ
  // only in code and generation.
  testerG2.SetModuleId("5", &endpoint);

  tester.RaiseSuccess();
  tester.RaiseFail(TesterG1::TesterErrors::ScriptNotSet);
  tester.SendInterceptorFailed("tester", TesterG1::InterceptorErrors::UnexpectedMessage);
  testerG2.RaiseChangeFilter();

  ASSERT_EQ(endpoint.log.size(), 4u);
  // Raise takes no target and sends to the address given to SetModuleId, here "5"; Send goes to
  // the target of its first parameter, as log[2] shows.
  EXPECT_EQ(endpoint.log[0].target, "5");
  EXPECT_EQ(endpoint.log[0].code, 0x20006u);
  EXPECT_EQ(endpoint.log[0].generation, 1);
  EXPECT_FALSE(endpoint.log[0].message);

  EXPECT_EQ(endpoint.log[1].target, "5");
  EXPECT_EQ(endpoint.log[1].code, 0x20005u);
  EXPECT_EQ(TesterG1::Fail(endpoint.log[1].message).GetResult(), TesterG1::TesterErrors::ScriptNotSet);

  EXPECT_EQ(endpoint.log[2].target, "tester");
  TesterG1::InterceptorFailed failed(endpoint.log[2].message);
  EXPECT_EQ(failed.GetReason(), TesterG1::InterceptorErrors::UnexpectedMessage);
  EXPECT_EQ(failed.GetMessage(), "");

  // An entry of generation 2: the number comes from the implementation class that sends, not from
  // the endpoint or the address.
  EXPECT_EQ(endpoint.log[3].code, 0x20019u);
  EXPECT_EQ(endpoint.log[3].generation, 2);
}

TEST(ProtocolClasses, UnboundWrapperRefusesToSend) {
  HostG1::Wrapper host;
  // Without SetModuleId the endpoint is null. Every send has to check for that and throw, both an
  // event such as CloseHost and a call with arguments such as RaiseFail below.
  EXPECT_EQ(host.GetEndPoint(), nullptr);
  try {
    host.CloseHost();
    ADD_FAILURE() << "no exception";
  } catch (NullReferenceException const& e) {
    EXPECT_STREQ(e.what(), "Обращение по неинициализированному указателю m_RequestDispatcher");
  }
  TesterG1::Implementation tester;
  EXPECT_THROW(tester.RaiseFail(TesterG1::TesterErrors::ScriptNotLoaded), NullReferenceException);
}

// The conversions from Int32 of every enumeration: the valid values convert, the others
// fail with the text naming the enumeration.
TEST(ProtocolClasses, EnumerationConversionsAndValidators) {
  struct Case {
    char const* type;
    // Converts back to int so that enumerations of different types fit into one table.
    std::function<int(int)> convert;
    std::function<bool(int)> valid;
    std::vector<int> good;
    // Where an enumeration has gaps, values inside them are listed too: HandlerErrors accepts 3
    // and 8 but not 4 or 7, and TesterErrors accepts 52 and 55 but not 53 or 54. A check of the
    // lowest and highest value alone would let these through.
    std::vector<int> bad;
  } const cases[] = {
      {"HandlerErrors",
       [](int v) { return static_cast<int>(KernelG1::ConvertToHandlerErrors(v)); },
       KernelG1::IsValidHandlerErrorsValue,
       {1, 3, 8, 11, 13, 17},
       {0, 4, 7, 12, 18, -1}},
      {"ObserverKind",
       [](int v) { return static_cast<int>(HostG1::ConvertToObserverKind(v)); },
       HostG1::IsValidObserverKindValue,
       {0, 1, 2},
       {3, -1}},
      {"TextColors",
       [](int v) { return static_cast<int>(ConsoleG1::ConvertToTextColors(v)); },
       ConsoleG1::IsValidTextColorsValue,
       {1, 7, 15},
       {0, 16, -7}},
      {"ActionResult",
       [](int v) { return static_cast<int>(ConsoleG1::ConvertToActionResult(v)); },
       ConsoleG1::IsValidActionResultValue,
       {0, 2},
       {3, -1}},
      {"ConsoleError",
       [](int v) { return static_cast<int>(ConsoleG1::ConvertToConsoleError(v)); },
       ConsoleG1::IsValidConsoleErrorValue,
       {1, 5},
       {0, 6}},
      {"TextFileOpenMode",
       [](int v) { return static_cast<int>(IoG1::ConvertToTextFileOpenMode(v)); },
       IoG1::IsValidTextFileOpenModeValue,
       {1, 2},
       {0, 3}},
      {"TesterErrors",
       [](int v) { return static_cast<int>(TesterG1::ConvertToTesterErrors(v)); },
       TesterG1::IsValidTesterErrorsValue,
       {2, 5, 7, 52, 55, 60},
       {0, 1, 6, 53, 54, 61}},
      {"InterceptorErrors",
       [](int v) { return static_cast<int>(TesterG1::ConvertToInterceptorErrors(v)); },
       TesterG1::IsValidInterceptorErrorsValue,
       {2, 4, 6},
       {3, 7}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    for (int value : c.good) {
      EXPECT_TRUE(c.valid(value)) << value;
      EXPECT_EQ(c.convert(value), value);
    }
    for (int value : c.bad) {
      // The validator and the conversion must agree on each value: what the first refuses, the
      // second has to throw on.
      EXPECT_FALSE(c.valid(value)) << value;
      try {
        c.convert(value);
        ADD_FAILURE() << "no exception for " << value;
      } catch (KernelException const& e) {
        // The text names both the value and the enumeration, so the type column must be spelled
        // exactly as the conversion spells it.
        EXPECT_EQ(std::string(e.what()), "Невозможно преобразовать числовое значение " +
                                             std::to_string(value) + " к типу " + c.type);
      }
    }
  }
}

TEST(ProtocolClasses, EnumerationGetterOfAnUnknownValueFails) {
  KernelG1::HandlerError report;
  // Writes 12 straight into the slot, past the typed setter, as a foreign sender could.
  // IsCodeValid then answers false without throwing, so a receiver can ask first and call GetCode
  // only for a known value.
  report.SetArgument_int(0, 12);
  EXPECT_FALSE(report.IsCodeValid());
  EXPECT_THROW(report.GetCode(), KernelException);
}

TEST(ProtocolClasses, VariantArgumentReadersFallBackOnAMissingSlot) {
  IoG1::ReadAnswer answer;
  answer.SetArgument_int(0, 42);
  EXPECT_EQ(answer.CastValue<int>(), 42);
  // The slot exists, so its 42 is converted to the requested type and the fallback "none" is not
  // used.
  EXPECT_EQ(answer.GetValue<std::string>("none"), "42");

  SmartPointer<IMessage> bare;
  // A message with the right code but no slots, so the value is missing altogether rather than
  // Empty.
  bare.Attach(new Message(IoG1::Codes::ReadAnswer, 1));
  IoG1::ReadAnswer missing(bare);
  EXPECT_EQ(missing.GetValue<std::string>("none"), "none");
  // CastValue has no fallback to return and throws. The type is BadCastException, not the
  // std::out_of_range that the typed getters throw for a missing slot.
  EXPECT_THROW(missing.CastValue<int>(), BadCastException);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
