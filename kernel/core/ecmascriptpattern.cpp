#include "kernel/core/ecmascriptpattern.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvantis::Framework::Kernel {

namespace {

// The engine's largest repeat count.
constexpr std::uint32_t MaxRepeatCount = 65535;
// Quantifiers in a row each wrap what the one before them repeats into a group of its own.
constexpr int MaxQuantifiersInARow = 250;

// The work watch's mark (wholematch.cpp counts the text passed over between two of them).
constexpr std::string_view WatchMark = "(?C)";
// Items written one after another before a mark comes between them: a long literal text then
// costs a mark every so many bytes, and a path through the pattern never runs longer than this
// between two marks but in a scan that has a mark on either side.
constexpr int ItemsBetweenMarks = 16;

// A refusal, thrown inside the reading and turned into its result at the end.
struct Refusal {
  PatternFault fault;
  std::string text;
};

[[noreturn]] void Refuse(PatternFault fault, std::string what, std::size_t offset) {
  throw Refusal{fault, std::move(what) + " at offset " + std::to_string(offset)};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One byte as the engine reads it literally, in a class or outside.
std::string Byte(unsigned char byte) {
  if (IsDigit(static_cast<char>(byte)) || IsAsciiLetter(static_cast<char>(byte)))
    return std::string(1, static_cast<char>(byte));
  constexpr char digits[] = "0123456789abcdef";
  return std::string{'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
}

// What a backslash and what follows it stand for.
struct Escape {
  enum class Kind { Byte, Class, WordBoundary, NotWordBoundary, BackReference };

  Kind kind;
  unsigned char byte = 0;   // Kind::Byte
  std::string engineText;   // Kind::Class: "\d" and the like
  std::uint32_t group = 0;  // Kind::BackReference

  static Escape Of(Kind kind) { return Escape{kind, 0, {}, 0}; }
  static Escape OfByte(unsigned char byte) { return Escape{Kind::Byte, byte, {}, 0}; }
};

// The escapes of other grammars that the engine would take on: refused rather than read as
// the letter, which is what the standard library makes of them.
char const* ForeignEscape(char letter) {
  switch (letter) {
    case 'A':
    case 'Z':
    case 'z':
    case 'G':
      return "an anchor of another grammar";
    case 'K':
      return "a match reset of another grammar";
    case 'Q':
    case 'E':
      return "quoting of another grammar";
    case 'p':
    case 'P':
      return "a character property of another grammar";
    case 'k':
    case 'g':
      return "a named or relative back reference of another grammar";
    default:
      return nullptr;
  }
}

// The construct of another grammar that "(?" followed by c opens.
std::string ForeignGroup(std::string_view rest) {
  char const c = rest.empty() ? '\0' : rest[0];
  if (c == '<' && rest.size() > 1 && (rest[1] == '=' || rest[1] == '!')) return "look-behind (?<= or (?<!";
  if (c == '<' || c == 'P' || c == '\'') return "a named group";
  if (c == '#') return "a comment group (?#";
  if (c == '>') return "an atomic group (?>";
  if (c == '|') return "a branch reset group (?|";
  if (c == '(') return "a conditional group (?(";
  if (c == 'C') return "a callout (?C";
  if (c == 'R' || c == '&' || IsDigit(c) || ((c == '+' || c == '-') && rest.size() > 1 && IsDigit(rest[1])))
    return "a recursion";
  return "an inline option";
}

// The standard library's names of character classes, lower-cased, and the engine's text.
char const* EngineClass(std::string const& lowerName) {
  static constexpr char const* names[][2] = {
      {"d", "\\d"},           {"w", "\\w"},           {"s", "\\s"},
      {"alnum", "[:alnum:]"}, {"alpha", "[:alpha:]"}, {"blank", "[:blank:]"},
      {"cntrl", "[:cntrl:]"}, {"digit", "[:digit:]"}, {"graph", "[:graph:]"},
      {"lower", "[:lower:]"}, {"print", "[:print:]"}, {"punct", "[:punct:]"},
      {"space", "[:space:]"}, {"upper", "[:upper:]"}, {"xdigit", "[:xdigit:]"},
  };
  for (auto const& name : names)
    if (lowerName == name[0]) return name[1];
  return nullptr;
}

enum class GroupKind { Capture, Plain, Ahead, NotAhead };

// The alternatives of a group, or of the whole pattern, as far as they are read.
struct Branches {
  // The most items that an alternative read so far ends with after its last mark.
  int longestTail = 0;
  // The deepest nesting of the engine's groups inside the items read so far.
  int innerDepth = 0;
  // The alternative being read, from 0.
  int alternative = 0;
};

constexpr std::size_t NoNode = static_cast<std::size_t>(-1);

// A group of the pattern, or the pattern itself (the first): what tells whether a back
// reference can meet its group's text.
struct GroupNode {
  GroupKind kind;
  // The group around it, and the alternative of that group that holds it.
  std::size_t parent = NoNode;
  int alternativeInParent = 0;
  std::size_t depth = 0;
  // A quantifier lets it run more than once, or not at all.
  bool repeats = false;
  bool neverRuns = false;
};

struct OpenGroup {
  GroupKind kind;
  std::size_t start;  // where the group begins in the engine's pattern
  std::uint32_t capture;
  std::size_t node;
  Branches branches;
};

// The item last written, which a quantifier would repeat.
struct Term {
  bool repeatable = false;
  std::size_t start = 0;  // where it begins in the engine's pattern
  int quantifiers = 0;
  // One item of the engine (a byte, a class): its repetition scans the text on its own,
  // without marks.
  bool single = false;
  // How deep the engine's groups nest inside it.
  int depth = 0;
  // The group it is, if it is one.
  std::size_t node = NoNode;
};

// A back reference read: its group, and where it stands: the innermost group around it (or the
// pattern) and the alternative of it.
struct Reference {
  std::uint32_t group;
  std::size_t node;
  int alternative;
};

class Reading {
 public:
  // capturing: whether the engine's groups capture; without, every group is a plain one.
  // readAsEmpty: for each back reference of the pattern in turn, whether it is written as the
  // empty string (what ReferencesHoldingNoText of an earlier reading found), or none for all
  // to compare text.
  Reading(std::string_view pattern, EngineRoad road, bool capturing,
          std::vector<bool> const* readAsEmpty = nullptr)
      : pattern(pattern), road(road), capturing(capturing), readAsEmpty(readAsEmpty) {}

  bool ReadsBackReferences() const { return readsBackReferences; }
  bool LooksAhead() const { return looksAhead; }
  std::size_t EmptyBackReferences() const { return emptyBackReferences; }
  std::size_t BackReferencesRead() const { return references.size(); }

  // For each back reference read, in turn, whether its group cannot hold text where the
  // reference stands, so that ECMAScript reads the reference as the empty string: when a
  // negative look-ahead that does not hold the reference holds the group (the look-ahead's
  // captures are reset whenever the match goes on past it), when a count of zero leaves the
  // group out, or when the group lies in another alternative of a choice that no quantifier
  // repeats (neither the choice's group nor any around it), since a choice takes one
  // alternative at a time. A repeated choice may carry the group's text from one repetition to
  // the next, as the standard library and the engine keep it.
  std::vector<bool> ReferencesHoldingNoText() const {
    std::vector<bool> empty;
    for (Reference const& reference : references) {
      // Up from the group and from the reference to the innermost group that holds both (the
      // pattern at least), noting the alternatives of it that lead to either; the group lies
      // below it, since the reference follows the group's end.
      std::size_t group = captureNodes[reference.group];
      std::size_t place = reference.node;
      int groupAlternative = 0;
      int referenceAlternative = reference.alternative;
      bool holdsNoText = false;
      while (group != place) {
        if (nodes[group].depth >= nodes[place].depth) {
          holdsNoText = holdsNoText || nodes[group].kind == GroupKind::NotAhead || nodes[group].neverRuns;
          groupAlternative = nodes[group].alternativeInParent;
          group = nodes[group].parent;
        } else {
          referenceAlternative = nodes[place].alternativeInParent;
          place = nodes[place].parent;
        }
      }
      if (!holdsNoText && groupAlternative != referenceAlternative) {
        bool repeated = false;
        for (std::size_t around = group; around != NoNode; around = nodes[around].parent)
          repeated = repeated || nodes[around].repeats;
        holdsNoText = !repeated;
      }
      empty.push_back(holdsNoText);
    }
    return empty;
  }

  std::string Run() {
    if (pattern.size() > MaxPatternLength)
      Refuse(PatternFault::Unsupported,
             "a pattern longer than " + std::to_string(MaxPatternLength) + " bytes", MaxPatternLength);
    while (at < pattern.size()) {
      std::size_t const offset = at;
      char const c = pattern[at++];
      switch (c) {
        case '|':
          EndBranch();
          ++Innermost().alternative;
          out += '|';
          Mark();
          term = Term{};
          break;
        case '(':
          OpenGroupAt(offset);
          break;
        case ')':
          CloseGroupAt(offset);
          break;
        case '[':
          ReadClassAt(offset);
          break;
        case '\\':
          WriteEscape(ReadEscape(false));
          break;
        case '.':
          Atom([&] { out += "[^\\n\\r]"; });
          break;
        case '^':
          Assertion("\\A");
          break;
        case '$':
          Assertion("\\z");
          break;
        case '*':
        case '+':
          Quantify(offset, std::string(1, c), Unbounded);
          break;
        case '?':
          Quantify(offset, "?", 1);
          break;
        case '{': {
          Count const count = ReadCount(offset);
          Quantify(offset, count.engineText, count.most);
          break;
        }
        default:
          Atom([&] { out += Byte(static_cast<unsigned char>(c)); });
      }
    }
    if (!groups.empty()) Refuse(PatternFault::Malformed, "missing closing parenthesis", pattern.size());
    return std::move(out);
  }

 private:
  Branches& Innermost() { return groups.empty() ? outermost : groups.back().branches; }

  // The innermost group open, or the pattern.
  std::size_t InnermostNode() const { return groups.empty() ? 0 : groups.back().node; }

  std::string_view MarkText() const { return road == EngineRoad::Backtracking ? WatchMark : ""; }

  // A mark of the work watch; the items after it count from none.
  void Mark() {
    out += MarkText();
    itemsSinceMark = 0;
  }

  // One more item on the path since the last mark: after too many a mark comes first.
  void CountItem() {
    if (itemsSinceMark >= ItemsBetweenMarks) Mark();
    ++itemsSinceMark;
  }

  void EndBranch() {
    Branches& branches = Innermost();
    branches.longestTail = std::max(branches.longestTail, itemsSinceMark);
  }

  // Takes note that the engine's groups nest depth deep inside the item just written, inside
  // the groups still open; refuses a nesting deeper than the engine is given.
  void NoteDepth(int depth, std::size_t offset) {
    if (groups.size() + static_cast<std::size_t>(depth) > MaxGroupNesting)
      Refuse(PatternFault::Unsupported,
             "groups nested more than " + std::to_string(MaxGroupNesting) + " deep", offset);
    Branches& branches = Innermost();
    branches.innerDepth = std::max(branches.innerDepth, depth);
  }

  // An item that a quantifier may repeat, read from offset; single: one item of the engine;
  // depth: how deep the engine's groups nest in what write writes.
  template <class Write>
  void Atom(Write write, bool single = true, int depth = 0, std::size_t offset = 0) {
    CountItem();
    std::size_t const start = out.size();
    write();
    term = Term{true, start, 0, single, depth};
    if (depth > 0) NoteDepth(depth, offset);
  }

  void Assertion(char const* engineText) {
    CountItem();
    out += engineText;
    term = Term{};
  }

  void OpenGroupAt(std::size_t offset) {
    GroupKind kind = GroupKind::Capture;
    if (at < pattern.size() && pattern[at] == '?') {
      std::string_view const rest = pattern.substr(at + 1);
      if (rest.empty()) Refuse(PatternFault::Malformed, "(? at the end of the pattern", offset);
      if (rest[0] == ':')
        kind = GroupKind::Plain;
      else if (rest[0] == '=')
        kind = GroupKind::Ahead;
      else if (rest[0] == '!')
        kind = GroupKind::NotAhead;
      else
        Refuse(PatternFault::Malformed, ForeignGroup(rest) + " is not part of the ECMAScript grammar",
               offset);
      at += 2;
    }
    std::uint32_t capture = 0;
    std::size_t const node = nodes.size();
    nodes.push_back(GroupNode{kind, InnermostNode(), Innermost().alternative, groups.size() + 1});
    if (kind == GroupKind::Capture) {
      capture = static_cast<std::uint32_t>(closed.size());
      closed.push_back(false);
      captureNodes.push_back(node);
    }
    looksAhead = looksAhead || kind == GroupKind::Ahead || kind == GroupKind::NotAhead;
    if (groups.size() + 1 > MaxGroupNesting)
      Refuse(PatternFault::Unsupported,
             "groups nested more than " + std::to_string(MaxGroupNesting) + " deep", offset);
    groups.push_back(OpenGroup{kind, out.size(), capture, node, Branches{}});
    static constexpr char const* openings[] = {"(", "(?:", "(?=", "(?!"};
    out += kind == GroupKind::Capture && !capturing ? "(?:" : openings[static_cast<int>(kind)];
    // Every alternative of a group begins with a mark, so that each time the engine enters it
    // again (the next repetition, the next alternative) the watch sees it.
    Mark();
    term = Term{};
  }

  void CloseGroupAt(std::size_t offset) {
    if (groups.empty()) Refuse(PatternFault::Malformed, "unmatched closing parenthesis", offset);
    EndBranch();
    OpenGroup const group = groups.back();
    groups.pop_back();
    out += ')';
    // The path goes on behind the group from the end of whichever alternative it took.
    itemsSinceMark = group.branches.longestTail;
    if (group.kind == GroupKind::Capture) closed[group.capture] = true;
    int const depth = group.branches.innerDepth + 1;
    bool const lookahead = group.kind == GroupKind::Ahead || group.kind == GroupKind::NotAhead;
    term = lookahead ? Term{} : Term{true, group.start, 0, false, depth, group.node};
    NoteDepth(depth, offset);
  }

  // The most times a quantifier repeats what it follows, where it has a most.
  static constexpr std::uint64_t Unbounded = static_cast<std::uint64_t>(-1);

  void Quantify(std::size_t offset, std::string quantifier, std::uint64_t most) {
    if (!term.repeatable)
      Refuse(PatternFault::Malformed, "quantifier does not follow a repeatable item", offset);
    if (term.quantifiers == MaxQuantifiersInARow)
      Refuse(PatternFault::Unsupported, "more than 250 quantifiers in a row", offset);
    // The repetition of one item scans the text without a mark, and the engine comes back
    // behind it at each length it gives up: a mark on either side tells the watch how far it
    // went. The mark in front is part of what a later quantifier repeats. A repeated group
    // needs none: each repetition passes the mark at its start.
    bool const scan = term.single && term.quantifiers == 0;
    if (term.node != NoNode) {
      nodes[term.node].repeats = nodes[term.node].repeats || most > 1;
      nodes[term.node].neverRuns = nodes[term.node].neverRuns || most == 0;
    }
    if (term.quantifiers > 0) {
      // A quantifier after another repeats all that the first one repeats.
      out.insert(term.start, "(?:");
      out += ')';
      NoteDepth(++term.depth, offset);
    } else if (scan && road == EngineRoad::Backtracking &&
               !std::string_view(out).substr(0, term.start).ends_with(WatchMark)) {
      out.insert(term.start, WatchMark);
    }
    if (scan && quantifier == "+" && road == EngineRoad::OnePass)
      out += out.substr(term.start) + "*";
    else
      out += quantifier;
    if (at < pattern.size() && pattern[at] == '?') {
      out += '?';
      ++at;
    }
    ++term.quantifiers;
    if (scan) Mark();
  }

  // A count: the engine's form of it, "{2}", "{2,}" or "{2,5}", and the most it repeats.
  struct Count {
    std::string engineText;
    std::uint64_t most;
  };

  // After "{".
  Count ReadCount(std::size_t offset) {
    auto number = [&](std::uint64_t& value) {
      if (at == pattern.size() || !IsDigit(pattern[at])) return false;
      value = 0;
      while (at < pattern.size() && IsDigit(pattern[at])) {
        if (value <= MaxRepeatCount) value = value * 10 + static_cast<unsigned>(pattern[at] - '0');
        ++at;
      }
      return true;
    };
    std::uint64_t least = 0;
    std::uint64_t most = 0;
    if (!number(least)) {
      if (at < pattern.size() && pattern[at] == ',')
        Refuse(PatternFault::Malformed, "{,n} is not part of the ECMAScript grammar", offset);
      Refuse(PatternFault::Malformed, "malformed {} quantifier", offset);
    }
    bool const range = at < pattern.size() && pattern[at] == ',';
    bool bounded = true;
    if (range) {
      ++at;
      bounded = number(most);
    }
    if (at == pattern.size() || pattern[at] != '}')
      Refuse(PatternFault::Malformed, "malformed {} quantifier", offset);
    ++at;
    if (!range) most = least;
    if (bounded && most < least)
      Refuse(PatternFault::Malformed, "numbers out of order in {} quantifier", offset);
    if (least > MaxRepeatCount || (bounded && most > MaxRepeatCount))
      Refuse(PatternFault::Unsupported, "repeat count above 65535", offset);
    std::string count = "{" + std::to_string(least);
    if (range) count += bounded ? "," + std::to_string(most) : ",";
    return Count{count + "}", bounded ? most : Unbounded};
  }

  // After a backslash.
  Escape ReadEscape(bool inClass) {
    std::size_t const offset = at - 1;
    if (at == pattern.size()) Refuse(PatternFault::Malformed, "\\ at the end of the pattern", offset);
    char const c = pattern[at++];
    auto byte = &Escape::OfByte;
    switch (c) {
      case 'f':
        return byte('\f');
      case 'n':
        return byte('\n');
      case 'r':
        return byte('\r');
      case 't':
        return byte('\t');
      case 'v':
        return byte('\v');
      case '0':
        if (at < pattern.size() && IsDigit(pattern[at]))
          Refuse(PatternFault::Unsupported,
                 "\\0 before a digit (an octal escape) is not part of the ECMAScript grammar", offset);
        return byte(0);
      case 'b':
        if (inClass) return byte('\b');
        return Escape::Of(Escape::Kind::WordBoundary);
      case 'B':
        if (inClass) Refuse(PatternFault::Malformed, "\\B in a character class", offset);
        return Escape::Of(Escape::Kind::NotWordBoundary);
      case 'd':
      case 'D':
      case 's':
      case 'S':
      case 'w':
      case 'W':
        return Escape{Escape::Kind::Class, 0, std::string{'\\', c}, 0};
      case 'c':
        if (at == pattern.size()) Refuse(PatternFault::Malformed, "\\c at the end of the pattern", offset);
        if (!IsAsciiLetter(pattern[at]))
          Refuse(PatternFault::Unsupported, "\\c before anything but a letter", offset);
        return byte(static_cast<unsigned char>(pattern[at++] % 32));
      case 'x':
      case 'u':
        return byte(ReadHex(offset, c == 'x' ? 2 : 4));
      default:
        break;
    }
    if (IsDigit(c)) {
      std::uint64_t group = static_cast<unsigned>(c - '0');
      while (at < pattern.size() && IsDigit(pattern[at])) {
        if (group <= closed.size()) group = group * 10 + static_cast<unsigned>(pattern[at] - '0');
        ++at;
      }
      if (inClass) Refuse(PatternFault::Malformed, "back reference in a character class", offset);
      if (group >= closed.size() || !closed[group])
        Refuse(PatternFault::Malformed, "back reference to a group not closed before it", offset);
      return Escape{Escape::Kind::BackReference, 0, {}, static_cast<std::uint32_t>(group)};
    }
    if (char const* foreign = ForeignEscape(c))
      Refuse(PatternFault::Unsupported,
             std::string("\\") + c + " (" + foreign + ") is not part of the ECMAScript grammar", offset);
    return byte(static_cast<unsigned char>(c));
  }

  // The digits of "\x" (two) or "\u" (four), read as one byte.
  unsigned char ReadHex(std::size_t offset, int digits) {
    std::uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
      int const digit = at < pattern.size() ? HexValue(pattern[at]) : -1;
      if (digit < 0)
        Refuse(PatternFault::Malformed,
               digits == 2 ? "\\x not followed by two hexadecimal digits"
                           : "\\u not followed by four hexadecimal digits",
               offset);
      value = value * 16 + static_cast<std::uint32_t>(digit);
      ++at;
    }
    if (value > 0xFF)
      Refuse(PatternFault::Unsupported,
             "\\u" + std::string(pattern.substr(offset + 2, 4)) + " names no single byte", offset);
    return static_cast<unsigned char>(value);
  }

  void WriteEscape(Escape const& escape) {
    switch (escape.kind) {
      case Escape::Kind::Byte:
        Atom([&] { out += Byte(escape.byte); });
        break;
      case Escape::Kind::Class:
        Atom([&] { out += escape.engineText; });
        break;
      case Escape::Kind::WordBoundary:
        Assertion("\\b");
        break;
      case Escape::Kind::NotWordBoundary:
        Assertion("\\B");
        break;
      case Escape::Kind::BackReference: {
        bool const empty = readAsEmpty && (*readAsEmpty)[references.size()];
        references.push_back(Reference{escape.group, InnermostNode(), Innermost().alternative});
        if (empty) {
          ++emptyBackReferences;
          Atom([&] { out += "(?:)"; }, false, 1, at);
          break;
        }
        // A back reference compares as much text as its group took: marks on either side, in
        // a group of its own that a quantifier repeats whole.
        readsBackReferences = true;
        Atom(
            [&] {
              out += "(?:" + std::string(MarkText()) + "\\g{" + std::to_string(escape.group) + "}" +
                     std::string(MarkText()) + ")";
            },
            false, 1, at);
        itemsSinceMark = 0;
        break;
      }
    }
  }

  // One item of a character class as the scanner sees it.
  struct ClassToken {
    enum class Kind { End, Dash, Byte, Collated, Class };

    Kind kind;
    unsigned char byte = 0;  // Byte and Collated
    std::string engineText;  // Class

    static ClassToken Of(Kind kind, unsigned char byte = 0) { return ClassToken{kind, byte, {}}; }
    static ClassToken OfClass(std::string engineText) {
      return ClassToken{Kind::Class, 0, std::move(engineText)};
    }
  };

  // After "[[" and the kind character ('.', ':' or '='): the name up to the kind and "]".
  std::string ReadBracketName(char kind, std::size_t offset) {
    std::size_t const end = pattern.find(kind, at);
    if (end == std::string_view::npos || end + 1 >= pattern.size() || pattern[end + 1] != ']')
      Refuse(PatternFault::Malformed, std::string("missing terminating ") + kind + "]", offset);
    std::string name(pattern.substr(at, end - at));
    at = end + 2;
    return name;
  }

  ClassToken NextClassToken(std::size_t classOffset) {
    if (at == pattern.size())
      Refuse(PatternFault::Malformed, "missing terminating ] for character class", classOffset);
    std::size_t const offset = at;
    char const c = pattern[at++];
    if (c == ']') return ClassToken::Of(ClassToken::Kind::End);
    if (c == '-') return ClassToken::Of(ClassToken::Kind::Dash);
    if (c == '\\') {
      Escape const escape = ReadEscape(true);
      if (escape.kind == Escape::Kind::Class) return ClassToken::OfClass(escape.engineText);
      return ClassToken::Of(ClassToken::Kind::Byte, escape.byte);
    }
    if (c != '[' || at == pattern.size() || (pattern[at] != '.' && pattern[at] != ':' && pattern[at] != '='))
      return ClassToken::Of(ClassToken::Kind::Byte, static_cast<unsigned char>(c));
    char const kind = pattern[at++];
    std::string name = ReadBracketName(kind, offset);
    if (kind == ':') {
      for (char& letter : name)
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
      char const* engineClass = EngineClass(name);
      if (!engineClass) Refuse(PatternFault::Malformed, "unknown class name [:" + name + ":]", offset);
      return ClassToken::OfClass(engineClass);
    }
    if (name.size() != 1)
      Refuse(PatternFault::Unsupported,
             std::string(kind == '.' ? "a collating element" : "an equivalence class") +
                 " named by more than one character",
             offset);
    // Of one character, the standard library's names are the letters (a digit is "zero" and
    // so on).
    if (!IsAsciiLetter(name[0]))
      Refuse(PatternFault::Malformed,
             std::string(kind == '.' ? "unknown collating element" : "unknown equivalence class") + " [" +
                 kind + name + kind + "]",
             offset);
    unsigned char const named = static_cast<unsigned char>(name[0]);
    if (kind == '.') return ClassToken::Of(ClassToken::Kind::Collated, named);
    // An equivalence class holds the letter in both cases.
    return ClassToken::OfClass(Byte(named) + Byte(static_cast<unsigned char>(named ^ 0x20)));
  }

  // After "[" at offset: the class, as an item of its own.
  void ReadClassAt(std::size_t offset) {
    std::string const engineClass = ReadClass(offset);
    // An empty class takes nothing: a group that always fails, of two groups' depth.
    bool const empty = engineClass.front() == '(';
    Atom([&] { out += engineClass; }, !empty, empty ? 2 : 0, offset);
  }

  // After "[" at offset: the class, as the engine's class or, empty, as its equivalent.
  std::string ReadClass(std::size_t offset) {
    bool const negated = at < pattern.size() && pattern[at] == '^';
    if (negated) ++at;
    std::string items;
    // A single byte read last may still start a range.
    bool pending = false;
    bool lastWasClass = false;
    unsigned char last = 0;
    auto flush = [&] {
      if (pending) items += Byte(last);
      pending = false;
    };
    auto addByte = [&](unsigned char byte) {
      flush();
      pending = true;
      lastWasClass = false;
      last = byte;
    };
    auto addClass = [&](std::string const& engineText) {
      flush();
      items += engineText;
      lastWasClass = true;
    };
    for (bool first = true;; first = false) {
      ClassToken const token = NextClassToken(offset);
      if (token.kind == ClassToken::Kind::End) break;
      if (token.kind == ClassToken::Kind::Byte || token.kind == ClassToken::Kind::Collated) {
        addByte(token.byte);
        continue;
      }
      if (token.kind == ClassToken::Kind::Class) {
        addClass(token.engineText);
        continue;
      }
      // A dash: first in the class, or after a range, a byte of its own.
      std::size_t const dashEnd = at;
      if (first) {
        addByte('-');
        continue;
      }
      ClassToken const next = NextClassToken(offset);
      if (next.kind == ClassToken::Kind::End) {
        addByte('-');
        break;
      }
      if (pending) {
        unsigned char high = '-';
        if (next.kind == ClassToken::Kind::Byte)
          high = next.byte;
        else if (next.kind != ClassToken::Kind::Dash)
          Refuse(PatternFault::Malformed, "invalid range end in character class", dashEnd - 1);
        if (high < last)
          Refuse(PatternFault::Malformed, "range out of order in character class", dashEnd - 1);
        items += Byte(last) + "-" + Byte(high);
        pending = false;
        lastWasClass = false;
        continue;
      }
      if (lastWasClass)
        Refuse(PatternFault::Malformed, "invalid range start in character class", dashEnd - 1);
      at = dashEnd;
      addByte('-');
    }
    flush();
    if (items.empty()) return negated ? "[\\x00-\\xff]" : "(?:(?!))";
    return std::string(negated ? "[^" : "[") + items + "]";
  }

  std::string_view pattern;
  EngineRoad const road;
  bool const capturing;
  std::vector<bool> const* const readAsEmpty;
  bool readsBackReferences = false;
  bool looksAhead = false;
  std::size_t emptyBackReferences = 0;
  std::vector<Reference> references;
  // The groups, the pattern itself first, and the group of each capture number (0 for the
  // whole pattern).
  std::vector<GroupNode> nodes{GroupNode{GroupKind::Plain}};
  std::vector<std::size_t> captureNodes{0};
  std::size_t at = 0;
  std::string out;
  std::vector<OpenGroup> groups;
  // The alternatives of the whole pattern.
  Branches outermost;
  // Items on the path since the last mark.
  int itemsSinceMark = 0;
  // closed[n]: group n has been closed; index 0 stands for the whole pattern, always open.
  std::vector<bool> closed{false};
  Term term;
};

}  // namespace

PatternTranslation TranslateEcmaScriptPattern(std::string_view pattern, EngineRoad road) {
  try {
    // Groups capture only for the back references that compare text: a whole-text match needs
    // no captured text else, and every group that captures costs the engine memory at each
    // step of its backtracking. Which references do is known once the whole pattern is read.
    Reading plain(pattern, road, false);
    std::string text = plain.Run();
    PatternTranslation translation{PatternFault::None, {}, false, plain.LooksAhead(), 0};
    if (plain.BackReferencesRead() > 0) {
      std::vector<bool> const empty = plain.ReferencesHoldingNoText();
      bool const compares = std::find(empty.begin(), empty.end(), false) != empty.end();
      Reading final(pattern, road, compares, &empty);
      text = final.Run();
      translation.readsBackReferences = final.ReadsBackReferences();
      translation.emptyBackReferences = final.EmptyBackReferences();
    }
    translation.text = std::move(text);
    return translation;
  } catch (Refusal& refusal) {
    return PatternTranslation{refusal.fault, std::move(refusal.text)};
  }
}

}  // namespace Corvantis::Framework::Kernel
