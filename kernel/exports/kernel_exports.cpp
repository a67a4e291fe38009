// Entry points that the kernel library exports to its host.
#include "kernel/buildstamp.h"
