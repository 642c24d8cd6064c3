/*
 * Tests DecodeWindows1252 and EncodeWindows1252 as a pair. All 256 bytes must round-trip, and
 * sample texts with umlauts, typographic punctuation and the euro sign must map both ways. The
 * bytes 0x80 to 0x9F are compared against glibc's iconv, and characters the code page lacks must
 * each become one question mark.
 */
#include "profiles/windows1252.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace quorvane {
namespace {

TEST(Windows1252, EveryByteSurvivesTheRoundTrip) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  // The round trip fails if any two bytes decode to the same character, so decoding must keep all
  // 256 bytes apart.
  EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);
}

TEST(Windows1252, MapsTheCodePageCharacters) {
  struct Case {
    QString text;
    QByteArray bytes;
  };
  // The first byte literal is split so that the escape \xDF does not take the following e as
  // another hex digit.
  const Case cases[] = {
      {QStringLiteral("Größe"), QByteArray("Gr\xF6\xDF"
                                           "e")},
      {QStringLiteral("€ „x“ – …"), QByteArray("\x80 \x84x\x93 \x96 \x85")},
      {QStringLiteral("ŠšŽžŸ™"), QByteArray("\x8A\x9A\x8E\x9E\x9F\x99")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeWindows1252(c.text), c.bytes) << c.text.toStdString();
    EXPECT_EQ(DecodeWindows1252(c.bytes), c.text) << c.text.toStdString();
  }
}

// The bytes where Windows-1252 differs from Latin-1, each as glibc's iconv
// reads it; the five it leaves undefined are the control characters of their number.
TEST(Windows1252, TheBytes80To9FAreThoseOfIconv) {
  const iconv_t toUtf32 = iconv_open("UTF-32LE", "WINDOWS-1252");
  ASSERT_NE(toUtf32, reinterpret_cast<iconv_t>(-1));
  for (int b = 0x80; b <= 0x9F; ++b) {
    char in = static_cast<char>(b);
    char32_t out = 0;
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(&out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    // iconv returns (size_t)-1 when the byte has no mapping; out then stays 0 and the byte itself
    // is taken as the expected code point, so 0x81 must decode to U+0081.
    const bool defined = iconv(toUtf32, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    const char32_t expected = defined ? out : static_cast<char32_t>(b);
    const QByteArray byte(1, static_cast<char>(b));
    EXPECT_EQ(DecodeWindows1252(byte), QString::fromUcs4(&expected, 1)) << std::hex << b;
    // Encoding is checked in reverse as well, so those control characters must come back as their
    // own bytes rather than as question marks.
    EXPECT_EQ(EncodeWindows1252(QString::fromUcs4(&expected, 1)), byte) << std::hex << b;
  }
  iconv_close(toUtf32);
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
  // U+0080 has no byte because 0x80 holds the euro sign; the emoji, two UTF-16 units, must give a
  // single question mark.
  EXPECT_EQ(EncodeWindows1252(QStringLiteral("a\u0416b\U0001F600c\u0080")), QByteArray("a?b?c?"));
}

}  // namespace
}  // namespace quorvane
