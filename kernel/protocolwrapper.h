#pragma once

// The frame of the generated protocol headers: the base of every client `Wrapper` and server
// `Implementation`, the type names that generated text uses, and the macros it is written
// in. One protocol header holds, per generation, a block
//
//   BEGIN_PROTOCOL(<protocol number>, <generation>)
//     BEGIN_MESSAGE(<name>,<message number>,<argument count>) ... END_MESSAGE();
//     BEGIN_WRAPPER() ... END_WRAPPER();
//     BEGIN_IMPLEMENTATION() ... END_IMPLEMENTATION();
//   END_PROTOCOL()
//
// inside the namespace `Protocol` of the protocol's own namespace.

#include <chrono>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/iprotocolendpoint.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagewrapper.h"

namespace Corvantis::Framework::Kernel {

// The argument types as generated text names them (description types after mapping).
using string = std::string;
using StringList = std::list<std::string>;
using StringSet = std::set<std::string>;
using IntList = std::list<int>;
using IntSet = std::set<int>;
using ByteVector = std::vector<unsigned char>;
using StringMap = std::map<std::string, std::string>;
using timestamp_t = std::chrono::system_clock::time_point;
using message = IMessage*;
using variant = IVariant*;
using byte = unsigned char;
// The type of a target address.
using address = char const*;

// A list of values as messages carry it; the generated structures fill it with push_back and
// read it back by position.
class VariantVector : public ExportableEnumeration<IVariant> {
 public:
  VariantVector() = default;
  VariantVector(ExportableEnumeration<IVariant> const& list) : ExportableEnumeration<IVariant>(list) {}
  VariantVector(ExportableEnumeration<IVariant>&& list) noexcept
      : ExportableEnumeration<IVariant>(std::move(list)) {}

  // Keeps a reference of its own; null is ignored.
  void push_back(IVariant* item) { Add(item); }

  using ExportableEnumeration<IVariant>::GetItem;
  // The item with one reference for the caller, or null outside the list.
  IVariant* GetItem(int index) const { return const_cast<VariantVector*>(this)->GetItem(index); }
};

// The sending end of a ProtocolWrapper. Not reference counted: the module that binds the
// wrapper is the endpoint and outlives it. Using it before it is bound throws
// NullReferenceException instead of following a null pointer.
class ProtocolEndPointHandle {
 public:
  ProtocolEndPointHandle() = default;
  ProtocolEndPointHandle(IProtocolEndPoint* endpoint) : endpoint(endpoint) {}

  IProtocolEndPoint* operator->() const {
    if (!endpoint) throw NullReferenceException("m_RequestDispatcher");
    return endpoint;
  }
  IProtocolEndPoint* Get() const { return endpoint; }

 private:
  IProtocolEndPoint* endpoint = nullptr;
};

// The base of every generated Wrapper (bound to the peer's address) and Implementation
// (bound to the module's own address). Bound once, when the module is connected.
class ProtocolWrapper {
 public:
  void SetModuleId(char const* moduleId, IProtocolEndPoint* endpoint) {
    m_sModuleId = moduleId ? moduleId : "";
    m_RequestDispatcher = endpoint;
  }

  // The address that the messages go to.
  std::string const& GetModuleId() const { return m_sModuleId; }
  // The bound endpoint, or null before SetModuleId.
  IProtocolEndPoint* GetEndPoint() const { return m_RequestDispatcher.Get(); }

 protected:
  std::string m_sModuleId;
  ProtocolEndPointHandle m_RequestDispatcher;
};

}  // namespace Corvantis::Framework::Kernel

// One generation of a protocol: its namespace G<generation> with the protocol's constants.
#define BEGIN_PROTOCOL(number, generation)           \
  namespace G##generation {                          \
    inline constexpr int ModuleId = (number);        \
    inline constexpr int DefaultId = (number) << 16; \
    inline constexpr int ProtocolGeneration = (generation);
#define END_PROTOCOL() }

// A message class: its code goes into Codes; the default constructor builds the message to
// send (and sets the defaults in InitializeMessage, which the generated text defines), the
// other wraps a received one.
#define BEGIN_MESSAGE(name, number, count)                                                            \
  namespace Codes {                                                                                   \
  inline constexpr int name = (ModuleId << 16) | (number);                                            \
  }                                                                                                   \
  class name : public ::Corvantis::Framework::Kernel::MessageWrapper {                                \
   public:                                                                                            \
    name() : ::Corvantis::Framework::Kernel::MessageWrapper(Codes::name, ProtocolGeneration, count) { \
      InitializeMessage();                                                                            \
    }                                                                                                 \
    explicit name(::Corvantis::Framework::Kernel::IMessage* received)                                 \
        : ::Corvantis::Framework::Kernel::MessageWrapper(received) {}
#define END_MESSAGE() }

// An argument read and written through the MessageWrapper accessor of its type.
#define ARGUMENT(index, type, name)     \
  void Set##name(type const& value) {   \
    SetArgument_##type((index), value); \
  }                                     \
  type Get##name() const {              \
    return GetArgument_##type((index)); \
  }

// An enumeration argument, carried as Int32.
#define ENUM(index, type, name)                            \
  void Set##name(type const& value) {                      \
    SetArgument_int((index), static_cast<int>(value));     \
  }                                                        \
  type Get##name() const {                                 \
    return ConvertTo##type(GetArgument_int((index)));      \
  }                                                        \
  bool Is##name##Valid() const {                           \
    return IsValid##type##Value(GetArgument_int((index))); \
  }

// A flag-set argument, carried as Int32; any combination of flags reads back.
#define FLAG(index, type, name)                            \
  void Set##name(type const& value) {                      \
    SetArgument_int((index), static_cast<int>(value));     \
  }                                                        \
  type Get##name() const {                                 \
    return static_cast<type>(GetArgument_int((index)));    \
  }                                                        \
  bool Is##name##Valid() const {                           \
    return IsValid##type##Value(GetArgument_int((index))); \
  }

// A structure argument, carried as the list of its fields; the fourth argument is the
// field's documentation and is not used.
#define STRUCT(index, type, name, ...)                                                                     \
  void Set##name(type const& value) {                                                                      \
    type copy(value);                                                                                      \
    SetArgument_VariantVector((index), copy.GetFields());                                                  \
  }                                                                                                        \
  type Get##name() const {                                                                                 \
    type result;                                                                                           \
    result.ParseFields(::Corvantis::Framework::Kernel::VariantVector(GetArgument_VariantVector((index)))); \
    return result;                                                                                         \
  }

// A second name of the argument target, of the same type.
#define ALIAS(type, name, target)     \
  void Set##name(type const& value) { \
    Set##target(value);               \
  }                                   \
  type Get##name() const {            \
    return Get##target();             \
  }

// The client class, bound to the server's address.
#define BEGIN_WRAPPER()                                                    \
  class Wrapper : public ::Corvantis::Framework::Kernel::ProtocolWrapper { \
   public:
#define END_WRAPPER() }

// The server class, bound to the module's own address.
#define BEGIN_IMPLEMENTATION()                                                    \
  class Implementation : public ::Corvantis::Framework::Kernel::ProtocolWrapper { \
   public:
#define END_IMPLEMENTATION() }
