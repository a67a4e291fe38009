#pragma once

// The small text functions that every section of a generated header shares: how a type
// written in a protocol description is named in the generated code, how a default value
// becomes a C++ expression, and how an argument's name becomes a parameter's name. Pure
// functions of their arguments; the tests whether a type is an enumeration, a flag set or a
// structure of a protocol live with the exporter (protocolexporter.h), which reads the
// description tree.
//
// Threading: no state; callable from any thread.

#include <string>

// The cast in front of a default value: empty for "int" and "bool", "(" + type + ")" for every
// other type.
std::string MakeCast(std::string const& type);

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

// The generated type of a description type: "list<string>" is "StringList", "set<string>"
// "StringSet", "list<int>" "IntList", "set<int>" "IntSet", "vector<byte>" "ByteVector",
// "vector<variant>" "VariantVector", "map<string, string>" "StringMap"; any other text stays as
// it is (exact comparison: case and blanks count).
std::string UpdateArgumentType(std::string const& type);

// "true" for exactly "True", "false" for exactly "False", any other text unchanged.
std::string Update(std::string const& value);

// A C++ expression for the default value of a parameter, member or argument of the type as the
// caller passes it: "{}" stays "{}" for byte vectors; dots become "::"; a value in angle
// brackets loses them; True and False become true and false; and the cast of MakeCast goes in
// front. Strings are not quoted here.
std::string MakeDefaultValue(std::string const& type, std::string const& value);

// The name with its first letter lower-cased (C locale); "template", a C++ keyword, becomes
// "sTemplate".
std::string DecapitalizeFirstLetter(std::string const& name);

// The text between double quotes as a C++ string literal: a backslash, a double quote, a line
// feed and a carriage return are escaped, every other byte stays as it is.
std::string QuoteStringLiteral(std::string const& text);

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
