#pragma once

// The Ybc image that every unit library exports, built from the unit's TreeText metadata
// by the build tool (cmake/CorvantisMetadata.cmake). A library's QueryVendorMetaData hands
// it to the kernel with ConnectData(metadata, metadata_size).

#include <cstdint>

#include "kernel/core/visibility.h"

extern "C" {
CORVANTIS_EXPORT extern unsigned char const metadata[];
CORVANTIS_EXPORT extern std::uint32_t const metadata_size;
}
