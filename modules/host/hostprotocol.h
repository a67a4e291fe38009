#pragma once

// The Kernel.Host protocol (number 5, generation 1): what the objects of a child bus ask of
// their host object, "master", and what it answers. Its classes are those of the protocol
// header that every module compiles (Host::Protocol::G1).

#include "Corvantis.Framework.Kernel.Host.h"
