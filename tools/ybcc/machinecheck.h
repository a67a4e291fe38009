#pragma once

// The check of the state machines that a file describes, against the registry they load
// from: every name that the machine's loader turns into a state, a message code or a handler
// must name one that is described. The loader itself takes such a name without a word (a
// start state or target that names no state becomes an empty state of that name, a message
// missing from its protocol becomes the protocol's code, a handler that names nothing an
// empty one that does nothing), so these are the typos that a run shows only as a module
// that never answers.
//
// A fault is found in a machine key that the file gave, in:
//   Options/StartState            a state below States ("Idle" when it is missing)
//   a transition's name           a message (MessageNames)
//   a transition's value          a state below States
//   a transition's CanRaise list  messages
//   a transition's Handler        a handler below Kernel/StateMachines/Handlers/<machine>
//
// Threading: reads the registry on the caller's thread.

#include "kernel/registry/iregistry.h"
#include "tools/ybcc/finding.h"
#include "tools/ybcc/messagenames.h"
#include "tools/ybcc/metadatasource.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

Findings CheckStateMachines(MetadataSource const& file, IRegistry* registry, MessageNames const& messages);

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
