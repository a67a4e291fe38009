// The check of a protocol's description before its header is written, and of its namespace.

#include <gtest/gtest.h>

#include <string>

#include "modules/protocolgenerator/descriptioncheck.h"
#include "modules/protocolgenerator/tests/descriptionfixture.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {
namespace {

// Puts each name of one table to three functions: IsValidNamespace, IsValidUsedNamespace and
// CheckNamespace. A row needs two verdicts because the two uses treat empty parts differently.
// They part in four rows: "A..B.", "Demo..Adv" and "Demo." are good only as a protocol's own
// namespace, ".Adv" only as the name of a used protocol. In the other rows both uses agree, so a
// rule about the parts themselves, such as keywords, reserved names or macros, is expected to hold
// for both.
TEST(DescriptionCheck, NamespacesMustBeCppNames) {
  // The rows fill the members by position, so the two verdicts must keep their order: {"Demo.",
  // true, false} means accepted as the protocol's own namespace and refused as a used one.
  // Swapping the two members would still compile and would turn the meaning of the rows where they
  // differ.
  struct Case {
    // Dots alone separate the parts, so "A::B" is refused although it reads like C++. A bad part
    // counts wherever it stands: "size_t.Adv" fails on its first part, "Demo.string" on its last.
    // For underscores the next character decides: "_Adv" has a capital behind it and is refused,
    // "A__B" has two in a row and is refused, while "_adv" and "_x" pass.
    char const* dotted;
    // Dropping the empty parts must leave at least one name: "A..B." leaves A and B and passes,
    // but "", "." and ".." leave nothing and fail. The empty part in front is the exception, as
    // the row of ".Adv" shows. This verdict is also the one expected of CheckNamespace.
    bool own;   // as a protocol's Namespace, whose empty parts the header drops
    // The replacement explains the verdicts on empty parts: "Demo..Adv" would become Demo::::Adv
    // and "Demo." would become Demo::, neither of which names a namespace, while ".Adv" becomes
    // ::Adv, which C++ reads as a name looked up from the global namespace. Hence the used form
    // takes an empty part in front and nowhere else.
    bool used;  // as the name of a used protocol, whose dots become "::"
  } const cases[] = {
      {"Corvantis.Framework.Kernel", true, true},
      {"A..B.", true, false},
      // In front, a dot would make the header a hidden file.
      {".Adv", false, true},
      {"Demo..Adv", true, false},
      {"Demo.", true, false},
      {"Ab_9._x", true, true},
      {"", false, false},
      {".", false, false},
      {"..", false, false},
      {"x/../../tmp/y", false, false},
      {"A.1B", false, false},
      {"A::B", false, false},
      {"A B", false, false},
      {"Файл", false, false},
      {"A.B-C", false, false},
      {"Demo.class", false, false},
      {"Demo.ENUM", false, false},
      // Names the generated code uses for its own, and macros of the headers it includes.
      {"Demo.string", false, false},
      {"size_t.Adv", false, false},
      {"Demo.timestamp_t", false, false},
      {"Demo.G1", false, false},
      {"Demo.EOF", false, false},
      {"errno", false, false},
      // Names reserved to the compiler, its built-in macros among them, and what it predefines.
      {"Demo.__FILE__", false, false},
      {"__LINE__.Adv", false, false},
      {"Demo._Adv", false, false},
      {"Demo.A__B", false, false},
      {"Demo._adv", true, true},
      {"linux.Adv", false, false},
      {"Demo.unix", false, false},
      // A macro that stands for its own name names a declaration beside the outermost namespace.
      {"stdin.Adv", false, false},
      {"Demo.offsetof", false, false},
  // What a 32-bit x86 compiler predefines in its GNU mode, and no other.
#ifdef __i386__
      {"Demo.i386", false, false},
#else
      {"Demo.i386", true, true},
#endif
  };
  // The last row follows the compiler that builds this test: Demo.i386 is expected to fail where
  // __i386__ is defined and to pass elsewhere. A run on one target therefore checks only one of
  // the two expectations. The EXPECT macros let the loop go on after a failure, so one run reports
  // each row that is wrong and not only the first.
  for (Case const& c : cases) {
    // The brackets around the name keep the rows with an empty or dotted name readable in a
    // failure: the empty name prints as [], and ".." as [..]. Without them the message of the
    // empty row would show no name at all.
    EXPECT_EQ(IsValidNamespace(c.dotted), c.own) << "[" << c.dotted << "]";
    // Checked apart from the line above because neither verdict follows from the other: ".Adv"
    // passes only here, "Demo." only there. A change that made both functions share one rule for
    // empty parts would fail in at least one of these rows.
    EXPECT_EQ(IsValidUsedNamespace(c.dotted), c.used) << "[" << c.dotted << "]";
    // CheckNamespace answers with a text and not with a bool, and an empty text means that the
    // namespace is accepted. Comparing it with the same verdict as IsValidNamespace holds the two
    // together: a name that one of them refuses, the other must refuse as well, so a new rule has
    // to reach both.
    EXPECT_EQ(CheckNamespace(c.dotted).empty(), c.own) << "[" << c.dotted << "]";
  }
}

// The refusal of a namespace names the part that the compiler reserves or defines, and says to
// rename it.
TEST(DescriptionCheck, NamespaceRefusalsNameTheCompilersPart) {
  // The three rows stand for three forms of the refusal. A reserved part is named with the reason
  // and the advice to rename it, a part that is a macro's name likewise with its own reason, and
  // "Demo.string" gets the plain sentence that ends after "C++", without a part or an advice. A
  // new reason with a wording of its own needs a row here.
  struct Case {
    // The text quotes the whole name first and the part at fault after it: "Demo.__FILE__" is
    // followed by __FILE__, "linux.Adv" by linux, so the part is found at the end as well as in
    // front. __FILE__ is both a reserved name and a macro; its row expects the reason about
    // reserved names, which fixes the one that wins when both apply.
    char const* dotted;
    // The complete text, not a part of it. The pieces of a literal are joined by the compiler
    // without anything between them, so where a row is broken has no effect, but each piece must
    // bring its own blank at the joint: "имя его " and "части " give "имя его части ".
    char const* refusal;
  } const cases[] = {
      {"Demo.__FILE__",
       "Ошибка формата файла протокола. Пространство имен Demo.__FILE__ не является именем C++: имя его "
       "части "
       "__FILE__ зарезервировано за компилятором (два подчеркивания подряд или подчеркивание и заглавная "
       "буква "
       "в начале): переименуйте его."},
      {"linux.Adv",
       "Ошибка формата файла протокола. Пространство имен linux.Adv не является именем C++: имя его части "
       "linux "
       "совпадает с именем макроса, который компилятор видит в сгенерированном заголовке: переименуйте его."},
      {"Demo.string",
       "Ошибка формата файла протокола. Пространство имен Demo.string не является именем C++."},
  };
  // Equality and not a search: a changed word, blank or full stop in the message fails here,
  // whereas the large table of FindsTheFirstFaultOfAProtocol looks only for a part of the text.
  // Whoever rewords one of these refusals has to change the row with it.
  for (Case const& c : cases) EXPECT_EQ(CheckNamespace(c.dotted), c.refusal);
}

// A protocol with one flag set F of count flags A01, A02, ... that take their bits by position.
std::string Flags(int count) {
  // The blanks in front carry the structure, two for each level: Flags stands at two, the set F at
  // four, its generation 1 at six, and the flags appended below at eight. The message M is there
  // only to complete the protocol; it has no arguments and plays no part in the check of the
  // flags.
  std::string text = "P : 3\n  Messages\n    M : 1\n  Flags\n    F\n      1\n";
  // The counting starts at 1, so a flag's number is one ahead of its bit: A01 takes bit 0, A32
  // takes bit 31, and A33 would need bit 32. The added zero gives the names up to A99 the same
  // width, so that sorting them by name leaves them in the order of their positions.
  for (int i = 1; i <= count; ++i)
    text += std::string("        A") + (i < 10 ? "0" : "") + std::to_string(i) + "\n";
  // Flags(32) and Flags(33) differ in their last line alone, so when the first is accepted and the
  // second refused, the flag A33 must be the cause. No number is written behind a flag, since a
  // given number would take the place of the bit that this pair of rows is about.
  return text;
}

// Gives CheckProtocol one small description after another and compares the text that comes back.
// Many rules are fixed from both sides, by a row that must be refused and a close neighbour that
// must pass. A message size_t in front of the message with a byte vector needs no separate proof
// of harm: the row where its own class sets one is refused, and the row where it stands behind
// that class passes. Whoever loosens or tightens a rule should expect the neighbour to fail and
// should look at both rows.
TEST(DescriptionCheck, FindsTheFirstFaultOfAProtocol) {
  // The limits sit one step beyond the last good number: 65536 is 2^16 and does not fit sixteen
  // bits, 4294967296 is 2^32, and -2147483649 is one below -2^31. Names are judged as the header
  // will write them: the argument Target gives the parameter target, the field _x gives m__x, and
  // the argument __LINE__ gives Set__LINE__. For parameters the default matters too: String : int
  // hides the type of Text : string, but with a default it is declared behind Text and passes,
  // although the description lists it first.
  struct Case {
    // Takes no part in the check; it is what the trace prints when the row fails. It should stay
    // unique, because a refused sound description otherwise shows only the unexpected text, and
    // several rows share nearly the same description.
    char const* name;
    // Begins with the key of the protocol at no indentation and goes two blanks deeper for each
    // level. In "P : 3\n  Messages\n    M : 1\n      1\n        A : int\n" the first 1 is the
    // number of the message M, the second its generation, and A an argument of that generation. It
    // is a std::string, while its neighbours are plain pointers, because the rows made by Flags
    // build their text at run time.
    std::string protocol;  // the protocol's key and what lies below it
    // How much of the text a row quotes decides how much it pins down. "Имя Codes занято" fixes
    // the name and the kind of fault only, while a row that quotes the whole sentence also fixes
    // the generation, the user of the name and the advice. The search compares bytes, so case,
    // blanks and punctuation count. An empty string is no part to look for but the demand that
    // nothing at all is reported.
    char const* fault;     // a part of the failure text; empty when the description is sound
  } const cases[] = {
      {"Sound",
       "P : 3\n  Using\n    U : 1\n      Enumerations\n        Far\n  Enumerations\n    Near\n      1\n      "
       "  V\n  Messages\n"
       "    A : 1\n      1\n        X : Far\n        Y : Near\n        Z : list<string>\n        Q : \"\"\n"
       "          Alias : X\n        Template : string\n          Default : \"\xD0\x9F\xD1\x80\xD0\xB8\"\n"
       "        Count : int\n          Default : -5\n        Level : Near\n          Default : Near.V\n"
       "        Limit : int\n          Default : <std.numeric_limits<int>.max()>\n"
       "    B : 2\n      Priority : 3\n      1\n",
       ""},
      // A protocol without messages has its types and frame only.
      {"NoMessages", "P : 3\n  Enumerations\n", ""},
      {"EmptyMessages", "P : 3\n  Messages\n", ""},
      // Codes that compile, however the numbers repeat, and the generation 0.
      {"TwoMessagesOneNumber", "P : 3\n  Messages\n    A : 4\n    B : 4\n", ""},
      {"MessageNumberZero", "P : 3\n  Messages\n    A : 0\n", ""},
      {"GenerationZero", "P : 3\n  Generations : {2, 0}\n  Messages\n    A : 1\n      0\n        X : int\n",
       ""},
      // A fault where the header has no block is not written.
      {"FaultOfAGenerationNotWritten",
       "P : 3\n  Generations : {1}\n  Messages\n    M : 1\n      2\n        A : Nope\n", ""},
      // Numbers are whole numbers that fit their field, or refused: never read as another.
      {"MessageNumberBeyondSixteenBits", "P : 3\n  Messages\n    A : 65536\n",
       "(65536) вне пределов от 0 до 65535"},
      {"MessageNumberThatIsAFraction", "P : 3\n  Messages\n    A : 3.7\n",
       "Номер сообщения A (3.7) не является целым числом"},
      {"MessageWithoutNumber", "P : 3\n  Messages\n    A\n", "Номер сообщения A не является целым числом"},
      {"GenerationThatIsNoNumber", "P : 3\n  Generations : {x, 1}\n",
       "Поколение x протокола P не является целым числом от 0 и выше"},
      {"NegativeGeneration", "P : 3\n  Generations : {-1}\n",
       "Поколение -1 протокола P не является целым числом"},
      {"ProtocolNumberBeyondSixteenBits", "P : 70000\n  Messages\n    A : 1\n",
       "Номер протокола P (70000) вне пределов от 0 до 65535"},
      {"ProtocolNumberThatIsAWord", "P : abc\n", "Номер протокола P (abc) не является целым числом"},
      {"ProtocolNumberThatIsEmpty", "P : \"\"\n", "Номер протокола P () не является целым числом"},
      {"ProtocolNumberWithAnExponent", "P : 1e3\n", "Номер протокола P (1e3) не является целым числом"},
      {"EnumerationValueBeyond32Bits", "P : 3\n  Enumerations\n    E\n      1\n        V : 4294967296\n",
       "Значение V типа E (4294967296) вне пределов"},
      {"EnumerationValueOfTwentyDigits",
       "P : 3\n  Enumerations\n    E\n      1\n        V : 99999999999999999999\n",
       "Значение V типа E (99999999999999999999) вне пределов"},
      {"EnumerationValueBelow32Bits", "P : 3\n  Enumerations\n    E\n      1\n        V : -2147483649\n",
       "Значение V типа E (-2147483649) вне пределов"},
      {"FlagValueBeyond32Bits", "P : 3\n  Flags\n    F\n      1\n        V : 4294967296\n",
       "Значение V типа F (4294967296) вне пределов"},
      {"UnknownArgumentType", "P : 3\n  Messages\n    M : 1\n      1\n        A : Strnig\n",
       "Неизвестный тип Strnig аргумента A сообщения M"},
      {"UnknownTypeInALaterGeneration", "P : 3\n  Messages\n    M : 1\n      1\n      2\n        A : Nope\n",
       "Неизвестный тип Nope"},
      {"AliasWithoutTarget", "P : 3\n  Messages\n    M : 1\n      1\n        A : \"\"\n",
       "Не задан ключ Alias аргумента A сообщения M"},
      {"ByteDefaultThatIsNoBytes",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : vector<byte>\n          Default : {300}\n",
       "не является набором байтов"},
      {"UnknownFieldType", "P : 3\n  Messages\n    M : 1\n  Structures\n    S\n      1\n        F : Nope\n",
       "Неизвестный тип Nope поля F структуры S"},
      // The 32nd flag by its position takes the highest bit, 1 << 31; a 33rd has none.
      {"FlagOfBit31", Flags(32), ""},
      {"FlagBeyondBit31", Flags(33), "Значение A33 типа F не помещается в 32 бита флагов: задайте его число"},
      // Names that C++ does not take, and names the generated code already uses.
      {"MessageNameWithADash", "P : 3\n  Messages\n    Get-Value : 1\n",
       "Имя сообщения Get-Value не является допустимым именем C++"},
      {"MessageNamedAfterAKeyword", "P : 3\n  Messages\n    delete : 1\n",
       "Имя сообщения delete не является"},
      {"MessageNamedAfterAWrapperMacro", "P : 3\n  Messages\n    ENUM : 1\n",
       "Имя сообщения ENUM совпадает с именем макроса"},
      {"ArgumentNameWithABlank", "P : 3\n  Messages\n    M : 1\n      1\n        Full Name : string\n",
       "Имя аргумента Full Name сообщения M не является"},
      {"ArgumentWhoseParameterIsAKeyword",
       "P : 3\n  Messages\n    M : 1\n      1\n        Default : string\n",
       "Аргумент Default сообщения M дает параметр default, который не является допустимым именем C++"},
      {"ArgumentWhoseParameterIsTheTarget",
       "P : 3\n  Messages\n    M : 1\n      1\n        Target : string\n",
       "дает параметр target, имя которого занято"},
      {"ArgumentWhoseParameterIsTheMessage", "P : 3\n  Messages\n    M : 1\n      1\n        Cmd : int\n",
       "дает параметр cmd, имя которого занято"},
      {"MessageNamedAfterTheClientClass", "P : 3\n  Messages\n    Wrapper : 1\n",
       "Имя Wrapper занято сгенерированным кодом заголовка"},
      {"EnumerationNamedAfterTheMessageCodes", "P : 3\n  Enumerations\n    Codes\n", "Имя Codes занято"},
      // A type or message named as a name of the framework that a line of its block uses after
      // it would stand for that there; where none does, it is free.
      {"MessagesNamedAsFrameworkNamesNoLineUses",
       "P : 3\n  Messages\n    ByteVector : 1\n      1\n        Count : int\n    IMessage : 2\n      1\n"
       "    IVariant : 3\n      1\n    StringList : 4\n      1\n    Variant : 5\n      1\n    size_t : 6\n"
       "      1\n    std : 7\n      1\n        When : timestamp_t\n    string : 8\n      1\n",
       ""},
      {"MessageNamedAsAFrameworkTypeAnArgumentUses",
       "P : 3\n  Messages\n    A : 1\n      1\n        Data : vector<byte>\n    ByteVector : 2\n      1\n",
       "Имя ByteVector сообщения скрыло бы в поколении 1 одноименное имя каркаса, которое использует "
       "аргумент "
       "Data сообщения A: переименуйте сообщение."},
      {"MessageNamedStdBeforeATimesDefault",
       "P : 3\n  Messages\n    std : 1\n      1\n    Z : 2\n      1\n        When : timestamp_t\n          "
       "Default : Now\n",
       "Имя std сообщения скрыло бы в поколении 1 одноименное имя каркаса, которое использует аргумент When"},
      // A message class uses size_t in the setter of a byte vector: one declared before the
      // message that names it stands for it there, one behind does not.
      {"MessageNamedSizeTBehindAByteVectorsSetter",
       "P : 3\n  Messages\n    A : 1\n      1\n        Data : vector<byte>\n    size_t : 2\n      1\n", ""},
      {"MessageNamedSizeTWithAByteVector",
       "P : 3\n  Messages\n    size_t : 1\n      1\n        Data : vector<byte>\n",
       "Имя size_t сообщения скрыло бы в поколении 1 одноименное имя каркаса, которое использует аргумент "
       "Data "
       "сообщения size_t"},
      {"MessageNamedVariantWithAVariant",
       "P : 3\n  Messages\n    Variant : 1\n      1\n        Any : variant\n",
       "Имя Variant сообщения скрыло бы"},
      {"MessageNamedAsTheServersAddress", "P : 3\n  Messages\n    address : 1\n      1\n",
       "Имя address сообщения скрыло бы в поколении 1 одноименное имя каркаса, которое использует метод "
       "Sendaddress класса Implementation"},
      {"EnumerationNamedAsTheExceptionOfTheConversions",
       "P : 3\n  Enumerations\n    KernelException\n      1\n        A\n",
       "Имя KernelException перечисления скрыло бы в поколении 1 одноименное имя каркаса, которое использует "
       "преобразование значений перечислений: переименуйте перечисление."},
      {"FlagSetNamedAsTheExceptionBehindTheConversions",
       "P : 3\n  Enumerations\n    E\n      1\n        A\n  Flags\n    KernelException\n      1\n        A\n",
       ""},
      {"StructureNamedAsTheValuesItsFieldsBecome",
       "P : 3\n  Structures\n    Variant\n      1\n        X : int\n",
       "Имя Variant структуры скрыло бы в поколении 1 одноименное имя каркаса, которое использует класс "
       "структуры Variant: переименуйте структуру."},
      {"FieldOfAFrameworkTypeThatAnEnumerationHides",
       "P : 3\n  Enumerations\n    byte\n      1\n        A\n  Structures\n    S\n      1\n        B : "
       "byte\n",
       "Имя byte перечисления скрыло бы"},
      {"ImportedTypeNamedAsAFrameworkTypeNoLineUses",
       "P : 3\n  Using\n    U : 1\n      Enumerations\n        StringList\n  Messages\n    M : 1\n      1\n"
       "        A : string\n",
       ""},
      {"ImportedTypeNamedAsAFrameworkTypeAnArgumentUses",
       "P : 3\n  Using\n    U : 1\n      Enumerations\n        StringList\n  Messages\n    M : 1\n      1\n"
       "        A : string\n        B : list<string>\n",
       "Имя StringList типа используемого протокола U скрыло бы в поколении 1 одноименное имя каркаса, "
       "которое "
       "использует аргумент B сообщения M: переименуйте тип."},
      {"ImportedTypeNamedAsAFrameworkTypeALineUses",
       "P : 3\n  Using\n    U : 1\n      Flags\n        string\n  Structures\n    S\n      1\n"
       "        Text : string\n",
       "Имя string типа используемого протокола U скрыло бы в поколении 1 одноименное имя каркаса, которое "
       "использует класс структуры S: переименуйте тип."},
      {"StructureNamedAfterAGeneration", "P : 3\n  Structures\n    G1\n", "Имя G1 занято"},
      {"MessageNamedAfterAnEnumerationsConversion",
       "P : 3\n  Enumerations\n    Shade\n  Messages\n    ConvertToShade : 1\n", "Имя ConvertToShade занято"},
      {"StructureNamedAfterAnImportedFlagSetsValidator",
       "P : 3\n  Using\n    U : 1\n      Flags\n        F\n  Structures\n    IsValidFValue\n",
       "Имя IsValidFValue занято"},
      {"MessageNamedAfterAMemberOfTheClientBase", "P : 3\n  Messages\n    m_sModuleId : 1\n",
       "Имя m_sModuleId занято"},
      // Named like a member of the client's base, a message's client method hides it: a call
      // meant for the base does not compile, but a binding that its parameters take would send
      // the message instead.
      {"MessagesNamedAsTheClientsBase",
       "P : 3\n  Messages\n    GetModuleId : 1\n    GetEndPoint : 2\n      1\n        Id : string\n"
       "    SetModuleId : 3\n      1\n        Id : string\n",
       ""},
      {"MessageNamedAsTheClientsBindingWithOtherParameters",
       "P : 3\n  Messages\n    SetModuleId : 1\n      1\n        Id : string\n        Count : int\n", ""},
      {"MessageThatWouldTakeTheClientsBinding",
       "P : 3\n  Messages\n    SetModuleId : 1\n      1\n        Address : string\n        Bound : bool\n"
       "        Retry : int\n          Default : 3\n",
       "Сообщение SetModuleId дает клиенту Wrapper метод SetModuleId, который принял бы вызов привязки "
       "клиента "
       "SetModuleId(адрес, модуль) и отправил бы сообщение вместо привязки: переименуйте сообщение."},
      {"AnswerNamedAsTheClientsBinding",
       "P : 3\n  Messages\n    SetModuleIdAnswer : 1\n      1\n        Id : string\n        Bound : bool\n",
       ""},
      {"ArgumentWhoseAccessorsHideTheTypedOnes",
       "P : 3\n  Messages\n    M : 1\n      1\n        Argument_int : int\n",
       "Аргумент Argument_int сообщения M дает метод доступа SetArgument_int, который скрыл бы метод "
       "SetArgument_int базового класса, которым класс передает значение аргумента Argument_int: "
       "переименуйте "
       "аргумент."},
      {"ArgumentWhoseAccessorsHideTypedOnesNotCalled",
       "P : 3\n  Messages\n    M : 1\n      1\n        Argument_int : string\n        Argument_x : string\n",
       ""},
      // An argument's accessors hide those of the base that nothing of the class calls.
      {"ArgumentsNamedAsTheSenderAndThePriority",
       "P : 3\n  Messages\n    M : 1\n      1\n        SourceId : string\n        Priority : int\n", ""},
      {"ArgumentNamedAsThePriorityItsMessageSets",
       "P : 3\n  Messages\n    M : 1\n      Priority : 2\n      1\n        Priority : int\n",
       "Аргумент Priority сообщения M дает метод доступа SetPriority, который скрыл бы метод SetPriority "
       "базового класса, которым InitializeMessage задает приоритет сообщения (ключ Priority): переименуйте "
       "аргумент."},
      {"ArgumentWhoseParameterHidesTheDispatcher",
       "P : 3\n  Messages\n    M : 1\n      1\n        m_RequestDispatcher : int\n",
       "дает параметр m_RequestDispatcher, имя которого занято"},
      {"ArgumentWhoseParameterIsTheTypeOfAnother",
       "P : 3\n  Messages\n    M : 1\n      1\n        String : int\n        Text : string\n",
       "Аргумент String сообщения M дает параметр string, имя которого носит тип или значение по умолчанию "
       "аргумента Text"},
      // A parameter is declared from its own default on: behind the parameter that uses its
      // name's type, it hides nothing.
      {"ParameterNamedAsTheTypeOfOneBeforeIt",
       "P : 3\n  Messages\n    M : 1\n      1\n        String : int\n          Default : 1\n"
       "        Text : string\n",
       ""},
      {"ParameterNamedAsTheStdOfATimesDefault",
       "P : 3\n  Messages\n    M : 1\n      1\n        Std : int\n        When : timestamp_t\n"
       "          Default : Now\n",
       "Аргумент Std сообщения M дает параметр std, имя которого носит тип или значение по умолчанию "
       "аргумента When"},
      {"ParameterNamedAsItsOwnTypeWithADefault",
       "P : 3\n  Enumerations\n    tone\n      1\n        A\n  Messages\n    M : 1\n      1\n"
       "        Tone : tone\n          Default : tone.A\n",
       "Аргумент Tone сообщения M дает параметр tone, имя которого носит тип или значение по умолчанию "
       "аргумента Tone"},
      {"ParameterNamedAsItsOwnTypeWithoutADefault",
       "P : 3\n  Enumerations\n    tone\n      1\n        A\n  Messages\n    M : 1\n      1\n"
       "        Tone : tone\n",
       ""},
      {"AliasGivesNoParameter",
       "P : 3\n  Messages\n    M : 1\n      1\n        Text : string\n        text : \"\"\n"
       "          Alias : Text\n        cmd : \"\"\n          Alias : Text\n",
       ""},
      {"ArgumentWhoseParameterIsItsOwnType",
       "P : 3\n  Messages\n    M : 1\n      1\n        Message : message\n"
       "        ModuleId : string\n",
       ""},
      {"TwoArgumentsOneParameter",
       "P : 3\n  Messages\n    M : 1\n      1\n        Name : string\n        name : string\n",
       "Аргументы Name и name сообщения M дают один параметр name"},
      // Inside a class of the header, a name that the class declares or calls, or that is
      // declared before a type's use, stands for that there.
      {"MessageNamedAsAnAccessorOfItsOwn",
       "P : 3\n  Messages\n    SetCount : 1\n      1\n        Count : int\n",
       "Сообщение SetCount названо так же, как метод доступа SetCount аргумента Count в его классе поколения "
       "1: "
       "переименуйте сообщение или аргумент."},
      {"MessageNamedAsTheSetterOfAnArgumentValue",
       "P : 3\n  Messages\n    SetValue : 1\n      1\n        Value : int\n",
       "Сообщение SetValue названо так же, как метод доступа SetValue аргумента Value"},
      {"MessageNamedAsATypedAccessorItCalls",
       "P : 3\n  Messages\n    GetArgument_int : 1\n      1\n        Count : int\n",
       "Сообщение GetArgument_int названо так же, как метод GetArgument_int базового класса, которым класс "
       "передает значение аргумента Count в его классе поколения 1: переименуйте сообщение."},
      {"MessageNamedAsTheSetterOfThePriorityItSets",
       "P : 3\n  Messages\n    SetPriority : 1\n      Priority : 2\n      1\n",
       "Сообщение SetPriority названо"},
      {"MessageNamedAsMembersItNeitherDeclaresNorCalls",
       "P : 3\n  Messages\n    SetPriority : 1\n      1\n        Count : int\n    SetArgument_ByteVector : "
       "2\n"
       "      1\n        Count : int\n    MessageWrapper : 3\n",
       ""},
      {"TypeNamedAsAnAccessorOfTheMessageUsingIt",
       "P : 3\n  Enumerations\n    SetCount\n      1\n        A\n  Messages\n    M : 1\n      1\n"
       "        Count : int\n        Mode : SetCount\n",
       "Тип SetCount аргумента Mode сообщения M назван так же, как член, параметр или переменная класса "
       "сообщения M"},
      {"TypeNamedAsAMemberOfTheMessageBase",
       "P : 3\n  Flags\n    Held\n      1\n        A\n  Messages\n    M : 1\n      1\n        Mode : Held\n",
       "Тип Held аргумента Mode сообщения M назван так же"},
      {"TypeNamedAsTheLocalOfAByteDefaultBeforeIt",
       "P : 3\n  Enumerations\n    tmpData\n      1\n        A\n  Messages\n    M : 1\n      1\n"
       "        Data : vector<byte>\n          Default : {1, 2}\n        Mode : tmpData\n          Default : "
       "0\n",
       "Тип tmpData аргумента Mode сообщения M назван так же"},
      {"StructureNamedAsTheParameterOfItsAccessors",
       "P : 3\n  Structures\n    value\n      1\n        X : int\n  Messages\n    M : 1\n      1\n"
       "        Where : value\n",
       "Тип value аргумента Where сообщения M назван так же"},
      {"TypesNamedAsLocalsDeclaredBehindTheirUses",
       "P : 3\n  Structures\n    copy\n      1\n        X : int\n    result\n      1\n        X : int\n"
       "  Flags\n    cmd\n      1\n        A\n    mask\n      1\n        A\n    value\n      1\n        A\n"
       "  Enumerations\n    tmpData\n      1\n        A\n  Messages\n    M : 1\n      1\n        A : copy\n"
       "        B : result\n        C : cmd\n          Default : cmd.A\n        D : mask\n        E : value\n"
       "        F : tmpData\n        Data : vector<byte>\n          Default : {1}\n",
       ""},
      {"TypeNamedAsAClientMethod",
       "P : 3\n  Enumerations\n    Other\n      1\n        A\n  Messages\n    M : 1\n      1\n"
       "        Mode : Other\n    Other2 : 2\n",
       ""},
      {"TypeNamedAsAServerMethod",
       "P : 3\n  Enumerations\n    RaiseM\n      1\n        A\n  Messages\n    M : 1\n      1\n"
       "        Mode : RaiseM\n",
       "Тип RaiseM аргумента Mode сообщения M назван так же, как член, параметр или переменная класса "
       "Implementation"},
      {"TypeNamedAsTheServersTarget",
       "P : 3\n  Enumerations\n    target\n      1\n        A\n  Messages\n    MAnswer : 1\n      1\n"
       "        Mode : target\n",
       "Тип target аргумента Mode сообщения MAnswer назван так же, как член, параметр или переменная класса "
       "Implementation"},
      {"TypeNamedAsAMemberOfTheClientBase",
       "P : 3\n  Flags\n    GetEndPoint\n      1\n        A\n  Messages\n    M : 1\n      1\n"
       "        Mode : GetEndPoint\n",
       "Тип GetEndPoint аргумента Mode сообщения M назван так же, как член, параметр или переменная класса "
       "Wrapper"},
      {"EnumerationNamedAsItsConversionsParameter", "P : 3\n  Enumerations\n    value\n      1\n        A\n",
       "Имя value перечисления совпадает с именем параметра"},
      {"FlagSetNamedAsAParameterOfItsHelpers", "P : 3\n  Flags\n    variable\n      1\n        A\n",
       "Имя variable набора флагов совпадает с именем параметра"},
      {"StructureNamedAsAMemberOfItsOwn", "P : 3\n  Structures\n    GetX\n      1\n        X : int\n",
       "Имя GetX структуры совпадает с именем параметра или члена"},
      {"FieldGivingAMemberTheStructureDeclares",
       "P : 3\n  Structures\n    S\n      1\n        Fields : int\n",
       "Поле Fields структуры S дает член GetFields, который класс структуры уже объявляет"},
      // Macros of the headers the generated header includes, those the compiler predefines, and
      // the names it reserves, its built-in macros among them.
      {"EnumerationValueNamedAfterAMacro", "P : 3\n  Enumerations\n    E\n      1\n        EOF\n",
       "Имя значения EOF перечисления E совпадает с именем макроса, который компилятор видит в "
       "сгенерированном заголовке: переименуйте его."},
      {"MessageNamedAfterAMacro", "P : 3\n  Messages\n    NULL : 1\n", "Имя сообщения NULL совпадает"},
      // The macros paste an argument's name into its accessors, which a macro of its own name
      // does not replace; its parameter is checked on its own.
      {"ArgumentsNamedAfterMacros",
       "P : 3\n  Messages\n    M : 1\n      1\n        EOF : int\n        INT_MAX : int\n        Stdin : "
       "int\n",
       ""},
      {"MessageNamedAfterAMacroOfItsOwnName",
       "P : 3\n  Messages\n    stdin : 1\n      1\n        Count : int\n", ""},
      {"MessageNamedAfterAFunctionLikeMacro", "P : 3\n  Messages\n    offsetof : 1\n",
       "Имя сообщения offsetof совпадает с именем макроса"},
      {"TypesAndValuesNamedAfterFunctionLikeMacrosAndMacrosOfTheirOwnNames",
       "P : 3\n  Enumerations\n    offsetof\n      1\n        stdin\n        assert\n  Flags\n    va_arg\n"
       "      1\n        stderr\n  Messages\n    M : 1\n      1\n        A : offsetof\n        B : va_arg\n",
       ""},
      {"FlagValueNamedAfterAMacro", "P : 3\n  Flags\n    F\n      1\n        EINVAL\n",
       "Имя значения EINVAL набора флагов F совпадает"},
      {"StructureNamedAfterAMacro", "P : 3\n  Structures\n    errno\n", "Имя структуры errno совпадает"},
      {"ArgumentWhoseParameterIsAMacroOfTheGnuMode",
       "P : 3\n  Messages\n    M : 1\n      1\n        linux : int\n",
       "Аргумент linux сообщения M дает параметр linux: имя linux совпадает с именем макроса"},
      {"EnumerationNamedAfterAMacroOfTheGnuMode", "P : 3\n  Enumerations\n    unix\n",
       "Имя перечисления unix совпадает"},
      // A field's name stands behind "m_", "Get" and "Set" only.
      {"FieldsNamedAfterMacrosAndAKeyword",
       "P : 3\n  Structures\n    S\n      1\n        i386 : int\n        EOF : int\n        class : int\n",
       ""},
      {"FieldWhoseMemberIsReserved", "P : 3\n  Structures\n    S\n      1\n        _x : int\n",
       "Имя поля _x структуры S дает имя m__x, которое зарезервировано"},
      {"ArgumentNamedAfterABuiltInMacro", "P : 3\n  Messages\n    M : 1\n      1\n        __LINE__ : int\n",
       "Имя аргумента __LINE__ сообщения M дает имя Set__LINE__, которое зарезервировано за компилятором "
       "(два "
       "подчеркивания подряд или подчеркивание и заглавная буква в начале): переименуйте его."},
      {"MessageNamedAfterABuiltInMacro", "P : 3\n  Messages\n    __COUNTER__ : 1\n",
       "Имя сообщения __COUNTER__ зарезервировано"},
      {"EnumerationValueWithAnUnderscoreAndACapital",
       "P : 3\n  Enumerations\n    E\n      1\n        _Pragma\n",
       "Имя значения _Pragma перечисления E зарезервировано"},
      {"FlagValueWithADoubleUnderscore", "P : 3\n  Flags\n    F\n      1\n        A__B\n",
       "Имя значения A__B набора флагов F зарезервировано"},
      {"ImportedTypeNamedAfterABuiltInMacro", "P : 3\n  Using\n    U : 1\n      Flags\n        __DATE__\n",
       "Имя типа __DATE__ используемого протокола U зарезервировано"},
      {"UsedProtocolWithAPartTheCompilerDefines", "P : 3\n  Using\n    A.linux : 1\n",
       "Используемый протокол A.linux не является пространством имен C++: имя его части linux совпадает"},
      {"NamesWithAnUnderscoreInFrontOrBehind",
       "P : 3\n  Enumerations\n    _shade\n      1\n        _dark\n        Light_\n  Messages\n    M : 1\n"
       "      1\n        Count_ : int\n",
       ""},
      {"EnumerationNameStartingWithADigit", "P : 3\n  Enumerations\n    1st\n",
       "Имя перечисления 1st не является"},
      {"EnumerationValueNamedAfterAKeyword", "P : 3\n  Enumerations\n    E\n      1\n        int\n",
       "Имя значения int перечисления E не является"},
      {"FlagValueWithADot", "P : 3\n  Flags\n    F\n      1\n        A.B\n",
       "Имя значения A.B набора флагов F не является"},
      {"StructureFieldWithADash", "P : 3\n  Structures\n    S\n      1\n        a-b : int\n",
       "Имя поля a-b структуры S не является"},
      {"ImportedTypeNameWithASlash", "P : 3\n  Using\n    U : 1\n      Flags\n        a/b\n",
       "Имя типа a/b используемого протокола U не является"},
      {"UsedProtocolThatIsNoNamespace", "P : 3\n  Using\n    ../U : 1\n",
       "Используемый протокол ../U не является пространством имен C++"},
      {"UsedProtocolWithAnEmptyPart", "P : 3\n  Using\n    A..B : 1\n",
       "Используемый протокол A..B не является пространством имен C++"},
      {"UsedProtocolOfGenerationZero", "P : 3\n  Using\n    A.B : 0\n", ""},
      {"UsedProtocolOfANegativeGeneration", "P : 3\n  Using\n    A.B : -1\n",
       "Поколение используемого протокола A.B (-1) вне пределов от 0"},
      {"UsedProtocolWithAnEmptyFirstPart", "P : 3\n  Using\n    .B : 1\n", ""},
      {"ProtocolWithAFailMessageAndNoCppName", "P-1 : 3\n  Messages\n    Fail : 1\n",
       "Имя протокола P-1 с сообщением Fail не является именем C++"},
      {"ProtocolWithAFailMessageNamedAfterKeywordsAndFrameNames",
       "class.string..G1 : 3\n  Messages\n    Fail : 1\n", ""},
      // Types and messages share each generation's namespace with the imported types.
      {"EnumerationAndMessageOfOneName", "P : 3\n  Enumerations\n    Shade\n  Messages\n    Shade : 1\n",
       "Имя Shade дано двум типам или сообщениям протокола"},
      {"ImportedAndOwnFlagsOfOneName", "P : 3\n  Using\n    U : 1\n      Flags\n        F\n  Flags\n    F\n",
       "Имя F дано двум типам"},
      {"MessageTwiceInOneGeneration", "P : 3\n  Messages\n    M : 1\n      1\n      01\n",
       "Сообщение M описано дважды для поколения 1"},
      // An alias takes the type of a typed argument beside it.
      {"AliasNamingNoArgument",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : string\n        B : \"\"\n          Alias : C\n",
       "Ключ Alias аргумента B сообщения M называет C, а аргумента с таким именем и типом в поколении 1 нет"},
      {"AliasNamingAnAlias",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : \"\"\n          Alias : B\n        B : \"\"\n"
       "          Alias : A\n",
       "Ключ Alias аргумента A сообщения M называет B"},
      {"AliasNamingAnArgumentOfAnotherGeneration",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : \"\"\n          Alias : B\n      2\n        B : "
       "int\n",
       "в поколении 1 нет"},
      // A type is known where its declaration is written.
      {"EnumerationOfAnotherGeneration",
       "P : 3\n  Enumerations\n    E\n      1\n        X\n  Messages\n    M : 1\n      2\n        A : E\n",
       "Тип E аргумента A сообщения M не объявлен для поколения 2"},
      {"ImportedStructure",
       "P : 3\n  Using\n    U : 1\n      Structures\n        S\n  Messages\n    M : 1\n      1\n"
       "        A : S\n",
       "Неизвестный тип S аргумента A сообщения M"},
      // What a message carries, and what a structure field can hold (a Variant is made of it).
      {"ArgumentOfAnUncarriedType", "P : 3\n  Messages\n    M : 1\n      1\n        A : set<int>\n",
       "Тип set<int> аргумента A сообщения M сообщения не переносят"},
      {"FieldOfAnEnumeration",
       "P : 3\n  Enumerations\n    E\n      1\n        X\n  Structures\n    S\n      1\n        F : E\n",
       "Тип E поля F структуры S не может быть типом поля структуры"},
      {"FieldOfAVariant", "P : 3\n  Structures\n    S\n      1\n        F : variant\n",
       "Тип variant поля F структуры S не может быть типом поля структуры"},
      // A default becomes C++ of its type.
      {"IntDefaultThatIsAWord",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : int\n          Default : abc\n",
       "Значение по умолчанию abc аргумента A сообщения M не подходит к типу int"},
      {"IntDefaultBeyond32Bits",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : int\n          Default : \"4294967296\"\n",
       "Значение по умолчанию 4294967296 аргумента A"},
      {"TimeDefaultThatIsAWord",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : timestamp_t\n          Default : Soon\n",
       "Значение по умолчанию Soon аргумента A сообщения M не подходит к типу timestamp_t"},
      {"EnumerationDefaultOfNoValue",
       "P : 3\n  Enumerations\n    E\n      1\n        X\n  Messages\n    M : 1\n      1\n        A : E\n"
       "          Default : E.Y\n",
       "Значение по умолчанию E.Y аргумента A сообщения M не подходит к типу E"},
      {"ListDefaultWithItems",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : list<string>\n          Default : \"{a}\"\n",
       "Значение по умолчанию {a} аргумента A"},
      {"IntDefaultOfNoValue",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : int\n          Default : {}\n", ""},
      {"IntDefaultThatIsAFraction",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : int\n          Default : 3.7\n",
       "Значение по умолчанию 3.7 аргумента A"},
      {"BoolDefaultOfTwo", "P : 3\n  Messages\n    M : 1\n      1\n        A : bool\n          Default : 2\n",
       "Значение по умолчанию 2 аргумента A сообщения M не подходит к типу bool"},
      {"FieldDefaultOfTheWrongKind",
       "P : 3\n  Structures\n    S\n      1\n        F : bool\n          Default : Yes\n",
       "Значение по умолчанию Yes поля F структуры S не подходит к типу bool"},
      // A string default becomes a literal of the system's code page.
      {"StringDefaultBeyondTheCodePage",
       "P : 3\n  Messages\n    M : 1\n      1\n        A : string\n          Default : \"\xE4\xB8\xAD\"\n",
       "Значение по умолчанию аргумента A сообщения M содержит символ, которого нет в кодировке "
       "Windows-1251"},
      {"FieldStringDefaultBeyondTheCodePage",
       "P : 3\n  Structures\n    S\n      1\n        F : string\n          Default : \"\xE2\x82\xBF\"\n",
       "Значение по умолчанию поля F структуры S содержит символ"},
  };
  // Each pass builds a description of its own, so a row neither sees the keys of the one before it
  // nor depends on its place in the table. A failure does not end the loop, and one run shows
  // which of the rows a change has affected.
  for (Case const& c : cases) {
    // Attaches the name of the row to the failures reported until the end of this pass. The trace
    // is bound to the scope of the loop body, so it is gone before the next row starts; set
    // outside the loop it could not follow the rows.
    SCOPED_TRACE(c.name);
    // A protocol that names no generations has blocks of 1 and 2, so that its faults are written.
    std::string text = c.protocol;
    // Searches the whole text and not the keys alone, so a row that used this word for something
    // else would get no added line. Four rows bring their own list, among them the one whose fault
    // lies in a generation that is not written. For the others the line goes behind the first line
    // feed: "P : 3\n  Messages\n" becomes "P : 3\n  Generations : {1, 2}\n  Messages\n". The first
    // line must therefore end in a line feed: without one, find gives npos, npos + 1 wraps to 0,
    // and the line would land in front of the protocol's key.
    if (text.find("Generations") == std::string::npos)
      text.insert(text.find('\n') + 1, "  Generations : {1, 2}\n");
    // The heading with the root key is put in front only now, after the insertion above. Added
    // earlier, it would hold the first line feed of the text, and the line with the generations
    // would end up above the key of the protocol instead of below it. The backslash is doubled for
    // C++; the text itself has a single one.
    RegistryKeyWrapper const protocol = Testing::ProtocolOf("<root>: Kernel\\Protocols\n" + text);
    // The answer is a single text, so a row for a refusal should hold just the fault it is meant
    // for: a second one found earlier would be reported in its place, and the row would fail
    // although its rule still works. The text is kept because it is both searched and, on a
    // failure, printed.
    std::string const fault = CheckProtocol(protocol);
    // The two kinds of rows need different comparisons. Searching for an empty string finds it at
    // position 0 of every text, so a sound description that was refused would still pass the
    // second branch; it must be compared with "" instead. The field is a plain pointer, and making
    // a std::string of it tests the characters and not the address. In the other branch the whole
    // text is printed, since the part alone would not show what was reported instead.
    if (std::string(c.fault).empty())
      EXPECT_EQ(fault, "");
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
