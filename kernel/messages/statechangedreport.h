#pragma once

// The StateChanged report that a module sends to "master" after each transition it takes:
// the event code, the machine's name and the new and old state names. Both module bases
// (the state-machine object beneath SystemObject, and NativeLibrary) send it after every
// message they handle, so its argument values are built once and shared by every report that
// carries them (ReportValues). A machine mostly reports one transition again and again (a
// state that comes back to itself): once "master" has let go of the last report, that message
// goes again with a new send time, so that a hop makes and frees no message and moves no
// value's count between threads. A report that another holder still keeps is never written
// to; the next one is then a new message.
//
// Threading: one owner thread at a time (the module's receiver thread, under the module's
// mutex); the reports it makes may be read from any thread.

#include <chrono>
#include <string>
#include <utility>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/reportvalues.h"

namespace Corvantis::Framework::Kernel {

class StateChangedReport {
 public:
  explicit StateChangedReport(std::string machineName) : machineName(std::move(machineName)) {}

  // The report, with one reference for the caller: the last one again when it says the same
  // and nobody else holds it, otherwise a new one. A null state name is an empty text.
  IMessage* Make(char const* oldState, char const* newState, unsigned int code) {
    char const* const oldText = oldState ? oldState : "";
    char const* const newText = newState ? newState : "";
    if (last && last->IsSoleReference() && lastCode == code && lastNewState == newText &&
        lastOldState == oldText) {
      last->SetSendTime(std::chrono::system_clock::now());
      last->AddRef();
      return static_cast<Message*>(last);
    }
    SmartPointer<Message> report;
    report.Attach(new Message(Protocol::G1::Codes::StateChanged, Protocol::G1::ProtocolGeneration, 4));
    values.SetCode(report, 0, code);
    if (!machineNameValue) machineNameValue.Attach(new Variant(machineName));
    report->SetArgumentTo(1, machineNameValue);
    values.SetText(report, 2, newText);
    values.SetText(report, 3, oldText);
    last = report;
    lastCode = code;
    lastOldState = oldText;
    lastNewState = newText;
    return report.Detach();
  }

 private:
  std::string const machineName;
  ReportValues values;
  SmartPointer<IVariant> machineNameValue;  // built at the first report
  // The last report made, and what it says.
  SmartPointer<Message> last;
  unsigned int lastCode = 0;
  std::string lastOldState;
  std::string lastNewState;
};

}  // namespace Corvantis::Framework::Kernel
