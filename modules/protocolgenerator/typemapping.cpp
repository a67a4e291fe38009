/*
 * Turns the type names, default values, argument names and texts of a protocol description into
 * pieces of C++ source. MakeDefaultValue is the one function built on others: it rewrites the
 * value, passes it through Update and puts the result of MakeCast in front. Text that no rule
 * matches is passed on unchanged and is not reported.
 */
#include "modules/protocolgenerator/typemapping.h"

#include <cctype>
#include <map>

#include "kernel/core/utils.h"
#include "modulebase/stringutils.h"

std::string MakeCast(std::string const& type) {
  if (type == "int" || type == "bool") return {};
  return "(" + type + ")";
}

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

std::string UpdateArgumentType(std::string const& type) {
  static std::map<std::string, std::string> const generated = {
      {"list<string>", "StringList"},
      {"set<string>", "StringSet"},
      {"list<int>", "IntList"},
      {"set<int>", "IntSet"},
      {"vector<byte>", "ByteVector"},
      {"vector<variant>", "VariantVector"},
      {"map<string, string>", "StringMap"},
  };
  auto found = generated.find(type);
  return found == generated.end() ? type : found->second;
}

std::string Update(std::string const& value) {
  if (value == "True") return "true";
  if (value == "False") return "false";
  return value;
}

std::string MakeDefaultValue(std::string const& type, std::string const& value) {
  // Other types go on to the general path, where "{}" for StringList becomes "(StringList){}".
  if (value == "{}" && (type == "vector<byte>" || type == "ByteVector")) return "{}";
  std::string text = Utils::ReplaceAll(value, ".", "::");
  // Drops the first and last character, so "<>" becomes empty.
  if (Utils::IsExpression(text)) text = text.substr(1, text.size() - 2);
  return MakeCast(type) + Update(text);
}

std::string DecapitalizeFirstLetter(std::string const& name) {
  if (name.empty()) return name;
  std::string result = name;
  // std::tolower is undefined for negative values other than EOF, hence the detour through
  // unsigned char.
  result[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(result[0])));
  // Compared after lower-casing, so "Template" and "template" both become "sTemplate".
  return result == "template" ? "sTemplate" : result;
}

std::string QuoteStringLiteral(std::string const& text) {
  std::string quoted;
  quoted.reserve(text.size());
  for (char byte : text) {
    switch (byte) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default:
        quoted += byte;
    }
  }
  return quoted;
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
