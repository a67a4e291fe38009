#pragma once

// The bus controller that the EmulateMQ step gives a module under test in place of its own:
// whatever the module does with "its" bus is done on the tester's logic bus, with the
// module's logic-bus address standing in for "master". Instances the module asks for are
// emulated (nothing is made; the script plays them), intercepted (a fresh address on the
// logic bus served by the tester, reported as CreateInstanceIntercepted) or loaded (made on
// the logic bus, reported as CreateInstanceAllowed); any other type is refused.
//
// Threading: the tables of types are filled on the tester's thread before the emulator is
// handed over and only read afterwards. The operations run on the threads of the module that
// holds it; one mutex guards the link to the logic bus, the intercept addresses and the
// counter. After Stop every operation answers false, "" or 5 and throws from CreateInstance.

#include <map>
#include <set>
#include <string>

#include "kernel/api/imqcontroller.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/messages/messagefilter.h"

namespace Corvantis::Framework::Kernel::Tester {

class MqEmulator : public Exportable<IMqController> {
 public:
  MqEmulator() = default;
  ~MqEmulator() override;
  MqEmulator(MqEmulator const&) = delete;
  MqEmulator& operator=(MqEmulator const&) = delete;

  // The logic bus to work on (one reference taken), the tester's address (source of the
  // reports) and the module's address (for "master").
  void SetRealBus(IMqController* bus, char const* testerAddress, char const* moduleAddress);
  void AddModule(char const* type, int generation);
  void AddModuleToLoad(char const* type, int generation);
  // The first filter given for a type stays; null for none.
  void AddInterceptedModule(char const* type, IMessageFilter* filter);
  // Forgets the types and their filters; the bus link, the addresses and the counter stay.
  void Clear();

  bool SendMessage(char const* target, IMessage* message) override;
  // Returns the address of the instance (the one asked for when it is emulated). Throws
  // KernelException for a type or generation it does not serve, and what the logic bus throws.
  char const* CreateInstance(char const* type, int generation, char const* address) override;
  char const* CreateMq(char const* owner) override;
  bool HasAddress(char const* address) const override;
  char const* RegisterAsInterceptor(char const* interceptor, char const* address) override;
  char const* RegisterAsInterceptor(char const* interceptor, char const* address,
                                    IMessageFilter* filter) override;
  bool RegisterObserver(char const* observer, char const* observed) override;
  bool RegisterObserver(char const* observer, char const* observed, IMessageFilter* filter) override;
  void RegisterSendTrafficObserver(char const* observer, char const* observed) override;
  void RegisterSendTrafficObserver(char const* observer, char const* observed,
                                   IMessageFilter* filter) override;
  void MqEmulation(char const* address, char const* name, IMqController* controller) override;
  bool IsUnitSupportsGeneration(char const* address, int generation) override;
  bool IsUnitSupportsProtocol(char const* address, char const* protocol, int generation) override;
  bool ColdLoad(char const* type, int generation) override;
  void Stop() override;
  int ConnectToApiEndpoint(char const* interceptor, char const* target) override;
  int DisconnectFromApiEndpoint(char const* interceptor, char const* target) override;

 private:
  SmartPointer<IMqController> RealBus() const;
  // "master" stands for the module.
  std::string Stand(char const* name) const;
  bool IsInterceptAddress(char const* address) const;
  // Registers interceptor (an address of the logic bus) for address and notes the address
  // the bus used.
  char const* Intercept(SmartPointer<IMqController> const& bus, std::string const& interceptor,
                        char const* address, IMessageFilter* filter);
  void Report(SmartPointer<IMqController> const& bus, IMessage* message);

  std::map<std::string, std::set<int>> m_emulatedUnits;
  std::map<std::string, SmartPointer<IMessageFilter>> m_interceptedUnits;
  std::map<std::string, std::set<int>> m_unitsToLoad;
  mutable Mutex m_lock;
  SmartPointer<IMqController> m_realBus CORVANTIS_GUARDED_BY(m_lock);
  std::string m_testerAddress CORVANTIS_GUARDED_BY(m_lock);
  std::string m_moduleAddress CORVANTIS_GUARDED_BY(m_lock);
  std::set<std::string> m_interceptAddresses CORVANTIS_GUARDED_BY(m_lock);
  int m_addressCounter CORVANTIS_GUARDED_BY(m_lock) = 2000000;
};

}  // namespace Corvantis::Framework::Kernel::Tester
