/*
 * Checks the message that ReportMachineHandlerError hands to a dispatcher: its target, its header
 * fields and its two arguments, an Int32 code followed by the text. The recording dispatcher keeps
 * the message, so the test can read it after the call.
 */
#include "kernel/engine/handlererror.h"

#include <gtest/gtest.h>

#include "kernel/core/variant.h"
#include "kernel/tests/engine_testing.h"
#include "testing/basics.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using Testing::RecordingDispatcher;
using Testing::RefCount;

TEST(HandlerError, ReportGoesToMasterWithTheCodeAndTheText) {
  RecordingDispatcher dispatcher;
  ReportMachineHandlerError(&dispatcher, Protocol::G1::HandlerErrors::VariableNotSet,
                            "Переменная не указана");
  ASSERT_EQ(dispatcher.Sent().size(), 1u);
  EXPECT_EQ(dispatcher.Sent()[0].target, "master");
  IMessage* report = dispatcher.Sent()[0].message;
  EXPECT_EQ(report->GetKind(), 18u);
  EXPECT_EQ(report->GetGeneration(), 1);
  EXPECT_EQ(report->GetPriority(), 0);
  EXPECT_STREQ(report->GetSourceId(), "7");
  ASSERT_EQ(report->GetArgumentsCount(), 2u);
  SmartPointer<IVariant> code, text;
  // Attach takes over the reference that GetArgument returns, so both arguments are released when
  // the test ends.
  code.Attach(report->GetArgument(0));
  text.Attach(report->GetArgument(1));
  EXPECT_EQ(code->GetType(), VariantType::Int32);
  EXPECT_EQ(Variant::ConvertTo<int>(code), 8);
  EXPECT_EQ(text->GetType(), VariantType::String);
  EXPECT_EQ(Variant::ConvertTo<std::string>(text), "Переменная не указана");
  // A count of one means that the reporter has let go of its own reference.
  EXPECT_EQ(RefCount(report), 1);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
