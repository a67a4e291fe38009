// The hex module through the kernel: its library loaded by the factory, its requests sent
// over a real bus and its answers read as the requester gets them.
#include "modules/hex/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/modulebus.h"

namespace Corvantis::Framework::Kernel::Hex {
namespace {

namespace G1 = Protocol::G1;
using Testing::Describe;

SmartPointer<IMessage> HexText(std::string const& data) {
  G1::HexStringToVector request;
  request.SetData(data);
  return SmartPointer<IMessage>(request.GetMessage());
}
SmartPointer<IMessage> Bytes(std::vector<unsigned char> const& data) {
  G1::VectorToHexString request;
  request.SetData(data);
  return SmartPointer<IMessage>(request.GetMessage());
}
SmartPointer<IMessage> Text(std::string const& data) {
  G1::StringToHexString request;
  request.SetData(data);
  return SmartPointer<IMessage>(request.GetMessage());
}
SmartPointer<IMessage> TextBytes(std::string const& data) {
  G1::StringToVector request;
  request.SetData(data);
  return SmartPointer<IMessage>(request.GetMessage());
}
// A request of code without its argument.
SmartPointer<IMessage> Bare(int code) {
  SmartPointer<IMessage> message;
  message.Attach(new Message(code, 1, 0));
  return message;
}

class HexModule : public Testing::ModuleBusTest {
 protected:
  void SetUp() override {
    ModuleBusTest::SetUp();
    StartModule(UnitName);
  }
};

TEST_F(HexModule, AnswersEachRequestToItsSenderOrFailsAsItsKindSays) {
  struct Case {
    char const* name;
    SmartPointer<IMessage> request;
    std::vector<std::string> answers;
  };
  Case const cases[] = {
      {"empty hex text", HexText(""), {"230002: ByteVector{}"}},
      {"mixed case", HexText("0a1B"), {"230002: ByteVector{10, 27}"}},
      {"odd length", HexText("ABC"), {"230007: Int32 1"}},
      {"no digit", HexText("0G"), {"230007: Int32 1"}},
      {"C prefix", HexText("0x1F"), {"230007: Int32 1"}},
      {"NUL inside", HexText(std::string("0\0", 2)), {"230007: Int32 1"}},
      {"bytes", Bytes({0x00, 0xFF, 0x7A}), {"230004: String \"00FF7A\""}},
      {"no bytes", Bytes({}), {"230004: String \"\""}},
      {"bytes absent", Bare(G1::Codes::VectorToHexString), {"230007: Int32 2"}},
      {"text", Text("Ab\xE9"), {"230006: String \"4162E9\""}},
      {"empty text", Text(""), {"230006: String \"\""}},
      {"text to bytes", TextBytes(std::string("a\0\xE9", 3)), {"230009: ByteVector{97, 0, 233}"}},
      {"hex text absent",
       Bare(G1::Codes::HexStringToVector),
       {"2: Int32 2293761, String \"std::exception\", String \"index\""}},
      {"text absent",
       Bare(G1::Codes::StringToHexString),
       {"2: Int32 2293765, String \"std::exception\", String \"index\""}},
      {"text for bytes absent",
       Bare(G1::Codes::StringToVector),
       {"2: Int32 2293768, String \"std::exception\", String \"index\""}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(Ask(c.request)), c.answers);
  }
  // Every answer left: none was held back by the transitions' lists of what they may send.
  EXPECT_EQ(CountAtMaster(Kernel::Protocol::G1::Codes::UnexpectedBehaviour), 0u);
}

TEST_F(HexModule, BytesComeBackFromTheirDigitsAndTextsFromEitherRoute) {
  std::vector<unsigned char> all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<unsigned char>(byte));
  auto const digits = Ask(Bytes(all));
  ASSERT_EQ(digits.size(), 1u);
  std::string const text = MessageWrapper(digits[0]).GetArgument_string(0);
  auto const back = Ask(HexText(text));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(MessageWrapper(back[0]).GetArgument_ByteVector(0), all);

  // StringToVector then VectorToHexString gives what StringToHexString gives.
  std::string const sample = "Hex \x01\xFF";
  auto const asBytes = Ask(TextBytes(sample));
  ASSERT_EQ(asBytes.size(), 1u);
  auto const viaBytes = Ask(Bytes(MessageWrapper(asBytes[0]).GetArgument_ByteVector(0)));
  auto const direct = Ask(Text(sample));
  ASSERT_EQ(viaBytes.size(), 1u);
  ASSERT_EQ(direct.size(), 1u);
  EXPECT_EQ(MessageWrapper(viaBytes[0]).GetArgument_string(0),
            MessageWrapper(direct[0]).GetArgument_string(0));
}

TEST_F(HexModule, AMessageOutsideItsProtocolIsDiscardedAndStopEndsIt) {
  size_t const seen = peer->Count();
  peer->OwnDispatcher()->SendMessage("mod", Bare(G1::Codes::HexStringToVectorAnswer));
  // The next request is answered alone: the stray message was dropped without a word.
  EXPECT_EQ(Describe(Ask(HexText("01"))), std::vector<std::string>{"230002: ByteVector{1}"});
  EXPECT_EQ(peer->Count() - seen, 2u);  // the answer and the fence
  Ask(Bare(Kernel::Protocol::G1::Codes::Stop));
  // Ended: a request sent afterwards is answered by nobody.
  size_t const before = peer->Count();
  peer->OwnDispatcher()->SendMessage("mod", HexText("01"));
  EXPECT_TRUE(PeerMessagesSince(before).empty());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Hex
