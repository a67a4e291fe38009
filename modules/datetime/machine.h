#pragma once

// The date-time module, Corvantis.Framework.Kernel.DateTime (protocol Kernel.DateTime, 0x5F):
// checks whether a date or a month has begun or has not yet passed, compares dates and times
// of day, tells the current local date and time (also a day back or ahead, or shifted by some
// seconds), the offset of local time from UTC, and converts a local date and time to UTC. The
// forms and computations are in modules/datetime/dateforms.h. A date, time or month that is not
// valid, and a result outside 2000 to 2099, is answered Fail WrongFormat; a request whose
// arguments cannot be read at all (a Day or Mode outside its enumeration among them) leaves
// its handler, and the kernel reports ModuleFailedOnEvent to the requester.
//
// Threading: the kernel runs every handler on the object's own receiver thread, one message
// at a time; the module keeps no state, and every breakdown of a time goes into the handler's
// own structures, since other threads break down times at the same moment.

#include "Corvantis.Framework.Kernel.DateTime.h"
#include "modulebase/handleradapters.h"
#include "modulebase/nativelibrary.h"

namespace Corvantis::Framework::Kernel::DateTime {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.DateTime";

class Machine : public NativeLibrary<Machine, ISystemObject, void (Machine::*)(IMessage*), IProtocolEndPoint>,
                public HandlerAdapters<Machine> {
 public:
  explicit Machine(IKernelApi* api);

  // Registers the handlers, then binds the protocol sender to the module's own address.
  void OnConnected() override;
  void LoadHandlers() override;

 private:
  void CheckEffectiveDateBSDHandler(Protocol::G1::CheckEffectiveDateBSD const& request);
  void CheckExpirationDateBSDHandler(Protocol::G1::CheckExpirationDateBSD const& request);
  void CheckEffectiveDateStringHandler(Protocol::G1::CheckEffectiveDateString const& request);
  void CheckExpirationDateStringHandler(Protocol::G1::CheckExpirationDateString const& request);
  void CompareDateBSDHandler(Protocol::G1::CompareDateBSD const& request);
  void CompareTimeBSDHandler(Protocol::G1::CompareTimeBSD const& request);
  void CompareDateStringHandler(Protocol::G1::CompareDateString const& request);
  void GetNowHandler(Protocol::G1::GetNow const& request);
  void GetUtcOffsetHandler(Protocol::G1::GetUtcOffset const& request);
  void CheckEffectiveMonthYearBSDHandler(Protocol::G1::CheckEffectiveMonthYearBSD const& request);
  void CheckExpirationMonthYearBSDHandler(Protocol::G1::CheckExpirationMonthYearBSD const& request);
  void LocalTimeToUtcHandler(Protocol::G1::LocalTimeToUtc const& request);
  void GetShiftHandler(Protocol::G1::GetShift const& request);

  void Fail(char const* requester);

  Protocol::G1::Implementation protocol;
};

}  // namespace Corvantis::Framework::Kernel::DateTime
