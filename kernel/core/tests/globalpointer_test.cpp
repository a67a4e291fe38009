/*
 * Walks a holder of one reference-counted object through replacement, detaching, emptying and
 * re-creation in a single test, so each step counts on the references the step before left behind.
 */
#include "kernel/core/globalpointer.h"

#include <gtest/gtest.h>

#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::RefCount;

class IService : public IExportable {
 public:
  virtual int Id() const = 0;
};

class Service : public Exportable<IService> {
 public:
  int Id() const override { return 1; }
};

class NotAService : public Exportable<IExportable> {};

TEST(GlobalPointer, HoldsOneReplaceableObject) {
  GlobalPointer<IService, Service> global;
  IService* first = global;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(global->Id(), 1);
  EXPECT_EQ(RefCount(first), 1);

  global = first;  // the held object again: nothing changes
  EXPECT_EQ(static_cast<IService*>(global), first);
  EXPECT_EQ(RefCount(first), 1);

  SmartPointer<IService> replacement;
  replacement.Attach(new Service());
  SmartPointer<IService> taken;
  // Attach takes over the reference that Detach gives up, so the first object now belongs to this
  // pointer alone.
  taken.Attach(global.Detach());
  EXPECT_EQ(taken, first) << "Detach hands the reference over";
  global = replacement.operator->();
  EXPECT_EQ(RefCount(replacement), 2) << "the holder keeps a reference of its own";

  SmartPointer<IExportable> other;
  other.Attach(new NotAService());
  // Whether the object fits is found out at run time. NotAService does not implement IService, so
  // the holder ends up empty and still drops its old object, whose count falls from 2 to 1.
  global = other.operator->();
  EXPECT_EQ(static_cast<IService*>(global), nullptr) << "an object of another interface is not held";
  EXPECT_EQ(RefCount(replacement), 1);
  EXPECT_THROW(global->Id(), NullReferenceException);
  EXPECT_FALSE(global.Get());

  global.Create();
  EXPECT_EQ(global->Id(), 1);
  SmartPointer<IService> held = global.Get();
  EXPECT_EQ(RefCount(held), 2);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
