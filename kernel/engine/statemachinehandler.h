#pragma once

// The descriptor of a declarative handler, the kinds of the names found in its sections,
// and the count of the reply stages that its Receive sections nest.

#include <utility>

#include "kernel/api/istatemachinehandler.h"
#include "kernel/core/exportable.h"
#include "kernel/core/identifierparser.h"

namespace Corvantis::Framework::Kernel {

class IRegistryKey;
class RegistryKeyWrapper;

class StateMachineHandler : public Exportable<IStateMachineHandler> {
 public:
  // Holds a reference on key, which may be null.
  explicit StateMachineHandler(IRegistryKey* key);
  StateMachineHandler(StateMachineHandler const&) = delete;
  StateMachineHandler& operator=(StateMachineHandler const&) = delete;
  ~StateMachineHandler() override;

  unsigned char GetHandlerClass() const override { return handlerClass; }
  void SetHandlerClass(unsigned char const& value) override { handlerClass = value; }
  unsigned char CountReceiveStages() const override;
  IRegistryKey* GetDescriptor() override;
  bool IsActivator() const override;
  IRegistryKey* GetSubKey(char const* name) override;

 private:
  unsigned char handlerClass = 0;
  IRegistryKey* descriptor;
};

// What a name inside a handler section stands for; Message is every name that the table
// does not know, which inside Verify and Receive alternatives is a message name.
enum class SectionType : int {
  Default = 0,
  Send = 1,
  Set = 2,  // also "Continue"
  Raise = 3,
  Message = 4,
  Ignore = 5,
  Store = 6,
};

extern std::pair<char const*, SectionType> const g_SectionTypes[7];
extern IdentifierParser<SectionType, SectionType::Message> const g_SectionTypeParser;

// The kind of an exact, case-sensitive name; Message for every other name.
SectionType GetSectionType(char const* name);

// The deepest nesting of Receive sections below the alternatives of a Verify or Receive
// section: 0 when none nests.
unsigned char CountReceiveSections(RegistryKeyWrapper const& section);
// Raises depth to the nesting depth of one alternative when that is larger.
void CheckSection(RegistryKeyWrapper const& alternative, unsigned char& depth);

}  // namespace Corvantis::Framework::Kernel
