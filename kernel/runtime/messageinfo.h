#pragma once

// The descriptor classes behind IMessageInfo, IGenerationInfo and IArgumentInfo.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/imessageinfo.h"

namespace Corvantis::Framework::Kernel {

// The highest generation number a descriptor stores. Generations index a vector, so a
// description naming generation 2147483647 must not make the kernel allocate gigabytes.
inline constexpr unsigned int MaxMessageGeneration = 1023;

class ArgumentInfo : public Exportable<IArgumentInfo> {
 public:
  explicit ArgumentInfo(int index);
  ~ArgumentInfo() override;

  int GetIndex() const override { return index; }
  char const* GetName() const override { return name.c_str(); }
  void SetName(char const* text) override { name = text ? text : ""; }
  VariantType GetType() const override { return type; }
  void SetType(VariantType const& value) override { type = value; }
  IVariant* GetDefaultValue() override;
  void SetDefaultValue(IVariant* value) override;

 private:
  int index;
  std::string name;
  VariantType type = VariantType::Empty;
  IVariant* defaultValue = nullptr;
};

class GenerationInfo : public Exportable<IGenerationInfo> {
 public:
  GenerationInfo() = default;
  ~GenerationInfo() override = default;

  IArgumentInfo* QueryArgument(char const* name) override;
  IArgumentInfo* PeekArgument(char const* name) override;
  int QueryArgumentIndex(char const* name) override;
  void AddArgument(IArgumentInfo* argument) override;
  VariantType QueryArgumentType(char const* name) override;
  IMessage* MakeMessage(unsigned int code, int generation) override;

 private:
  // Looks names up without building a std::string for every query.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  std::unordered_map<std::string, SmartPointer<IArgumentInfo>, NameHash, std::equal_to<>> arguments;
};

class MessageInfo : public Exportable<IMessageInfo> {
 public:
  MessageInfo() = default;
  ~MessageInfo() override = default;

  unsigned int GetKind() const override { return code; }
  // Not part of the interface: the code is set once by whoever builds the descriptor.
  void SetKind(unsigned int value) { code = value; }
  int GetPriority() const override { return priority; }
  void SetPriority(int const& value) override { priority = value; }
  char const* GetProtocol() const override { return protocol.c_str(); }
  void SetProtocol(char const* text) override { protocol = text ? text : ""; }
  char const* GetName() const override { return name.c_str(); }
  void SetName(char const* text) override { name = text ? text : ""; }
  // A generation above MaxMessageGeneration is not stored.
  void AddGeneration(unsigned int generation, IGenerationInfo* info) override;
  IGenerationInfo* QueryGeneration(unsigned int generation) override;
  bool HasGeneration(unsigned int generation) override;
  int QueryArgumentIndex(unsigned int generation, char const* name) override;
  VariantType QueryArgumentType(unsigned int generation, char const* name) override;
  IMessage* CreateMessage(unsigned int generation, int argumentCount) override;
  IArgumentInfo* QueryArgument(unsigned int generation, char const* name) override;
  IArgumentInfo* PeekArgument(unsigned int generation, char const* name) override;

 private:
  // The described generation, without an added reference, or null.
  IGenerationInfo* Find(unsigned int generation) const;

  unsigned int code = 0;
  std::string protocol;
  std::string name;
  int priority = 0;
  std::vector<SmartPointer<IGenerationInfo>> generations;
};

}  // namespace Corvantis::Framework::Kernel
