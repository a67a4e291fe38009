#pragma once

// How deep arrays may nest in the values that the system reads from text. The literal parser
// (Variant::Parse) takes as many levels as the TreeText reader does (kernel/formats), so that a
// value typed on a command line or in a script prints and reads back as TreeText, and no walk
// over what a reader made runs deeper than that. A text whose value would nest deeper is
// refused with the text below, which names the limit; braces that a literal leaves open build
// nothing and are never refused. The Ybc format takes 1024 levels (kernel/formats/ybcdatasource.h).
//
// Threading: constants.

namespace Corvantis::Framework::Kernel {

inline constexpr int TextArrayNestingLimit = 256;

inline constexpr char TextArraysTooDeep[] =
    "Превышена допустимая глубина вложенности массивов (256 уровней).";

}  // namespace Corvantis::Framework::Kernel
