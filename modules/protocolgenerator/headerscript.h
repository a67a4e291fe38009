#pragma once

// The text of one generated header as the requests that the text-file I/O module turns into
// bytes: lines, pieces of a line, blank lines and changes of the indentation, in the order in
// which they are to be sent. The section writers fill a script; the generator sends it to "io"
// only once the whole header has been written without a failure, so a description that turns
// out to be bad halfway leaves no half-written file behind.
//
// Threading: a plain value, filled and read by one thread.

#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

struct HeaderRequest {
  enum class Kind { WriteLine, Write, NewLine, IncreaseIndentation, DecreaseIndentation };
  Kind kind;
  std::string text;  // WriteLine and Write
  int value = 0;     // the indentation changes
};

class HeaderScript {
 public:
  // One line at the current indentation, ended by a line feed.
  void WriteLine(std::string text) { requests.push_back({HeaderRequest::Kind::WriteLine, std::move(text)}); }
  // A piece of the current line; the indentation comes before the first piece only.
  void Write(std::string text) { requests.push_back({HeaderRequest::Kind::Write, std::move(text)}); }
  // A line feed without indentation.
  void NewLine() { requests.push_back({HeaderRequest::Kind::NewLine, {}}); }
  void IncreaseIndentation(int value) {
    requests.push_back({HeaderRequest::Kind::IncreaseIndentation, {}, value});
  }
  void DecreaseIndentation(int value) {
    requests.push_back({HeaderRequest::Kind::DecreaseIndentation, {}, value});
  }

  std::vector<HeaderRequest> const& Requests() const { return requests; }
  void Clear() { requests.clear(); }

 private:
  std::vector<HeaderRequest> requests;
};

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
