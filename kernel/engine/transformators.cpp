/*
 * Turns the name of a built-in function into its Transformators value. The table pairs each
 * accepted spelling with a value, and the parser defined after it is built from that table. The
 * header's extern declarations give both constants external linkage, which const objects at
 * namespace scope would otherwise lack.
 */
#include "kernel/engine/transformators.h"

namespace Corvantis::Framework::Kernel {

// A row beyond 42 fails to compile, while a missing one leaves a last entry with a null name and
// value 0, which is Concat. Rows do not follow the enum's numeric order: "mul" stands fifth but
// carries 27.
std::pair<char const*, Transformators> const g_Transformators[42] = {
    {"concat", Transformators::Concat},
    {"append", Transformators::Append},
    {"inc", Transformators::Inc},
    {"dec", Transformators::Dec},
    {"mul", Transformators::Mul},
    {"get", Transformators::Get},
    {"sizeof", Transformators::SizeOf},
    {"copy", Transformators::Copy},
    {"substr", Transformators::Substr},
    {"MakeByteVector", Transformators::MakeByteVector},
    {"Concat", Transformators::Concat},
    {"Append", Transformators::Append},
    {"GetBytes", Transformators::GetBytes},
    {"oneof", Transformators::OneOf},
    {"range", Transformators::Range},
    {"ToString", Transformators::ToString},
    {"HexToInt", Transformators::HexToInt},
    {"regexp", Transformators::RegExp},
    {"CheckBit", Transformators::CheckBit},
    {"Mask", Transformators::Mask},
    {"StartsWith", Transformators::StartsWith},
    {"mod", Transformators::Mod},
    {"ToHex", Transformators::ToHex},
    {"MakeEvent", Transformators::MakeEvent},
    {"Platform", Transformators::Platform},
    {"IfWin32", Transformators::IfWin32},
    {"lhs", Transformators::Lhs},
    {"rhs", Transformators::Rhs},
    {"ToInt", Transformators::ToInt},
    {"MakeArray", Transformators::MakeArray},
    {"MakeByteVectorMap", Transformators::MakeByteVectorMap},
    {"MakeSelector", Transformators::MakeSelector},
    {"Select", Transformators::Select},
    {"ToCygdrive", Transformators::ToCygdrive},
    {"MakeDictionary", Transformators::MakeDictionary},
    {"Not", Transformators::Not},
    {"BcdToInt", Transformators::BcdToInt},
    {"Format", Transformators::Format},
    {"GetNow", Transformators::GetNow},
    {"Transform", Transformators::Transform},
    {"Recognize", Transformators::Recognize},
    {"CheckDistance", Transformators::CheckDistance},
};

// Stays below the table, since objects of one source are initialized in order of definition.
IdentifierParser<Transformators, Transformators::Unknown> const g_TransformatorsParser(g_Transformators);

}  // namespace Corvantis::Framework::Kernel
