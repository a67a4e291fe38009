#pragma once

// The Ybc image that every unit library exports, built from the unit's TreeText metadata
// by the build tool (cmake/CorvantisMetadata.cmake). A library's QueryVendorMetaData hands
// it to the kernel with ConnectData(metadata, metadata_size).

#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) extern unsigned char const metadata[];
__attribute__((visibility("default"))) extern std::uint32_t const metadata_size;
}
