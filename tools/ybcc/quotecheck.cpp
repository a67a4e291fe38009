#include "tools/ybcc/quotecheck.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/registry/iregistrykey.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

namespace {

constexpr std::size_t NotFound = std::string::npos;

// The offset of the quote that closes the text opened at open, as the reader finds it: the
// first quote not followed by another; NotFound when the text ends first.
std::size_t ClosingQuote(std::string const& text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    if (i + 1 < text.size() && text[i + 1] == '"') {
      ++i;
      continue;
    }
    return i;
  }
  return NotFound;
}

// Whether only blanks, or a comment or documentation, follow position on its line.
bool OnlyCommentFollows(std::string const& text, std::size_t position) {
  for (std::size_t i = position; i < text.size() && text[i] != '\n'; ++i) {
    char const c = text[i];
    if (c == ';' || c == '|') return true;
    if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return true;
}

void CheckKey(MetadataSource const& file, IRegistryKey* key, Findings& findings) {
  TreeTextKeySpan const* span = file.Span(key);
  if (!span) return;
  std::string const& text = file.Text();
  std::size_t open = span->valueBegin;
  while (open < span->valueEnd && (text[open] == ' ' || text[open] == '\t')) ++open;
  if (open >= span->valueEnd || text[open] != '"') return;
  std::size_t const close = ClosingQuote(text, open);
  if (close == NotFound) {
    findings.push_back(file.At(key, "its quoted text is never closed: it takes the rest of the file"));
    return;
  }
  std::size_t const lineEnd = text.find('\n', open);
  if (lineEnd != NotFound && close > lineEnd && !OnlyCommentFollows(text, close + 1)) {
    findings.push_back(file.At(key, "its quoted text runs on to line " + std::to_string(file.LineOf(close)) +
                                        ", where a quote amid other text closes it: is its own closing quote "
                                        "missing?"));
  }
}

}  // namespace

Findings CheckQuotedTexts(MetadataSource const& file) {
  Findings findings;
  // Every key of every hive once (a link shares its target's children), by a walk of its own:
  // no recursion, since the nesting is the text's.
  std::vector<SmartPointer<IRegistryKey>> pending;
  std::unordered_set<IRegistryKey*> seen;
  IEnumeration<IRegistryHive*>* hives = file.Hives();
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    SmartPointer<IRegistryKey> data;
    data.Attach(hive->GetData());
    if (data) pending.push_back(data);
  }
  while (!pending.empty()) {
    SmartPointer<IRegistryKey> key = pending.back();
    pending.pop_back();
    if (!seen.insert(key).second) continue;
    CheckKey(file, key, findings);
    SmartPointer<IEnumeration<IRegistryKey*>> children;
    children.Attach(key->GetSubKeys());
    for (int i = 0; children && i < children->GetCount(); ++i) {
      SmartPointer<IRegistryKey> child;
      child.Attach(children->GetItem(i));
      pending.push_back(child);
    }
  }
  return findings;
}

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
