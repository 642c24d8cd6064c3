// Tesseract on German business pages drawn at 300 dpi, in black and white
// and in grey: the words, their characters and their boxes.
#include "scan/ocr/tesseract_recogniser.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "business_pages.h"
#include "profiles/windows1252.h"
#include "scan/ocr/tesseract_orientation.h"
#include "scan/ocr/text_recognition_worker.h"

namespace quorvane {
namespace {

// Recognised text arrives as Windows-1252 bytes and is decoded, so umlauts compare equal to the
// drawn QStrings.
QStringList FoundTexts(const TPageText& words) {
  QStringList texts;
  for (const TPageWord& word : words) texts << DecodeWindows1252(QByteArray::fromStdString(word.Text));
  return texts;
}

struct TPageCase {
  const char* name;
  test::TBusinessPage kind;
  TPagePixelFormat format;
};

class TesseractPages : public ::testing::TestWithParam<TPageCase> {};

TEST_P(TesseractPages, FindsTheDrawnWordsWithUmlautsInReadingOrderOnTheirBoxes) {
  // Only the first 9 rows of variant 0 are drawn, to keep recognition short.
  const test::TDrawnPage page = test::DrawBusinessPage(GetParam().kind, GetParam().format, 0, 9);
  TTesseractRecogniser recogniser;
  const TRecognition result = recogniser.Recognise(page.Bitmap.View(), 300, {});
  ASSERT_TRUE(result.Ok()) << result.Error.toStdString();

  const QStringList expected = test::WordTexts(page.Words);
  const QStringList found = FoundTexts(result.Words);
  // At least 95 % of drawn words must be found in order, with integer division: 80 words need 76.
  EXPECT_GE(test::MatchedWords(expected, found), expected.size() * 95 / 100)
      << "drawn: " << expected.join(u' ').toStdString() << "\nfound: " << found.join(u' ').toStdString();
  for (const QString& word : expected) {
    // Every drawn word with an umlaut, ß or € must be found exactly, in any position.
    if (word.contains(QRegularExpression(QStringLiteral("[äöüÄÖÜß€]")))) {
      EXPECT_TRUE(found.contains(word)) << word.toStdString() << " in " << found.join(u' ').toStdString();
    }
  }
  // A found word stands where the same word was drawn, on its line.
  std::size_t withLine = 0;
  for (const TPageWord& word : result.Words) {
    const QString text = DecodeWindows1252(QByteArray::fromStdString(word.Text));
    // The centre of a found box must fall inside a drawn box with the same text. This is only
    // required of texts that were drawn.
    const QPoint centre((word.Left + word.Right) / 2, (word.Top + word.Bottom) / 2);
    bool onABox = false;
    for (const test::TDrawnWord& drawn : page.Words) onABox |= drawn.Text == text && drawn.Box.contains(centre);
    if (expected.contains(text)) {
      EXPECT_TRUE(onABox) << text.toStdString();
    }
    // Small marks (a dot between words) stand on no usable line of their own.
    if (word.LineHeight == 0) continue;
    ++withLine;
    EXPECT_GE(word.Baseline, word.Top) << text.toStdString();
    // The baseline must lie between top and bottom, with 2 px of slack below.
    EXPECT_LE(word.Baseline, word.Bottom + 2) << text.toStdString();
  }
  // At least 90 % of found words must have a line height.
  EXPECT_GE(withLine, result.Words.size() * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Pages, TesseractPages,
                         ::testing::Values(TPageCase{"LetterBlackAndWhite", test::TBusinessPage::Letter, pf1Bit},
                                           TPageCase{"InvoiceGrey", test::TBusinessPage::Invoice, pf8Grey}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TesseractLanguages, AreCheckedBeforeUseWithAClearReason) {
  EXPECT_TRUE(CheckOcrLanguages(QStringLiteral("deu+eng")).isEmpty());
  EXPECT_TRUE(CheckOcrLanguages(QStringLiteral("deu")).isEmpty());
  // deu is installed, so only the rest, "xyz+qqq", is named as missing.
  const QString missing = CheckOcrLanguages(QStringLiteral("deu+xyz+qqq"));
  EXPECT_TRUE(missing.contains(QStringLiteral("\"xyz+qqq\""))) << missing.toStdString();
  EXPECT_TRUE(missing.contains(QStringLiteral("nicht installiert"))) << missing.toStdString();
  // An empty list, spaces, a trailing plus, a path and a semicolon are all refused with the same
  // reason.
  for (const char* malformed : {"", "deu eng", "deu+", "../eng", "deu;eng"}) {
    const QString reason = CheckOcrLanguages(QString::fromLatin1(malformed));
    EXPECT_TRUE(reason.contains(QStringLiteral("keine Sprachliste"))) << malformed << ": " << reason.toStdString();
  }
}

TEST(TesseractLanguages, ALanguageNotInstalledIsReportedForEveryPage) {
  TTesseractRecogniser recogniser(QStringLiteral("xyz"));
  const TPageBitmap page(200, 100, pf1Bit);
  // Two pages show the error comes for every page, not only the first, with the same text as the
  // language check.
  for (int i = 0; i < 2; ++i) {
    const TRecognition result = recogniser.Recognise(page.View(), 300, {});
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(result.Words.empty());
    EXPECT_EQ(result.Error, CheckOcrLanguages(QStringLiteral("xyz")));
  }
}

TEST(TesseractLanguages, ACancelledRecognitionGivesNoWordsAndNoError) {
  const test::TDrawnPage page = test::DrawBusinessPage(test::TBusinessPage::Letter, pf1Bit, 0, 4);
  TTesseractRecogniser recogniser;
  // The cancel callback answers true at once.
  const TRecognition result = recogniser.Recognise(page.Bitmap.View(), 300, [] { return true; });
  EXPECT_TRUE(result.Ok());
  EXPECT_TRUE(result.Words.empty());
}

TEST(TesseractLanguages, APageOverItsTimeLimitGivesNoWordsAndSaysWhy) {
  const test::TDrawnPage page = test::DrawBusinessPage(test::TBusinessPage::Letter, pf1Bit, 0, 9);
  // With a 1 ms limit, the message states the limit in seconds as 0.001.
  TTesseractRecogniser recogniser(kDefaultOcrLanguages, std::chrono::milliseconds(1));
  const TRecognition result = recogniser.Recognise(page.Bitmap.View(), 300, {});
  EXPECT_TRUE(result.Words.empty());
  EXPECT_TRUE(result.Error.contains(QStringLiteral("länger als 0.001 s"))) << result.Error.toStdString();
}

// Three times a scanned letter is more than any scanner gives: it is read at
// half that size, and its words stand where they were drawn, three times over.
TEST(TesseractLanguages, APageLargerThanAnyScanIsReadSmallerWithItsBoxesOnThePage) {
  const test::TDrawnPage drawn = test::DrawBusinessPage(test::TBusinessPage::Letter, pf1Bit, 0, 4);
  constexpr int kScale = 3;
  TPageBitmap large(drawn.Bitmap.Width() * kScale, drawn.Bitmap.Height() * kScale, pf1Bit);
  for (int y = 0; y < large.Height(); ++y) {
    std::uint8_t* row = large.Row(y);
    for (int x = 0; x < large.Width(); ++x)
      if (!drawn.Bitmap.IsWhite(x / kScale, y / kScale)) row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
  }
  TTesseractRecogniser recogniser;
  // The dpi is scaled with the page, to 900.
  const TRecognition result = recogniser.Recognise(large.View(), 300 * kScale, {});
  ASSERT_TRUE(result.Ok()) << result.Error.toStdString();
  const QStringList expected = test::WordTexts(drawn.Words);
  const QStringList found = FoundTexts(result.Words);
  EXPECT_GE(test::MatchedWords(expected, found), expected.size() * 9 / 10) << found.join(u' ').toStdString();
  int onTheirBoxes = 0;
  for (const TPageWord& word : result.Words) {
    // Dividing the centre by 3 brings it back into the drawn page's coordinates.
    const QPoint centre((word.Left + word.Right) / 2 / kScale, (word.Top + word.Bottom) / 2 / kScale);
    const QString text = DecodeWindows1252(QByteArray::fromStdString(word.Text));
    // The comparison's bool adds 0 or 1.
    for (const test::TDrawnWord& box : drawn.Words) onTheirBoxes += box.Text == text && box.Box.contains(centre);
  }
  EXPECT_GE(onTheirBoxes, static_cast<int>(result.Words.size()) * 9 / 10);
}

// What the process writes to its standard error (the terminal) while `run` runs.
std::string StandardErrorOf(const std::function<void()>& run) {
  // Flushing first keeps earlier output on the terminal rather than in the file.
  std::fflush(stderr);
  char path[] = "/tmp/qv-stderr-XXXXXX";
  // mkstemp replaces the X's and opens the file.
  const int capture = mkstemp(path);
  EXPECT_GE(capture, 0);
  const int terminal = dup(STDERR_FILENO);
  // Descriptor 2 now points at the file, so writes made straight to it by the library are caught
  // as well as stdio output. The duplicate kept above restores the terminal afterwards.
  dup2(capture, STDERR_FILENO);
  run();
  std::fflush(stderr);
  dup2(terminal, STDERR_FILENO);
  close(terminal);
  close(capture);
  std::ifstream written(path);
  std::stringstream text;
  text << written.rdbuf();
  // The temporary file is removed once it has been read.
  std::remove(path);
  return text.str();
}

// A blank back side makes Tesseract say "Empty page!!" and "Too few
// characters"; the user hears of a page without text from us, if at all.
TEST(TesseractOutput, NothingOfTesseractsOwnReachesTheTerminal) {
  const TPageBitmap blank(1200, 1600, pf1Bit);
  const std::string written = StandardErrorOf([&blank] {
    TTesseractRecogniser recogniser;
    EXPECT_TRUE(recogniser.Recognise(blank.View(), 300, {}).Words.empty());
    TTesseractOrientation orientation;
    orientation.UprightTurns(blank.View(), 300);
  });
  EXPECT_EQ(written, "");
}

TEST(TesseractWorker, RecognisesOnItsThreadAndLeavesNoThreadBehind) {
  const test::TDrawnPage drawn = test::DrawBusinessPage(test::TBusinessPage::Invoice, pf1Bit, 0, 2);
  TPage scanned;
  scanned.Bitmap = drawn.Bitmap;
  const auto page = std::make_shared<TStoredPage>(std::move(scanned));
  const auto threads = [] {
    // Each entry under /proc/self/task is one thread of this process.
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
  };
  const auto before = threads();
  {
    // The worker is scoped so its threads must be gone before the second count.
    TTextRecognitionWorker worker([] { return std::make_unique<TTesseractRecogniser>(); });
    worker.Add(page);
    worker.WaitFor({page}, {});
    ASSERT_TRUE(worker.Result(page));
    // Variant 0's first invoice row carries the number RE-2024-0815.
    EXPECT_TRUE(FoundTexts(worker.Result(page)->Words).contains(QStringLiteral("RE-2024-0815")));
  }
  EXPECT_EQ(threads(), before);
}

}  // namespace
}  // namespace quorvane
