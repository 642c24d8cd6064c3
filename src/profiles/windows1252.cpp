/*
 * Converts between QString and Windows-1252 bytes one character at a time. Bytes below 0x80 and
 * from 0xA0 map straight to the same code point; the 32 bytes between use a lookup table both
 * ways.
 */
#include "profiles/windows1252.h"

#include <array>

namespace quorvane {

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char EncodeCharacter(char16_t c) {
  // Latin-1 range outside 0x80–0x9F: the code point is the byte, e.g. U+00E9 becomes 0xE9.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    // The table position is the byte offset from 0x80.
    if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// EncodeCharacter also returns '?' when it fails, so a real question mark is treated as encodable
// on purpose.
bool Encodable(char16_t c) { return c == u'?' || EncodeCharacter(c) != '?'; }

}  // namespace

QString DecodeWindows1252(QByteArrayView bytes) {
  // Left uninitialised because each byte writes exactly one QChar, filling all of it.
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(b);
  }
  return text;
}

QByteArray EncodeWindows1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isSurrogate()) {
      // A pair is one character outside the code page: one "?".
      if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
      bytes.append('?');
      continue;
    }
    bytes.append(EncodeCharacter(c.unicode()));
  }
  return bytes;
}

QString FirstCharacterOutsideWindows1252(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) return text.mid(i, 2);
    if (c.isSurrogate() || !Encodable(c.unicode())) return QString(c);
  }
  return {};
}

}  // namespace quorvane
