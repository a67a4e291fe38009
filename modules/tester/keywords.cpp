/*
 * Maps the words of a test script to enumeration values, with one table of text and value pairs
 * for each keyword family and one parser built over it. The tables are private to this source, so
 * the rest of the tester reaches them only through the parser objects at the end. A new keyword
 * needs its enumerator in keywords.h and its row here; without the row no text yields the value.
 */
#include "modules/tester/keywords.h"

#include <utility>

namespace Corvantis::Framework::Kernel::Tester {

namespace {

using C = CommandKind;
// Call and GrantMQ have rows although ExecuteStep refuses them: it fails them with
// CommandNotSupported, while Unknown ends as MalformedStep. Unknown has no row, so no script text
// names it.
constexpr std::pair<char const*, CommandKind> g_Commands[] = {
    {"DumpCall", C::DumpCall},
    {"Send", C::Send},
    {"Receive", C::Receive},
    {"Set", C::Set},
    {"Skip", C::Skip},
    {"Intercept", C::Intercept},
    {"EmulateMQ", C::EmulateMQ},
    {"GrantMQ", C::GrantMQ},
    {"Observe", C::Observe},
    {"ObserveOutput", C::ObserveOutput},
    {"Call", C::Call},
    {"StartTimer", C::StartTimer},
    {"CheckTimer", C::CheckTimer},
    {"ReceiveAsync", C::ReceiveAsync},
    {"InstallInterceptor", C::InstallInterceptor},
    {"UninstallInterceptor", C::UninstallInterceptor},
    {"ChangeFilter", C::ChangeFilter},
    {"Repeat", C::Repeat},
    {"IsEqual", C::IsEqual},
    {"SetOption", C::SetOption},
    {"If", C::If},
    {"ActivateUnit", C::ActivateUnit},
    {"LoadMetadata", C::LoadMetadata},
    {"Switch", C::Switch},
    {"Dispatch", C::Dispatch},
    {"CreateInstance", C::CreateInstance},
};

using S = SwitchInstruction;
// Greater and Less can be written as a sign or as a word, so ">" and "greater" give the same
// value; ">=" and "<=" have only the sign.
constexpr std::pair<char const*, SwitchInstruction> g_SwitchInstruction[] = {
    {"case", S::Case},       {"not", S::Not},   {">", S::Greater},         {"<", S::Less},
    {"greater", S::Greater}, {"less", S::Less}, {">=", S::GreaterOrEqual}, {"<=", S::LessOrEqual},
    {"default", S::Default},
};

constexpr std::pair<char const*, ConditionKind> g_Conditions[] = {
    {">", ConditionKind::Greater},
    {"<", ConditionKind::Less},
    {">=", ConditionKind::GreaterOrEqual},
    {"<=", ConditionKind::LessOrEqual},
};

// Unknown has no row here, so it cannot be written as a mode.
constexpr std::pair<char const*, IntervalCheckMode> g_IntervalCheckMode[] = {
    {"Fail", IntervalCheckMode::Fail},
    {"Pass", IntervalCheckMode::Pass},
};

constexpr std::pair<char const*, ReceiveAsyncMode> g_ReceiveAsyncMode[] = {
    {"ReceiveAll", ReceiveAsyncMode::ReceiveAll},
    {"First", ReceiveAsyncMode::First},
};

// All four words parse here; whether Any and None may be used is a separate matter, for which
// LoadFilter takes the flag allowAnyAndNone.
constexpr std::pair<char const*, FilterMode> g_FilterMode[] = {
    {"Include", FilterMode::Include},
    {"Exclude", FilterMode::Exclude},
    {"Any", FilterMode::Any},
    {"None", FilterMode::None},
};

using T = Transformators;
// The look-up is case-sensitive, so Concat and Append need two rows each to be accepted in both
// spellings. The other names have one: "ToHex" matches, "tohex" does not.
constexpr std::pair<char const*, Transformators> g_Transformators[] = {
    {"concat", T::Concat},
    {"append", T::Append},
    {"str", T::Str},
    {"makedate", T::MakeDate},
    {"maketime", T::MakeTime},
    {"makedatetime", T::MakeDateTime},
    {"dayof", T::DayOf},
    {"monthof", T::MonthOf},
    {"yearof", T::YearOf},
    {"inc", T::Inc},
    {"dec", T::Dec},
    {"get", T::Get},
    {"sizeof", T::SizeOf},
    {"copy", T::Copy},
    {"substr", T::Substr},
    {"MakeByteVector", T::MakeByteVector},
    {"Concat", T::Concat},
    {"Append", T::Append},
    {"GetBytes", T::GetBytes},
    {"Platform", T::Platform},
    {"ToString", T::ToString},
    {"ToArray", T::ToArray},
    {"MakeArray", T::MakeArray},
    {"ToHex", T::ToHex},
    {"mul", T::Mul},
    {"ToInt", T::ToInt},
};

}  // namespace

// The extern declarations in keywords.h give these const objects external linkage; without that
// include they would be local to this source. The tables are constexpr and so are ready before a
// parser's constructor reads them.
IdentifierParser<CommandKind, CommandKind::Unknown> const g_CommandKindParser(g_Commands);
// SwitchInstruction has no Unknown, so Default takes that place in the template arguments, besides
// being the value of the word "default".
IdentifierParser<SwitchInstruction, SwitchInstruction::Default> const g_SwitchInstructionParser(
    g_SwitchInstruction);
IdentifierParser<ConditionKind, ConditionKind::Unknown> const g_ConditionKindParser(g_Conditions);
IdentifierParser<IntervalCheckMode, IntervalCheckMode::Unknown> const g_IntervalCheckModeParser(
    g_IntervalCheckMode);
IdentifierParser<ReceiveAsyncMode, ReceiveAsyncMode::Unknown> const g_ReceiveAsyncModeParser(
    g_ReceiveAsyncMode);
IdentifierParser<FilterMode, FilterMode::Unknown> const g_FilterModeParser(g_FilterMode);
IdentifierParser<Transformators, Transformators::Unknown> const g_TransformatorsParser(g_Transformators);

}  // namespace Corvantis::Framework::Kernel::Tester
