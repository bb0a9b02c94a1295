/*
 * Reads numbers the operator types and formats numbers for display, with no dependence on the
 * process locale. ReadTypedNumber scans the trimmed text once and builds an ASCII copy that uses
 * '.' as its only mark. It sorts the input into a TypedNumber kind, and only a clean copy reaches
 * std::from_chars. TypedNumberFault turns a refused kind into a sentence for the operator, and
 * ShownNumber writes values back with a point.
 */
#include "typed_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace runtime_impl {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isMark(QChar c) { return c == u'.' || c == u','; }
// What people type between groups of digits, besides the marks.
bool isGroupSpace(QChar c) {
  return c == u' ' || c == u'\'' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009) ||
         c == QChar(0x2019);
}

}  // namespace

TypedNumber ReadTypedNumber(QStringView text, int decimals) {
  const QStringView t = text.trimmed();
  if (t.isEmpty()) return {TypedNumber::kEmpty, 0.0};
  qsizetype at = 0;
  bool negative = false;
  if (t[0] == u'+' || t[0] == u'-' || t[0] == QChar(0x2212)) {
    negative = t[0] != u'+';
    at = 1;
  }
  std::string c(negative ? "-" : "");
  int marks = 0;
  int digits = 0;
  int after = 0;  // digits after the mark
  bool grouped = false;
  // Group spaces only set a flag and scanning goes on, so any other character still rejects at
  // once: "1 a" is kNotANumber, not kAmbiguous.
  for (; at < t.size(); ++at) {
    const QChar ch = t[at];
    if (isDigit(ch)) {
      ++digits;
      if (marks > 0) ++after;
      c += char(ch.unicode());
    } else if (isMark(ch)) {
      // Only the first mark enters the copy; later marks are counted and refused below. "-.5"
      // becomes "-0.5".
      if (++marks == 1) c += digits == 0 ? "0." : ".";  // ".5" is 0.5
    } else if (isGroupSpace(ch)) {
      grouped = true;
    } else {
      return {TypedNumber::kNotANumber, 0.0};
    }
  }
  // The checks run in this order so that "." or "-" is kNotANumber, and "3.14159" with decimals 2
  // (after = 5) is kTooManyDecimals. A negative `decimals` skips both decimal checks.
  if (digits == 0) return {TypedNumber::kNotANumber, 0.0};
  if (marks > 1 || grouped) return {TypedNumber::kAmbiguous, 0.0};
  if (marks == 1 && decimals == 0) return {TypedNumber::kNotWhole, 0.0};
  if (decimals > 0 && after > decimals) return {TypedNumber::kTooManyDecimals, 0.0};
  if (c.back() == '.') c.pop_back();  // "12." is 12
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(c.data(), c.data() + c.size(), value);
  // A magnitude beyond double's range makes from_chars report an error, so it is refused here too.
  if (r.ec != std::errc() || r.ptr != c.data() + c.size() || !std::isfinite(value)) {
    return {TypedNumber::kNotANumber, 0.0};
  }
  return {TypedNumber::kNumber, value};
}

QString TypedNumberFault(const TypedNumber& number, int decimals) {
  switch (number.kind) {
    case TypedNumber::kNumber: return {};
    case TypedNumber::kEmpty: return QStringLiteral("no number was typed");
    case TypedNumber::kNotANumber: return QStringLiteral("it is not a number");
    case TypedNumber::kAmbiguous:
      return QStringLiteral(
          "a group separator or a second decimal mark makes it ambiguous (type 1234.5 or 1234,5)");
    case TypedNumber::kTooManyDecimals:
      // For example, decimals 1 gives "at most 1 decimal" and 2 gives "at most 2 decimals".
      return QStringLiteral("the field takes at most %1 decimal%2").arg(decimals).arg(decimals == 1 ? "" : "s");
    case TypedNumber::kNotWhole:
      return QStringLiteral("the field takes a whole number, typed as digits alone");
  }
  return {};
}

QString ShownNumber(double value, int decimals) {
  if (decimals < 0) {
    char buffer[64];
    // With no format given, to_chars writes the shortest form that reads back to the same double.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, r.ptr - buffer);
  }
  return QString::number(value, 'f', decimals);
}

}  // namespace runtime_impl
