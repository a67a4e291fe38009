#pragma once

// Watermark texts: the build stamp that a deliverable carries in its library file, in the
// form "[WM] <name> version: <target> generation: <n> revision: <n> Release
// <yyyy.mm.dd hh:mm:ss>". Built at compile time so that the text lies in the file as it is.

#include <cstddef>

#include "kernel/unit/buildstamp.h"

namespace Corvantis::Framework::Kernel::Watermark {

inline constexpr int Revision = 0;

template <size_t N>
struct Text {
  char text[N] = {};
  size_t length = 0;

  constexpr void Append(char const* part) {
    while (*part) text[length++] = *part++;
  }
  constexpr void AppendNumber(int value) {
    char digits[12] = {};
    int count = 0;
    unsigned int rest = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    do {
      digits[count++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest);
    if (value < 0) text[length++] = '-';
    while (count) text[length++] = digits[--count];
  }
  constexpr void AppendTwoDigits(char first, char second) {
    text[length++] = first == ' ' ? '0' : first;
    text[length++] = second;
  }
};

// The month of a compiler date text ("Dec 15 2026") as two digits.
constexpr void AppendMonth(char const* date, char* out) {
  constexpr char const* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) {
    if (names[m][0] == date[0] && names[m][1] == date[1] && names[m][2] == date[2]) {
      out[0] = static_cast<char>('0' + (m + 1) / 10);
      out[1] = static_cast<char>('0' + (m + 1) % 10);
      return;
    }
  }
  out[0] = out[1] = '0';
}

// targetId is the deliverable's own build-target id ("t" and four digits, its image's Goal);
// date and time are the compiler's texts, "Mmm dd yyyy" and "hh:mm:ss".
template <size_t NameSize>
constexpr Text<NameSize + 96> Make(char const (&name)[NameSize], char const* targetId, char const* date,
                                   char const* time) {
  Text<NameSize + 96> watermark;
  watermark.Append("[WM] ");
  watermark.Append(name);
  watermark.Append(" version: ");
  for (int i = 0; i < 5 && targetId[i]; ++i) watermark.text[watermark.length++] = targetId[i];
  watermark.Append(" generation: ");
  watermark.AppendNumber(BuildStamp::Generation);
  watermark.Append(" revision: ");
  watermark.AppendNumber(Revision);
  watermark.Append(" Release ");
  for (int i = 7; i < 11; ++i) watermark.text[watermark.length++] = date[i];
  watermark.Append(".");
  char month[2] = {};
  AppendMonth(date, month);
  watermark.AppendTwoDigits(month[0], month[1]);
  watermark.Append(".");
  watermark.AppendTwoDigits(date[4], date[5]);
  watermark.Append(" ");
  for (int i = 0; i < 8; ++i) watermark.text[watermark.length++] = time[i];
  return watermark;
}

}  // namespace Corvantis::Framework::Kernel::Watermark

// The kernel library's watermark (defined with its exports); nothing in the system calls it.
extern "C" {
extern char const* g_Corvantis_Framework_Kernel_Watermark;
char const* Corvantis_Framework_Kernel_Watermark();
}
