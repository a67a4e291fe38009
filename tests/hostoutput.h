#pragma once

// What the console host prints around an application run, for comparing whole outputs.
#include <regex>
#include <string>

namespace HostOutput {

enum Colour { White, Red, Green };

// One coloured, time-stamped line as the host writes it, with the stamp as "[TS]".
inline std::string Line(Colour colour, char const* tag, std::string const& text) {
  static char const* const sequences[] = {"\x1b[1;37m", "\x1b[1;31m", "\x1b[1;32m"};
  return std::string(sequences[colour]) + "[" + tag + "] " + text + "[TS]\n\x1b[0m";
}

// Time stamps become "[TS]"; anything that only looks like one stays and fails the compare.
inline std::string WithoutTimeStamps(std::string const& text) {
  static std::regex const stamp(R"(\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\])");
  return std::regex_replace(text, stamp, "[TS]");
}

inline std::string const Banner =
    "[CORE] Corvantis.Framework.Kernel : Standard Console Host\n"
    "       Version    : 1.0.2\n"
    "       Generation : 1\n"
    "\n\n";
inline std::string const Loading = Line(White, "HOST", "Loading core..");
inline std::string const Starting = Line(White, "HOST", "Starting application..");
inline std::string const Started = Line(Green, "HOST", "Application started successfully.");
inline std::string const Unloading = Line(White, "HOST", "Unloading core..");

inline std::string Exit(int code) {
  return Line(code == 0 ? Green : Red, "HOST", "Exit with code " + std::to_string(code));
}

}  // namespace HostOutput
