#pragma once

// The two readings of the shared expression functions and value tests. The declarative
// handlers of the engine and the tester's scripts call the same functions (functions.h,
// rangetest.h); where one of the two languages defines another result or another code for a
// function, that difference is a member here, and each language hands its own Dialect to the
// functions through its evaluation context (evaluationcontext.h). Every member says what the
// engine does and what the tester does; the two readings, EngineDialect and TesterDialect,
// stand side by side at the end. Each member keeps the result that its language gave before
// the two shared one implementation, which the handlers and scripts written for it rely on.
//
// Threading: plain constant data.

namespace Corvantis::Framework::Kernel::Expressions {

struct Dialect {
  // -- the answer of a function whose argument gives no value --
  // The engine answers "no value" (kind 1) throughout; the tester has a code per family.
  //
  // concat, append, MakeArray and GetBytes: an item that gives no value (the tester's code of
  // a missing operand, 32).
  int itemWithoutValue;
  // ToHex: an item that gives no value (the tester's code of a mismatched argument, 30).
  int hexItemWithoutValue;
  // Every other function: ToInt with another item count than one, an item without value or a
  // value it does not read; substr and copy with a first item without value (the tester's code
  // of an evaluation error, 17); and the engine's integer operators, sizeof, get, ToString and
  // MakeByteVector, whose tester forms never fail (but mul of one factor, mulWithOneItem).
  int argumentWithoutValue;

  // -- how arguments are read --
  // The tester trims the whole argument text of GetBytes, sizeof, get and Platform before it
  // reads it; the engine reads it as written (Platform compares it byte for byte).
  bool trimsWholeArgument;
  // The tester's inc, dec, mul, sizeof and get take an operand whose evaluation fails as it is
  // written, unevaluated; the engine's give no value instead (mod, lhs, rhs and Mask: the
  // result as the evaluation left it, kind 0).
  bool keepsUnevaluatedOperand;

  // -- concat --
  // The engine joins a byte vector as "{0x0A, 0xFF}", each byte "0x" and two upper-case
  // digits; the tester joins its text form, the bytes in decimal ("{10, 255}").
  bool concatJoinsBytesInHexadecimal;
  // The engine evaluates the joined text again only when it begins with "?" or "<"; the
  // tester always does (and its evaluation changes only a text in angle brackets).
  bool concatEvaluatesOnlyReferences;

  // -- ToString --
  // The tester gives the empty String for an argument without value; the engine no value.
  bool toStringEmptyWithoutValue;

  // -- MakeByteVector --
  enum class ByteVectorInput {
    // The engine's: the argument is read as one value; only a String gives bytes, each two
    // hexadecimal digits one byte, and a text of odd length or with any other character gives
    // none at all; another value leaves the result as it came; no value gives no value.
    Value,
    // The tester's: the argument, without its leading white space, is hexadecimal text taken
    // two characters a byte, a non-digit counting as 15 and a lone last character paired with
    // a non-digit; only a text that begins with "<" is evaluated first (trimmed, and its value
    // taken as text), and one that gives no value leaves the byte vector empty. Never fails.
    Text,
  };
  ByteVectorInput byteVectorInput;

  // -- Platform --
  // The tester answers a key it does not know with "Linux." and the key; the engine, like the
  // empty key, with "Linux".
  bool platformNamesOtherKeys;

  // -- inc and dec --
  // The tester takes the whole argument text as the one operand (not split, not trimmed); the
  // engine splits it into items and adds or subtracts a second item when there is one.
  bool incDecTakeWholeText;

  // -- mul --
  // mul without an item: the engine has no operand and so no value (kind 1); the tester
  // leaves the result as it came (0).
  int mulWithoutItems;
  // mul with one item: the engine gives that item read as an Int32; the tester refuses a product of
  // one factor with its code of a call it cannot make (51), since it has no second factor to
  // read. 0: the item is the product.
  int mulWithOneItem;

  // -- ToInt --
  // The tester reads an Int32, a String by its leading decimal number, and an array or byte
  // vector of one byte or of four bytes (big-endian); any other value is refused. The engine
  // converts any value as the value model does.
  bool toIntReadsOnlyNumbersTextsAndBytes;

  // -- sizeof --
  // The tester counts items: an array's items, a byte vector's bytes, none for Empty and one
  // for any other value. The engine counts a String's bytes, an array's items and the bytes of
  // any other value's byte form.
  bool sizeOfCountsItems;

  // -- get --
  enum class GetForm {
    // The engine's: exactly two items, the container and the index; an element of an array,
    // or of any other value the byte at the index as Int32; past the end, the result stays as
    // it came.
    ContainerAndIndex,
    // The tester's: the container before the argument's last comma and the index after it
    // (both the whole text when there is none); the value viewed as items (an array's items, a
    // byte vector's bytes, one item for any other value, none for Empty); the item found is
    // evaluated again and that code answers; past the end the result is the argument text.
    ItemBeforeLastComma,
  };
  GetForm getForm;

  // -- substr and copy --
  // The tester reads start, count and tail as signed numbers (a negative start counts from 0,
  // a negative count or tail takes the rest); the engine reads them as unsigned 32-bit
  // numbers, so that a negative one is a very large one.
  bool slicePositionsSigned;
  // The engine has the forms (value, "*", n), the last n, and for substr (value, "%", n); the
  // tester reads "*" and "%" as the number 0.
  bool sliceHasTailForms;
  // The tester evaluates the first item whatever the item count and gives an empty result for
  // a count other than 2, 3 or 4; the engine evaluates nothing then and leaves the result.
  bool sliceEmptyForOtherCounts;
  // The engine's four-item substr throws std::out_of_range for a start past the end, as the
  // string library does; the tester gives the empty text, since an exception would end its run
  // without a verdict.
  bool substrThrowsForStartPastEnd;

  // -- <range:...> --
  // The tester splits the list at every comma, drops empty items and trims the others; the
  // engine splits it as argument lists are split (commas inside quotes, angle brackets and
  // braces do not count, and an empty item stays one).
  bool rangeSplitsAtEveryComma;
};

// The engine's reading: every function without a value for an argument gives no value.
inline constexpr Dialect EngineDialect{
    .itemWithoutValue = 1,
    .hexItemWithoutValue = 1,
    .argumentWithoutValue = 1,
    .trimsWholeArgument = false,
    .keepsUnevaluatedOperand = false,
    .concatJoinsBytesInHexadecimal = true,
    .concatEvaluatesOnlyReferences = true,
    .toStringEmptyWithoutValue = false,
    .byteVectorInput = Dialect::ByteVectorInput::Value,
    .platformNamesOtherKeys = false,
    .incDecTakeWholeText = false,
    .mulWithoutItems = 1,
    .mulWithOneItem = 0,
    .toIntReadsOnlyNumbersTextsAndBytes = false,
    .sizeOfCountsItems = false,
    .getForm = Dialect::GetForm::ContainerAndIndex,
    .slicePositionsSigned = false,
    .sliceHasTailForms = true,
    .sliceEmptyForOtherCounts = false,
    .substrThrowsForStartPastEnd = true,
    .rangeSplitsAtEveryComma = false,
};

// The tester's reading; its codes are those of its failures (modules/tester/scriptcontext.h
// holds them to the tester's protocol).
inline constexpr Dialect TesterDialect{
    .itemWithoutValue = 32,
    .hexItemWithoutValue = 30,
    .argumentWithoutValue = 17,
    .trimsWholeArgument = true,
    .keepsUnevaluatedOperand = true,
    .concatJoinsBytesInHexadecimal = false,
    .concatEvaluatesOnlyReferences = false,
    .toStringEmptyWithoutValue = true,
    .byteVectorInput = Dialect::ByteVectorInput::Text,
    .platformNamesOtherKeys = true,
    .incDecTakeWholeText = true,
    .mulWithoutItems = 0,
    .mulWithOneItem = 51,
    .toIntReadsOnlyNumbersTextsAndBytes = true,
    .sizeOfCountsItems = true,
    .getForm = Dialect::GetForm::ItemBeforeLastComma,
    .slicePositionsSigned = true,
    .sliceHasTailForms = false,
    .sliceEmptyForOtherCounts = true,
    .substrThrowsForStartPastEnd = false,
    .rangeSplitsAtEveryComma = true,
};

}  // namespace Corvantis::Framework::Kernel::Expressions
