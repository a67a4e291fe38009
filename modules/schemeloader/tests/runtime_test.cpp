// A running scheme's services on a real bus: look-ups by name, direct messages, waits for
// units, modules created and activated on request, and the Fail that ends a scheme.
#include <gtest/gtest.h>

#include "modules/schemeloader/tests/schemebus.h"

namespace Corvantis::Framework::Kernel::SchemeLoader::Testing {
namespace {

using Lines = std::vector<std::string>;

constexpr char RegistryText[] = R"(<root>: Corvantis\Images
Test.Plain
  Generations : {1}
Test.Configurable
  Generations : {1}
  Properties
    Level : "optional"
      Type : "int"
Test.Owner
  Connections
    Log : "auto"
      Type : "Test.Plain"
  Generations : {1}
Test.Unsafe
  Connections
    Log : "auto"
      Type : "../Test.Plain"
  Generations : {1}
Test.Lonely
  Connections
    Log : "auto"
      Type : "Test.Imageless"
  Generations : {1}
<root>: Kernel/Schemes
Running
  Default
    Instances
      Reader : "Test.Plain"
)";

class Running : public SchemeBus {
 protected:
  // Brings the scheme up before each test. Ask only sends, so the wait at the end is what keeps a
  // test from talking to a scheme that is not there yet; if it fails, GoogleTest skips the test
  // body.
  void SetUp() override {
    // The empty braces choose the default behaviour: each module accepts Activate and
    // ConnectInstance and answers StartScheme.
    Start(RegistryText, {{"Test.Plain", {}},
                         {"Test.Configurable", {}},
                         {"Test.Owner", {}},
                         {"Test.Unsafe", {}},
                         {"Test.Lonely", {}},
                         {"Test.Imageless", {}}});
    LoaderG1::CreateScheme request;
    request.SetSchemeId("Default");
    request.SetSchemeName("Running");
    Ask(request);
    ASSERT_TRUE(log.WaitFor("master <- CreateSchemeAnswer"));
  }

  std::string AskFor(IMessage* request, std::string const& prefix) { return AskFor(request, Lines{prefix}); }
  // The first line that begins with one of the prefixes.
  std::string AskFor(IMessage* request, Lines const& prefixes) {
    // The log is not cleared between requests, and the wait returns the earliest matching line,
    // even one written before this request. A prefix must therefore not match an answer that an
    // earlier step has already received.
    Ask(request);
    return log.WaitForAny(prefixes);
  }
};

TEST_F(Running, FindsInstancesByName) {
  LoaderG1::GetSchemeItemAddress known;
  known.SetItem("Reader");
  // Addresses come from a counting source of ids, which is why Reader can be expected at '2'.
  EXPECT_EQ(AskFor(known, "master <- GetSchemeItemAddressAnswer"),
            "master <- GetSchemeItemAddressAnswer '2' True");
  LoaderG1::GetSchemeItemAddress unknown;
  unknown.SetItem("Nobody");
  Ask(unknown);
  // Waits for the full text, because the bare message name would match the answer to the first
  // look-up.
  ASSERT_TRUE(log.WaitFor("master <- GetSchemeItemAddressAnswer '' False"));
}

TEST_F(Running, ForwardsDirectMessagesInItsOwnNameAndAnswersWaitsAtOnce) {
  LoaderG1::DirectMessage direct;
  SmartPointer<IMessage> carried;
  // Any message would do as the load. The module records it and ignores it, so nothing comes back
  // to disturb the log.
  carried.Attach(new Message(LoaderG1::Codes::WaitUnitAnswer, 1));
  direct.SetMessage(carried);
  // The instance's name, not its address: the loader has to turn "Reader" into '2' to deliver the
  // message.
  direct.SetModuleId("Reader");
  Ask(direct);
  ASSERT_TRUE(log.WaitFor("2 <- WaitUnitAnswer"));
  LoaderG1::WaitUnit wait;
  wait.SetAddress("no such unit");
  EXPECT_EQ(AskFor(wait, "master <- WaitUnitAnswer"), "master <- WaitUnitAnswer");
}

TEST_F(Running, CreatesAndActivatesAModuleOnRequest) {
  LoaderG1::CreateAndActivate request;
  request.SetAddress("extra");
  request.SetGeneration(1);
  // A flat list in which each name is followed by its value.
  VariantVector properties;
  SmartPointer<IVariant> name;
  name.Attach(new Variant("Level"));
  SmartPointer<IVariant> value;
  value.Attach(new Variant(4));
  properties.push_back(name);
  properties.push_back(value);
  request.SetProperties(properties);
  request.SetType("Test.Configurable");
  EXPECT_EQ(AskFor(request, "master <- CreateAndActivateAnswer"),
            "master <- CreateAndActivateAnswer 'extra'");
  // Compares everything the module has received, so a second Activate or a stray message would
  // fail the test too.
  EXPECT_EQ(log.Starting("extra <- "), (Lines{"extra <- Activate ['Level' 4]"}));
  // The scheme's own start has already left a CreateInstance line for Reader, so only the last one
  // belongs to this request.
  EXPECT_EQ(log.Starting("master <- CreateInstance").back(),
            "master <- CreateInstance 1 'extra' 'Test.Configurable'");
}

// The module for the role is requested with an empty address and the bus picks one: '3' for the
// first case, '4' for the second. The requested module then gets that address as the value of Log
// in its Activate. The cases share one scheme, so reordering them changes these numbers.
TEST_F(Running, AModuleCreatedOnRequestGetsTheModulesOfItsAutoRolesBeforeItIsActivated) {
  struct Case {
    char const* address;  // of the requested module
    char const* type;
    char const* outcome;  // the requester's answer
    Lines created;        // what the host is asked to create for the request
    Lines requested;      // what the requested module is sent
  } const cases[] = {
      {"known",
       "Test.Owner",
       "master <- CreateAndActivateAnswer 'known'",
       {"master <- CreateInstance 1 'known' 'Test.Owner'", "master <- CreateInstance 1 '' 'Test.Plain'"},
       {"known <- Activate ['Log' '3']"}},
      // A module whose type has no image keeps no record and is not waited for.
      {"lonely",
       "Test.Lonely",
       "master <- CreateAndActivateAnswer 'lonely'",
       {"master <- CreateInstance 1 'lonely' 'Test.Lonely'",
        "master <- CreateInstance 1 '' 'Test.Imageless'"},
       {"lonely <- Activate ['Log' '4']"}},
      // A type that could name a file outside the system root is never asked for. Last: the
      // Fail stops the scheme.
      {"unsafe",
       "Test.Unsafe",
       "master <- Fail 9 'Недопустимый тип модуля '../Test.Plain' для экземпляра 'unsafe.Log''",
       {"master <- CreateInstance 1 'unsafe' 'Test.Unsafe'"},
       {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.address);
    // Counts the lines already there, so that the erase below leaves only what this case has
    // caused.
    size_t const before = log.Starting("master <- CreateInstance").size();
    LoaderG1::CreateAndActivate request;
    request.SetAddress(c.address);
    request.SetGeneration(1);
    request.SetProperties(VariantVector());
    request.SetType(c.type);
    // The address is part of the prefix because answers to earlier cases are still in the log.
    // Fail is accepted as well, so that a refused request ends the wait at once and not at the
    // hang guard.
    EXPECT_EQ(AskFor(request,
                     Lines{"master <- CreateAndActivateAnswer '" + std::string(c.address), "master <- Fail"}),
              c.outcome);
    Lines created = log.Starting("master <- CreateInstance");
    created.erase(created.begin(), created.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(created, c.created);
    // Empty for the unsafe case: that module is created but never sent Activate, since the module
    // its role needs was refused.
    EXPECT_EQ(log.Starting(std::string(c.address) + " <- "), c.requested);
  }
}

TEST_F(Running, RefusesAPropertyListWithANameWithoutValueAndGoesOn) {
  LoaderG1::CreateAndActivate request;
  request.SetAddress("extra");
  request.SetGeneration(1);
  VariantVector properties;
  SmartPointer<IVariant> name;
  name.Attach(new Variant("Level"));
  // One entry only, a name with nothing after it, so the list cannot be read as pairs.
  properties.push_back(name);
  request.SetProperties(properties);
  request.SetType("Test.Configurable");
  EXPECT_EQ(AskFor(request, "master <- Fail"),
            "master <- Fail 13 'Список свойств модуля Test.Configurable содержит имя без значения'");
  // The look-up is answered as before, which shows that this Fail, unlike the one in the next
  // test, leaves the scheme running.
  LoaderG1::GetSchemeItemAddress known;
  known.SetItem("Reader");
  EXPECT_EQ(AskFor(known, "master <- GetSchemeItemAddressAnswer"),
            "master <- GetSchemeItemAddressAnswer '2' True");
}

TEST_F(Running, AFailOutsideTheProtocolsNumbersIsStillReportedAndStopsTheScheme) {
  MessageWrapper fail(LoaderG1::Codes::Fail, 1, 2);
  fail.SetArgument_int(0, 99);
  fail.SetArgument_string(1, "from elsewhere");
  // Set by hand because the message goes straight into the child bus and not through the host's
  // Send, which would fill in "master". The loader names this source in the text it reports.
  fail.GetMessage()->SetSourceId("master");
  child->SendMessage(loader.c_str(), fail);
  EXPECT_EQ(log.WaitForAny({"master <- Fail"}),
            "master <- Fail 99 'from elsewhere Initiator: master (alias : master)'");
  // '2' is Reader, so the scheme's own module is told to stop.
  ASSERT_TRUE(log.WaitFor("2 <- Stop"));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::SchemeLoader::Testing
