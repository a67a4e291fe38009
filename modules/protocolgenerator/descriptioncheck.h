#pragma once

// The check that a protocol's description can become a header that compiles and means what
// the description says, made before anything of the header is written; nothing else is
// refused. A namespace of C++ names (empty parts are dropped, except in front); protocol and
// message numbers that are whole numbers of 16 bits (the two halves of a message code);
// generations from 0 up; names of messages, arguments, types and their values, and the names
// the header makes of them (parameters, accessors, members, helpers), that C++ takes where the
// header writes them: no keyword where a name stands alone, nothing the compiler reserves, and
// nothing a macro would replace there (of the framework's header, the headers it includes, or
// the compiler's predefined ones in the standard and the GNU modes; a macro defined as its own
// name replaces nothing, a function-like one only a name with a "(" behind it); names that do
// not stand where the generated code means one of its own: a name of the framework's that a
// line of the generation block uses unqualified after the declaration, the names of the
// generation's namespace, the members and helpers it declares beside them, the members of the
// generated classes and of their bases, and the parameters and locals declared before a use of
// a type;
// argument and field types that the generated code knows in the generation that uses them;
// aliases that name a typed argument; string defaults that the system's code page can hold;
// and numbers and defaults that are whole numbers fitting their field, never rewritten into
// some other. Only the generations the header has blocks of are checked. Across the protocols
// of one file: no two write the same header.
//
// The description's texts are UTF-8 (DescriptionAsUtf8, sourcetext.h); the failure texts are
// the system's (Windows-1251), the description's names in them converted.
//
// Threading: reads the description only; callable from any thread that may read it.

#include <string>

#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

// True when the dotted namespace of a protocol opens at least one namespace and every part it
// opens is a C++ name (cppnames.h) that the generated code does not use for its own (string,
// size_t, timestamp_t, ...). An empty part, between doubled dots or at the end, opens none and
// is dropped, as the header's frame drops it ("A..B." opens A and B); one in front is refused,
// as it would make the header a hidden file (".A.h").
bool IsValidNamespace(std::string const& dottedNamespace);

// The text to show when the dotted namespace is not valid (IsValidNamespace), naming the part
// that the compiler reserves or defines as a macro, when one is; empty when it is valid.
std::string CheckNamespace(std::string const& dottedNamespace);

// True when the dotted name of a used protocol, each dot becoming "::" in its import lines,
// gives a qualified C++ name: parts as above, and an empty part only in front (a leading "::").
bool IsValidUsedNamespace(std::string const& dottedNamespace);

// The namespace as the header uses it: every "::" written in the description becomes ".".
std::string CorrectedNamespace(std::string const& writtenNamespace);

// The text to show for the first fault of the protocol's description, or empty when it can be
// written. Namespace faults are the caller's to check (CheckNamespace). Never throws for a
// fault of the description.
std::string CheckProtocol(RegistryKeyWrapper const& protocol);

// The text to show when two protocols of the "Kernel\Protocols" root key have one corrected
// namespace, and so one header file; empty otherwise. Protocols without a namespace, or with
// one that is no text, are left to the writer.
std::string CheckNamespacesAreDistinct(RegistryKeyWrapper const& protocols);

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
