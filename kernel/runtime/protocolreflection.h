#pragma once

// The kernel's protocol reflection: reads the protocol descriptions under "Kernel/Protocols"
// and remembers what it found, so that each distinct text reaches the registry once.
//
// Locking: the maps are guarded by a reader-writer lock that is never held while the
// registry is used; registry work runs under the registry's own lock and its results are
// published afterwards, the first entry of a key winning. Cached answers thus take only a
// shared lock, and nothing here can wait for the registry while holding the reflection lock.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/registry/registrylock.h"

namespace Corvantis::Framework::Kernel {

class IRegistry;
class IRegistryKey;
class RegistryKeyWrapper;
class MessageInfo;

class ProtocolReflection : public Exportable<IProtocolReflection> {
 public:
  ProtocolReflection();
  ~ProtocolReflection() override;

  void Load(IRegistry* registry) override;
  unsigned int QueryMessageCode(char const* name) override;
  unsigned int QueryProtocolCode(char const* name) override;
  std::string QueryMessageName(unsigned int code) override;
  std::string QueryMessageArgumentName(char const* message, int generation, int index) override;
  bool QueryEnumValueCode(char const* protocol, char const* value, int generation, int& result) override;
  bool QueryEnumValueCode(char const* value, int generation, int& result) override;
  bool IsEnumExists(char const* value) override;
  bool IsFlagExists(char const* name) override;
  void Clear() override;
  bool IsConnected() const override;
  IMessageInfo* QueryMessageDescriptor(char const* name) override;
  IMessageInfo* QueryMessageDescriptor(unsigned int code) override;
  IVariant* QueryKey(char const* path) override;
  bool EvalFlagMask(char const* text, unsigned int nameLength, int generation, int& result) override;
  IRegistryKey* OpenKey(char const* path) override;

  // Scans "Kernel/Protocols" and registers every protocol found there now.
  void LoadIndex();
  // Fills a new descriptor, whose code is already set, from a message's description.
  void LoadMessageInfo(RegistryKeyWrapper const& protocol, RegistryKeyWrapper const& message,
                       MessageInfo* info, std::string const& protocolName);

 private:
  struct Connection {
    SmartPointer<IRegistry> registry;
    uint64_t epoch = 0;
  };
  struct IndexEntry;

  // The registry held now and the epoch of that connection; results found through it are
  // published only while the epoch is unchanged (Clear and a new Load change it).
  Connection Connect() const;
  // "Kernel/Protocols" of the connection's registry, or null.
  static SmartPointer<IRegistryKey> OpenProtocols(Connection const& connection)
      CORVANTIS_REQUIRES(RegistryHeld);
  void RegisterName(uint64_t epoch, std::string const& name, unsigned int code);
  void LoadProtocol(RegistryKeyWrapper const& protocol, std::vector<IndexEntry>& entries);
  void RegisterMessage(RegistryKeyWrapper const& message, std::string const& protocolName,
                       unsigned int protocolCode, std::vector<IndexEntry>& entries);
  void RememberValue(std::string const& key, int value);
  bool FindValue(std::string_view key, int& result) const;

  mutable SharedMutex lock;
  uint64_t epoch CORVANTIS_GUARDED_BY(lock) = 0;
  SmartPointer<IRegistry> registry CORVANTIS_GUARDED_BY(lock);
  std::map<unsigned int, std::string> codes CORVANTIS_GUARDED_BY(lock);
  std::map<std::string, unsigned int, std::less<>> names CORVANTIS_GUARDED_BY(lock);
  std::map<std::string, int, std::less<>> values CORVANTIS_GUARDED_BY(lock);
  std::map<std::string, SmartPointer<IMessageInfo>, std::less<>> descriptorsByName CORVANTIS_GUARDED_BY(lock);
  std::map<unsigned int, SmartPointer<IMessageInfo>> descriptorsByCode CORVANTIS_GUARDED_BY(lock);
};

// Numbers the items of one generation of an enumeration by position (1, 2, 3 ...): an item
// without a value or with a text gets its number, an Int32 stays, any other value becomes its
// Int32 conversion. Writes into the registry.
void FixEnum(RegistryKeyWrapper const& generation);
// The same for a flag set, with the bits 1, 2, 4 ... by position.
void FixFlag(RegistryKeyWrapper const& generation);

}  // namespace Corvantis::Framework::Kernel
