#pragma once

// Build stamps that every deliverable carries in its metadata and watermark texts.
namespace Corvantis::Framework::Kernel::BuildStamp {

inline constexpr char const TargetId[] = "t0001";
inline constexpr int Generation = 1;
inline constexpr char const ReleaseDate[] = "2026-12-15";

}  // namespace Corvantis::Framework::Kernel::BuildStamp
