// Message filters built from a Filter key of a step body or a module entry.
#include "modules/tester/machine.h"
#include "modules/tester/messagenames.h"

namespace Corvantis::Framework::Kernel::Tester {

// Null with error 0 means there is no Filter key; null with error set means the filter was
// refused. A filter that is returned passes to the caller with its reference.
IMessageFilter* Machine::LoadFilter(RegistryKeyWrapper const& key, TesterErrors& error,
                                    bool allowAnyAndNone) {
  error = static_cast<TesterErrors>(0);
  RegistryKeyWrapper const filterKey = key.QuerySubKey("Filter");
  if (!filterKey) return nullptr;
  // Tested before the mode, so even Any and None need at least one subkey.
  if (filterKey->GetSubKeysCount() == 0) {
    error = TesterErrors::FilterEmpty;
    return nullptr;
  }
  SmartPointer<MessageFilter> filter;
  filter.Attach(new MessageFilter());
  FilterMode const mode = g_FilterModeParser[m_values.EvalString(filterKey.GetValue<std::string>(), true)];
  switch (mode) {
    case FilterMode::Include:
      filter->SetIsExclusive(false);
      break;
    case FilterMode::Exclude:
      filter->SetIsExclusive(true);
      break;
    case FilterMode::Any:
    case FilterMode::None:
      if (!allowAnyAndNone) {
        error = TesterErrors::FilterModeInvalid;
        return nullptr;
      }
      filter->SetIsExclusive(mode == FilterMode::None);
      // Any and None both hold the single code 0 and differ only in the exclusive flag; the names
      // of the subkeys are not read.
      filter->Add(0);
      return filter.Detach();
    default:
      error = TesterErrors::FilterModeInvalid;
      return nullptr;
  }
  IProtocolReflection* reflection = m_values.Reflection();
  for (RegistryKeyWrapper child : filterKey) {
    std::string const name = m_values.EvalString(child->GetName(), false);
    unsigned int code = reflection ? reflection->QueryProtocolCode(name.c_str()) : UnknownMessageCode;
    // Reached without reflection too, so a name can still resolve through KnownMessageCode.
    if (code == UnknownMessageCode) code = KnownMessageCode(reflection, name);
    if (code == UnknownMessageCode) {
      error = TesterErrors::FilterMessageUnknown;
      // One unknown name refuses the whole filter; the smart pointer releases what was built so
      // far.
      return nullptr;
    }
    filter->Add(static_cast<int>(code));
  }
  return filter.Detach();
}

}  // namespace Corvantis::Framework::Kernel::Tester
