// Exceptions and objects that cross from one library of the process into another: a fixture
// unit (kernel/tests/fixtures/throwerunit.cpp) throws, catches and makes them, this program
// meets them. Each library compiles the framework in with hidden visibility; the exception
// classes are still one type each in the whole process, and a value made in the unit is still
// known for what it is here.

#include "kernel/core/visibility.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "kernel/api/objectbase.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/tests/fixtures/throwerkinds.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Fixtures::CaughtBy;
using Fixtures::ThrownKind;

class ThrowerUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string const path = std::string(CORVANTIS_FACTORY_FIXTURES) + "/thrower/Fixture.Thrower.so";
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
  }
  // The library stays loaded, as the kernel keeps its units.

  template <class Function>
  Function Symbol(char const* name) {
    void* symbol = dlsym(library, name);
    if (!symbol) throw std::runtime_error(std::string("no export ") + name);
    return reinterpret_cast<Function>(symbol);
  }

  void* library = nullptr;
};

// What a handler of the exact class makes of a throw: its kind, and whether the thrown
// object's type information is this program's own of the class.
template <class Exception>
CaughtBy CatchAs(void (*raise)(ThrownKind), ThrownKind kind) {
  try {
    raise(kind);
  } catch (Exception const& e) {
    return {kind, &typeid(e) == &typeid(Exception)};
  } catch (...) {
  }
  return {};
}

struct KindCase {
  ThrownKind kind;
  CaughtBy (*catchHere)(void (*)(ThrownKind), ThrownKind);
  void (*throwHere)();
};

KindCase const Kinds[] = {
    {ThrownKind::BadCast, CatchAs<BadCastException>, [] { throw BadCastException(); }},
    {ThrownKind::OutOfRange, CatchAs<OutOfRangeException>, [] { throw OutOfRangeException("range"); }},
    {ThrownKind::NullReference, CatchAs<NullReferenceException>, [] { throw NullReferenceException("p"); }},
    {ThrownKind::KeyNotFound, CatchAs<KeyNotFoundException>, [] { throw KeyNotFoundException("k"); }},
    {ThrownKind::KeyAlreadyExists, CatchAs<KeyAlreadyExistsException>,
     [] { throw KeyAlreadyExistsException("k"); }},
    {ThrownKind::Kernel, CatchAs<KernelException>, [] { throw KernelException(std::string("kernel")); }},
};

TEST_F(ThrowerUnit, AnExceptionThrownInTheUnitIsCaughtHereByItsClass) {
  auto const raise = Symbol<void (*)(ThrownKind)>("FixtureThrow");
  for (KindCase const& c : Kinds) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    CaughtBy const caught = c.catchHere(raise, c.kind);
    EXPECT_EQ(caught.handler, c.kind);
    EXPECT_TRUE(caught.sameTypeInfo) << "the unit threw a class of its own";
  }
  // The base class catches every one of them.
  EXPECT_THROW(raise(ThrownKind::NullReference), KernelException);
  EXPECT_THROW(raise(ThrownKind::KeyNotFound), std::runtime_error);
}

TEST_F(ThrowerUnit, AnExceptionThrownHereIsCaughtInTheUnitByItsClass) {
  auto const catchThere = Symbol<CaughtBy (*)(void (*)())>("FixtureCatch");
  for (KindCase const& c : Kinds) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    CaughtBy const caught = catchThere(c.throwHere);
    EXPECT_EQ(caught.handler, c.kind);
    EXPECT_TRUE(caught.sameTypeInfo) << "the unit knows the class by a type information of its own";
  }
}

TEST_F(ThrowerUnit, AValueMadeInTheUnitIsKnownHereForWhatItIs) {
  SmartPointer<IVariant> text;
  text.Attach(Symbol<IVariant* (*)(char const*)>("FixtureText")("made there"));
  // A copy reads the other's value only if it takes the other for a Variant.
  Variant const copy(static_cast<IVariant*>(text));
  EXPECT_EQ(copy.GetType(), VariantType::String);
  EXPECT_EQ(copy.ConvertTo<std::string>(), "made there");
  Variant same("made there");
  EXPECT_TRUE(Variant::IsEqual(text, &same));

  SmartPointer<IExportable> object;
  object.Attach(Symbol<IExportable* (*)()>("FixtureMakeObject")());
  auto* const asObject = dynamic_cast<IObject*>(static_cast<IExportable*>(object));
  ASSERT_NE(asObject, nullptr);
  EXPECT_STREQ(asObject->GetType(), "Fixture.Thrower");
  EXPECT_EQ(dynamic_cast<ICoreObject*>(static_cast<IExportable*>(object)), nullptr);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
