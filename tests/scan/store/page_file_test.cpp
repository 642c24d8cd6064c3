// Page files give back exactly the page that went in, and refuse what is not one.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "scan/store/page_file.h"

namespace quorvane {
namespace {

// Fills every byte of each row up to RowStride, padding included, with a pattern that changes with
// both x and y, so a byte lost, shifted or swapped between rows shows up; BitsPerSample and
// SamplesPerPixel are set apart from the pixel format, so a case can store grey as 24-bit RGB and
// check both come back.
TPage PatternPage(int width, int height, TPagePixelFormat format, int bits, int samples) {
  TPage page;
  page.Bitmap = TPageBitmap(width, height, format);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = page.Bitmap.Row(y);
    for (std::size_t x = 0; x < page.Bitmap.RowStride(); ++x)
      row[x] = static_cast<std::uint8_t>((x * 7 + y * 13) ^ (x >> 3));
  }
  page.Params.BitsPerSample = bits;
  page.Params.SamplesPerPixel = samples;
  page.Params.DpiX = 300;
  page.Params.DpiY = 150;
  return page;
}

void ExpectSamePage(const TPage& read, const TPage& written) {
  ASSERT_EQ(read.Bitmap.Width(), written.Bitmap.Width());
  ASSERT_EQ(read.Bitmap.Height(), written.Bitmap.Height());
  ASSERT_EQ(read.Bitmap.PixelFormat(), written.Bitmap.PixelFormat());
  for (int y = 0; y < written.Bitmap.Height(); ++y)
    ASSERT_EQ(std::memcmp(read.Bitmap.Row(y), written.Bitmap.Row(y), written.Bitmap.RowStride()), 0) << "row " << y;
  EXPECT_EQ(read.Params.BitsPerSample, written.Params.BitsPerSample);
  EXPECT_EQ(read.Params.SamplesPerPixel, written.Params.SamplesPerPixel);
  EXPECT_EQ(read.Params.DpiX, written.Params.DpiX);
  EXPECT_EQ(read.Params.DpiY, written.Params.DpiY);
}

TEST(PageFile, EveryPageFormComesBackAsItWent) {
  QTemporaryDir dir;
  const struct {
    const char* title;
    TPage page;
  } cases[] = {
      {"black and white, odd width", PatternPage(1001, 37, pf1Bit, 1, 1)},
      {"grey, three equal samples", PatternPage(333, 41, pf24RGB, 8, 1)},
      {"grey, one sample, odd width", PatternPage(333, 41, pf8Grey, 8, 1)},
      {"colour, larger than one chunk", PatternPage(1700, 300, pf24RGB, 8, 3)},
      {"no pixels", PatternPage(0, 0, pf24RGB, 8, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Every case writes to the same path, so each write must replace the file left by the one
    // before.
    const std::string path = dir.filePath("p.qvp").toStdString();
    WritePageFile(path, c.page.Bitmap, c.page.Params);
    ExpectSamePage(ReadPageFile(path), c.page);
    // The header read on its own must agree with the full read on width and format.
    const TPageFileHeader header = ReadPageFileHeader(path);
    EXPECT_EQ(header.Width, c.page.Bitmap.Width());
    EXPECT_EQ(header.Format, c.page.Bitmap.PixelFormat());
    // Writing goes through a ".part" file next to the target (the failure message in the last test
    // names it), and none may be left once the write has succeeded.
    EXPECT_FALSE(QFile::exists(dir.filePath("p.qvp.part")));
  }
}

TEST(PageFile, DamagedOrForeignFilesAreRefusedByName) {
  QTemporaryDir dir;
  const TPage page = PatternPage(640, 64, pf24RGB, 8, 3);
  const std::string good = dir.filePath("good.qvp").toStdString();
  WritePageFile(good, page.Bitmap, page.Params);
  QFile goodFile(QString::fromStdString(good));
  ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = goodFile.readAll();

  QByteArray flipped = bytes;
  // Flips one bit of the middle byte while keeping the file's length.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
  const struct {
    const char* title;
    QByteArray content;
  } cases[] = {
      {"cut off", bytes.left(bytes.size() - 10)},
      {"only half a header", bytes.left(20)},
      {"a bit flipped", flipped},
      {"trailing bytes", bytes + "more"},
      {"not a page file", QByteArray("%PDF-1.4 and something else entirely, long enough")},
  };
  // Each damaged content goes to the same file name, truncating the one before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const QString path = dir.filePath("bad.qvp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.content);
    file.close();
    // Only TPageFileError counts: a read that returns hits ADD_FAILURE, and any other exception
    // escapes and fails the test.
    try {
      ReadPageFile(path.toStdString());
      ADD_FAILURE() << "read";
    } catch (const TPageFileError& error) {
      // Every kind of damage gets the same German message, naming the path in German quotation
      // marks.
      EXPECT_EQ(QString::fromUtf8(error.what()),
                QString::fromUtf8("Die Seitendatei \u201e%1\u201c ist besch\u00e4digt.").arg(path));
    }
  }
}

// The user reads German naming the file; the system's words are for the log.
TEST(PageFile, FailuresSayInGermanWhichFileAndWhy) {
  QTemporaryDir dir;
  // The folder "fehlt" is never created, so both writing and reading must fail for it.
  const QString missing = dir.filePath("fehlt/p000001.qvp");
  try {
    WritePageFile(missing.toStdString(), PatternPage(8, 2, pf1Bit, 1, 1).Bitmap, {});
    ADD_FAILURE() << "written";
  } catch (const TPageFileError& error) {
    // The message names the ".part" path, which is the file the write opens, while SystemText
    // carries the operating system's own words.
    EXPECT_EQ(QString::fromUtf8(error.what()),
              QString::fromUtf8("Die Seitendatei \u201e%1.part\u201c kann nicht geschrieben werden: der Ordner oder "
                                "die Datei fehlt.")
                  .arg(missing));
    EXPECT_NE(error.SystemText().find("No such file or directory"), std::string::npos) << error.SystemText();
  }
  try {
    ReadPageFile(missing.toStdString());
    ADD_FAILURE() << "read";
  } catch (const TPageFileError& error) {
    // Reading names the file itself, with no ".part" suffix.
    EXPECT_EQ(QString::fromUtf8(error.what()),
              QString::fromUtf8("Die Seitendatei \u201e%1\u201c kann nicht gelesen werden: der Ordner oder die Datei "
                                "fehlt.")
                  .arg(missing));
  }
}

}  // namespace
}  // namespace quorvane
