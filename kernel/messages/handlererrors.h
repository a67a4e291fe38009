#pragma once

// The codes that a declarative handler reports in the Kernel message HandlerError: the
// enumeration HandlerErrors of the Kernel protocol header.

#include "Corvantis.Framework.Kernel.h"
