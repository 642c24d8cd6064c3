/*
 * Orders names by comparing runs of digits by their value and all other characters case-folded.
 * Plain QString order breaks ties, so two different names never compare equal.
 */
#include "scan/acquisition/natural_order.h"

#include <algorithm>

namespace quorvane {

namespace {

// The run of digits that starts at `from`.
QStringView DigitsAt(const QString& text, qsizetype from) {
  qsizetype end = from;
  while (end < text.size() && text[end].isDigit()) ++end;
  return QStringView(text).mid(from, end - from);
}

QStringView WithoutLeadingZeros(QStringView digits) {
  qsizetype zeros = 0;
  while (zeros + 1 < digits.size() && digits[zeros].digitValue() == 0) ++zeros;
  return digits.mid(zeros);
}

// Numbers of any length: more significant digits mean a larger value.
int CompareNumbers(QStringView a, QStringView b) {
  a = WithoutLeadingZeros(a);
  b = WithoutLeadingZeros(b);
  // Once leading zeros are gone, the longer number is larger: "10" comes after "9".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i].digitValue() != b[i].digitValue()) return a[i].digitValue() < b[i].digitValue() ? -1 : 1;
  }
  return 0;
}

// Character by character without regard to case, numbers as a whole.
int CompareNaturally(const QString& a, const QString& b) {
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      const QStringView numberA = DigitsAt(a, i);
      const QStringView numberB = DigitsAt(b, j);
      if (const int order = CompareNumbers(numberA, numberB); order != 0) return order;
      i += numberA.size();
      j += numberB.size();
      continue;
    }
    const char32_t charA = a[i].toCaseFolded().unicode();
    const char32_t charB = b[j].toCaseFolded().unicode();
    if (charA != charB) return charA < charB ? -1 : 1;
    ++i;
    ++j;
  }
  // When one name runs out first, it comes first: "a" before "a1".
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  return 0;
}

}  // namespace

bool NaturallyBefore(const QString& a, const QString& b) {
  const int order = CompareNaturally(a, b);
  // Ties such as "a01" against "a1", or "A" against "a", fall back to QString's code-unit order,
  // which keeps the order strict for stable_sort.
  return order != 0 ? order < 0 : a < b;
}

QStringList InNaturalOrder(QStringList names) {
  std::stable_sort(names.begin(), names.end(), NaturallyBefore);
  return names;
}

}  // namespace quorvane
