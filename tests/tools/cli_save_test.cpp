// quorvane-cli save: image files to a document, checked with libtiff.
#include <gtest/gtest.h>

#include <signal.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "business_pages.h"
#include "claiming_tiff.h"
#include "cli_process.h"
#include "killed_scan.h"
#include "libtiff_oracle.h"

namespace quorvane {
namespace {

using testing::CliResult;

class CliSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // A black-and-white sheet and a colour photo-like strip.
    Write("sheet.pbm", "P1\n16 4\n" + QByteArray("0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1\n").repeated(4));
    QByteArray colour = "P6\n5 2\n255\n";
    for (int i = 0; i < 10; ++i) {
      colour += static_cast<char>(20 * i);
      colour += static_cast<char>(100);
      colour += static_cast<char>(250 - 20 * i);
    }
    Write("photo.ppm", colour);
  }

  void Write(const QString& name, const QByteArray& bytes) {
    QFile file(home_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  CliResult Save(const QStringList& args) {
    CliResult result = testing::RunCli(home_.path(), QStringList{"save"} + args);
    result.out = result.out.trimmed();
    return result;
  }

  QString Path(const QString& name) const { return home_.filePath(name); }

  QTemporaryDir home_;
};

TEST_F(CliSaveTest, TiffDocumentInTheImagesOwnKinds) {
  const CliResult result = Save({"--tiff", "--dpi", "200", "-o", Path("Akte.pdf"), "sheet.pbm", "photo.ppm"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, Path("Akte.tif"));
  const auto pages = testing::DecodeFileWithLibtiff(Path("Akte.tif").toStdString());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].compression, 4);
  EXPECT_EQ(pages[0].xResolution, 200);
  EXPECT_EQ(pages[1].compression, 5);
  EXPECT_EQ(pages[1].samplesPerPixel, 3);
  EXPECT_EQ(pages[1].rows[1][3 * 2], 20 * 7);
}

// Runs a poppler or qpdf tool and returns its standard output.
QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess process;
  process.start(program, args);
  EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  if (exitCode) *exitCode = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(CliSaveTest, PdfDocumentCarriesTitleCreatorAndCodings) {
  const CliResult result = Save({"-o", Path("Akte.pdf"), "sheet.pbm", "photo.ppm"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, Path("Akte.pdf"));

  int qpdfStatus = -1;
  RunTool("qpdf", {"--check", Path("Akte.pdf")}, &qpdfStatus);
  EXPECT_EQ(qpdfStatus, 0);
  const QString info = RunTool("pdfinfo", {Path("Akte.pdf")});
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Akte.pdf\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Kestrow's Quorvane 3\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
  const QString images = RunTool("pdfimages", {"-list", Path("Akte.pdf")});
  EXPECT_TRUE(images.contains(" ccitt ")) << images.toStdString();
  EXPECT_TRUE(images.contains(" jpeg ")) << images.toStdString();
}

// --pdfa passes the rule check of the writer's tests; --jbig2 alone keeps PDF 1.4.
TEST_F(CliSaveTest, PdfAAndJbig2OnRequest) {
  const CliResult archived = Save({"--pdfa", "-o", Path("Archiv.pdf"), "sheet.pbm", "photo.ppm"});
  ASSERT_EQ(archived.exitCode, 0) << archived.err.toStdString();
  int status = -1;
  const QString rules = RunTool("/usr/bin/python3", {QStringLiteral(QV_PDFA_RULES), Path("Archiv.pdf")}, &status);
  EXPECT_EQ(status, 0) << rules.toStdString();
  RunTool("qpdf", {"--check", Path("Archiv.pdf")}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(RunTool("pdfimages", {"-list", Path("Archiv.pdf")}).contains(" jbig2 "));

  const CliResult small = Save({"--jbig2", "-o", Path("Klein.pdf"), "sheet.pbm"});
  ASSERT_EQ(small.exitCode, 0) << small.err.toStdString();
  EXPECT_TRUE(RunTool("pdfimages", {"-list", Path("Klein.pdf")}).contains(" jbig2 "));
  EXPECT_TRUE(RunTool("pdfinfo", {Path("Klein.pdf")}).contains(QRegularExpression("PDF version:\\s+1.4\\n")));
}

TEST_F(CliSaveTest, ModeOverridesTheImageKind) {
  const CliResult result = Save({"--tiff", "--mode", "grey", "-o", Path("Grau.pdf"), "photo.ppm"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  const auto pages = testing::DecodeFileWithLibtiff(Path("Grau.tif").toStdString());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].photometric, 1);
  EXPECT_EQ(pages[0].samplesPerPixel, 1);
  EXPECT_EQ(pages[0].xResolution, 300) << "PPM files state no resolution";
}

TEST_F(CliSaveTest, RawWritesTheBackupCopyToTheTargetExactly) {
  const CliResult result = Save({"--raw", "-o", Path("backup.tiff"), "sheet.pbm", "photo.ppm"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  const auto pages = testing::DecodeFileWithLibtiff(Path("backup.tiff").toStdString());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].compression, 1);
  EXPECT_EQ(pages[1].compression, 1);
}

// The program's own backup copy (an uncompressed multi-page TIFF) fed back
// gives every page, in order, with the same pixels.
TEST_F(CliSaveTest, BackupCopyFedBackGivesEveryPage) {
  ASSERT_EQ(Save({"--raw", "-o", Path("backup.tiff"), "sheet.pbm", "photo.ppm", "sheet.pbm"}).exitCode, 0);
  const CliResult result = Save({"--tiff", "--dpi", "200", "-o", Path("Wieder.pdf"), "backup.tiff"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  const auto original = testing::DecodeFileWithLibtiff(Path("backup.tiff").toStdString());
  const auto again = testing::DecodeFileWithLibtiff(Path("Wieder.tif").toStdString());
  ASSERT_EQ(again.size(), 3u);
  // 1-bit rows with 1 = white, whichever sense the file states.
  const auto pixels = [](const testing::TDecodedPage& page) {
    auto rows = page.rows;
    if (page.bitsPerSample == 1 && page.photometric == 0)
      for (auto& row : rows)
        for (auto& byte : row) byte = static_cast<std::uint8_t>(~byte);
    return rows;
  };
  const int compressions[] = {4, 5, 4};  // Group 4 for black and white, LZW for colour
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].compression, compressions[i]) << i;
    EXPECT_EQ(again[i].samplesPerPixel, original[i].samplesPerPixel) << i;
    EXPECT_EQ(pixels(again[i]), pixels(original[i])) << i;
  }
}

// A noisy colour picture as a JPEG file of some ten kilobytes.
QByteArray NoiseJpeg() {
  QImage image(120, 80, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, (x * 2654435761u + y * 40503u) >> 7);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return buffer.data();
}

// The same JPEG file with the size in its frame header changed.
QByteArray WithJpegSize(QByteArray jpeg, std::uint16_t width, std::uint16_t height) {
  const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  jpeg[frame + 5] = static_cast<char>(height >> 8);
  jpeg[frame + 6] = static_cast<char>(height);
  jpeg[frame + 7] = static_cast<char>(width >> 8);
  jpeg[frame + 8] = static_cast<char>(width);
  return jpeg;
}

// A file that cannot be read, whatever the reason, is named; the others still
// make the document, and the exit status and the last line say that pages are
// missing. No file's claimed size takes memory before it is checked.
TEST_F(CliSaveTest, UnreadableFilesAreNamedAndTheRestIsSaved) {
  const QByteArray jpeg = NoiseJpeg();
  ASSERT_GT(jpeg.size(), 4000);
  struct Case {
    const char* name;
    QByteArray bytes;  // none: the file is missing
    QString reason;
    bool raw = false;  // the backup copy instead of a TIFF document
  };
  const Case cases[] = {
      {"broken.png", "not an image", {}},
      {"broken.png", "not an image", {}, true},
      {"missing.png", {}, "Datei nicht gefunden"},
      {"palette.tif", testing::ClaimingTiff(200000000, 3, true),
       QString::fromUtf8("Seite 1: ungültige Bildgröße 200000000 × 3")},
      {"rgb.tif", testing::ClaimingTiff(700000000, 1, false),
       QString::fromUtf8("Seite 1: ungültige Bildgröße 700000000 × 1")},
      {"cut.jpg", jpeg.left(jpeg.size() / 2), "Premature end of JPEG file"},
      {"huge.jpg", WithJpegSize(jpeg, 65000, 65000), QString::fromUtf8("ungültige Bildgröße 65000 × 65000")},
      {"huge.pbm", "P4\n30000 30000\n" + QByteArray(64, '\0'), QString::fromUtf8("ungültige Bildgröße 30000 × 30000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.isNull()) Write(c.name, c.bytes);
    const QString stem = Path(QString(c.raw ? "Roh-" : "Teil-") + c.name);
    const QString tiff = stem + ".tif";
    const CliResult result =
        Save({c.raw ? "--raw" : "--tiff", "-o", c.raw ? tiff : stem + ".pdf", "sheet.pbm", c.name, "photo.ppm"});
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_TRUE(result.err.contains(QString("1 von 3 Bilddateien nicht gelesen: Die Bilddatei \"%1\" kann nicht "
                                            "gelesen werden: %2")
                                        .arg(c.name, c.reason)))
        << result.err.toStdString();
    EXPECT_TRUE(
        result.err.contains(QString::fromUtf8("quorvane-cli: Der Stapel ist nicht vollständig: 2 Seiten gelesen.")))
        << result.err.toStdString();
    EXPECT_EQ(result.out, tiff);
    EXPECT_EQ(testing::DecodeFileWithLibtiff(tiff.toStdString()).size(), 2u);
  }
}

// The largest page a scanner gives (A3 at 600 dpi) in colour is read, through
// Qt and through libjpeg, past Qt's own limit for images.
TEST_F(CliSaveTest, TheLargestScannedPagesAreRead) {
  const auto writeColour = [this](int width, int height, const char* name) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
      uchar* line = image.scanLine(y);
      for (int i = 0; i < 3 * width; ++i) line[i] = static_cast<uchar>(i % 3 == 0 ? y : 200);
    }
    ASSERT_TRUE(image.save(Path(name))) << name;
  };
  writeColour(7016, 9921, "a3.png");
  writeColour(4960, 7016, "a4.jpg");
  const CliResult result = Save({"--tiff", "--mode", "colour", "-o", Path("Gross.pdf"), "a3.png", "a4.jpg"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  const auto pages = testing::DecodeFileWithLibtiff(Path("Gross.tif").toStdString());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].width, 7016u);
  EXPECT_EQ(pages[0].height, 9921u);
  EXPECT_EQ(pages[1].width, 4960u);
  EXPECT_EQ(pages[1].height, 7016u);
}

TEST_F(CliSaveTest, FailuresExitNonZeroAndLeaveNoFile) {
  struct Case {
    QStringList args;
    int exitCode;
    QString absent;
    QString says = QString();  // in the message
  };
  const Case cases[] = {
      {{"--tiff", "-o", Path("A.pdf"), "missing.png"}, 1, Path("A.tif")},
      {{"--tiff", "-o", Path("nowhere/B.pdf"), "sheet.pbm"}, 1, Path("nowhere/B.tif")},
      {{"--mode", "sepia", "-o", Path("C.pdf"), "sheet.pbm"}, 64, Path("C.pdf")},
      {{"--dpi", "0", "-o", Path("D.pdf"), "sheet.pbm"}, 64, Path("D.pdf")},
      {{"sheet.pbm"}, 64, {}},
      {{"--ocr", "deu+xyz", "-o", Path("E.pdf"), "sheet.pbm"}, 1, Path("E.pdf"), "\"xyz\""},
      {{"--ocr", "deu+", "-o", Path("G.pdf"), "sheet.pbm"}, 64, Path("G.pdf"), "keine Sprachliste"},
      {{"--ocr", "deu", "--tiff", "-o", Path("F.pdf"), "sheet.pbm"}, 64, Path("F.tif")},
      {{"--pdfa", "--tiff", "-o", Path("H.pdf"), "sheet.pbm"}, 64, Path("H.tif"), "--pdfa"},
      {{"--jbig2", "--raw", "-o", Path("I.tif"), "sheet.pbm"}, 64, Path("I.tif"), "--jbig2"},
  };
  for (const Case& c : cases) {
    const CliResult result = Save(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(result.err.startsWith("quorvane-cli: ")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
    if (!c.absent.isEmpty()) {
      EXPECT_FALSE(QFileInfo::exists(c.absent)) << c.absent.toStdString();
    }
  }
  EXPECT_EQ(QDir(home_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).filter(".qvtmp-"),
            QStringList{});
}

// A save runs as a scan job does: a document the target cannot take keeps the
// pages in a job folder, and recover writes them later, exactly where asked,
// even under a name with dots that no profile pattern would give.
TEST_F(CliSaveTest, ADocumentTheTargetRefusesKeepsItsPagesForRecover) {
  const QString refused = Path(QString(300, 'x') + ".tif");
  const CliResult failed = Save({"--tiff", "-o", refused, "sheet.pbm", "photo.ppm"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_TRUE(failed.err.contains("Der Zielordner nimmt diesen Dateinamen nicht an")) << failed.err.toStdString();
  EXPECT_TRUE(failed.err.contains("Die 2 Seiten bleiben erhalten: quorvane-cli recover")) << failed.err.toStdString();
  EXPECT_TRUE(failed.out.isEmpty()) << failed.out.toStdString();

  const CliResult listed = testing::RunCli(home_.path(), {"recover", "--list"});
  EXPECT_TRUE(listed.out.contains("\tsave\t2 Seiten\t")) << listed.out.toStdString();
  const CliResult recovered = testing::RunCli(home_.path(), {"recover", "-o", Path("Akte v1.2.pdf")});
  ASSERT_EQ(recovered.exitCode, 0) << recovered.err.toStdString();
  EXPECT_EQ(recovered.out.trimmed(), Path("Akte v1.2.tif"));
  const auto pages = testing::DecodeFileWithLibtiff(Path("Akte v1.2.tif").toStdString());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].width, 16u);
  EXPECT_EQ(pages[1].width, 5u);
  EXPECT_TRUE(testing::RunCli(home_.path(), {"recover", "--list"}).out.contains("Keine ungespeicherten Seiten."));
}

// Ctrl+C or SIGTERM during a save: the tool says how many pages its job
// folder keeps, and recover offers them.
TEST_F(CliSaveTest, AnInterruptSaysHowManyPagesAreKept) {
  testing::WriteSlowStack(Path("stack"), 40);
  QStringList files;
  for (int i = 0; i < 40; ++i) files << Path(QStringLiteral("stack/sheet%1.ppm").arg(i + 10));
  QProcess save;
  save.setProcessEnvironment(testing::CliEnvironment(home_.path()));
  save.start(QUORVANE_CLI, QStringList{"save", "-o", Path("Stapel.pdf")} + files);
  ASSERT_TRUE(save.waitForStarted());
  const auto stored = [&] {
    int count = 0;
    const QDir jobs(Path("jobs"));
    for (const QString& job : jobs.entryList({"job-*"}, QDir::Dirs))
      count += static_cast<int>(QDir(jobs.filePath(job)).entryList({"*.qvp"}, QDir::Files).size());
    return count;
  };
  QElapsedTimer waited;
  waited.start();
  while (stored() < 3 && save.state() == QProcess::Running && waited.elapsed() < 60000) QThread::msleep(20);
  ASSERT_EQ(save.state(), QProcess::Running) << "the save ended before it could be interrupted";
  ::kill(static_cast<pid_t>(save.processId()), SIGTERM);
  ASSERT_TRUE(save.waitForFinished(30000));
  const QString err = QString::fromUtf8(save.readAllStandardError());
  EXPECT_TRUE(
      err.contains(QRegularExpression("quorvane-cli: Abgebrochen\\. Die \\d+ Seiten bleiben erhalten: "
                                      "quorvane-cli recover")))
      << err.toStdString();
  EXPECT_TRUE(testing::RunCli(home_.path(), {"recover", "--list"}).out.contains("\tsave\t"));
}

TEST_F(CliSaveTest, OcrWritesASearchablePdfInTheGivenLanguages) {
  // A letter's first lines at 300 dpi as a bitmap file (P4: 1 = black).
  const test::TDrawnPage page = test::DrawBusinessPage(test::TBusinessPage::Letter, pf1Bit, 0, 6);
  QByteArray pbm = QStringLiteral("P4\n%1 %2\n").arg(page.Bitmap.Width()).arg(page.Bitmap.Height()).toLatin1();
  for (int y = 0; y < page.Bitmap.Height(); ++y) {
    const std::uint8_t* row = page.Bitmap.Row(y);
    for (std::size_t i = 0; i < page.Bitmap.UsedRowBytes(); ++i) pbm += static_cast<char>(~row[i]);
  }
  Write("letter.pbm", pbm);

  const CliResult result =
      Save({"--dpi", "300", "--ocr", "deu+eng", "-o", Path("Brief.pdf"), "letter.pbm", "sheet.pbm"});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, Path("Brief.pdf"));
  QProcess check;
  check.start("qpdf", {"--check", Path("Brief.pdf")});
  ASSERT_TRUE(check.waitForFinished(30000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
  QProcess text;
  text.start("pdftotext", {"-enc", "UTF-8", Path("Brief.pdf"), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QStringList found =
      QString::fromUtf8(text.readAllStandardOutput()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  const QStringList drawn = test::WordTexts(page.Words);
  EXPECT_GE(test::MatchedWords(drawn, found), drawn.size() * 95 / 100) << found.join(' ').toStdString();
  EXPECT_TRUE(found.contains(QStringLiteral("München"))) << found.join(' ').toStdString();
}

// Language data that cannot be loaded: every page is saved without text, each
// is named on stderr, and the exit status says the document is not all it should be.
TEST_F(CliSaveTest, RecognitionThatFailsSavesThePagesWithoutText) {
  QTemporaryDir tessdata;
  QFile damaged(QDir(tessdata.path()).filePath("deu.traineddata"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(QByteArray(5000, '\x5a'));
  damaged.close();
  const QByteArray before = qgetenv("TESSDATA_PREFIX");
  qputenv("TESSDATA_PREFIX", tessdata.path().toUtf8());
  const CliResult result = Save({"--ocr", "deu", "-o", Path("Ohne.pdf"), "sheet.pbm", "photo.ppm"});
  if (before.isNull())
    qunsetenv("TESSDATA_PREFIX");
  else
    qputenv("TESSDATA_PREFIX", before);
  EXPECT_EQ(result.exitCode, 5) << result.err.toStdString();
  EXPECT_EQ(result.out, Path("Ohne.pdf"));
  for (const char* line : {"Seite 1 wird ohne Text gespeichert: ", "Seite 2 wird ohne Text gespeichert: ",
                           "quorvane-cli: 2 Seiten ohne Text gespeichert"})
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(line))) << result.err.toStdString();
  EXPECT_TRUE(RunTool("pdfinfo", {Path("Ohne.pdf")}).contains(QRegularExpression("Pages:\\s+2\\n")));
}

// On a terminal the save shows "Seite n von N" on one line that it keeps
// overwriting; in a pipe, where a script reads stderr, it shows nothing of it.
TEST_F(CliSaveTest, ProgressShowsOnATerminalOnly) {
  const CliResult piped = Save({"-o", Path("Rohr.pdf"), "sheet.pbm", "photo.ppm"});
  ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
  EXPECT_FALSE(piped.err.contains("Seite")) << piped.err.toStdString();

  // script(1) gives the tool a terminal of its own and copies what it shows.
  QProcess terminal;
  terminal.setProcessEnvironment(testing::CliEnvironment(home_.path()));
  terminal.setWorkingDirectory(home_.path());
  terminal.start(
      "script",
      {"-qec", QStringLiteral("%1 save -o %2 sheet.pbm photo.ppm").arg(QUORVANE_CLI, Path("Tty.pdf")), "/dev/null"});
  ASSERT_TRUE(terminal.waitForFinished(60000));
  const QString shown = QString::fromUtf8(terminal.readAllStandardOutput());
  EXPECT_EQ(terminal.exitCode(), 0) << shown.toStdString();
  EXPECT_TRUE(shown.contains("quorvane-cli: Speichern Seite 2 von 2")) << shown.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Path("Tty.pdf")));
}

// With text recognition first: each step counts its pages once, from page 1,
// under its own name, and the line is gone when the tool ends.
TEST_F(CliSaveTest, ProgressNamesEachStepCountsFromOneAndClearsItsLine) {
  QProcess terminal;
  terminal.setProcessEnvironment(testing::CliEnvironment(home_.path()));
  terminal.setWorkingDirectory(home_.path());
  terminal.start(
      "script",
      {"-qec",
       QStringLiteral("%1 save --ocr deu -o %2 sheet.pbm photo.ppm sheet.pbm").arg(QUORVANE_CLI, Path("Schritte.pdf")),
       "/dev/null"});
  ASSERT_TRUE(terminal.waitForFinished(120000));
  const QString shown = QString::fromUtf8(terminal.readAllStandardOutput());
  ASSERT_EQ(terminal.exitCode(), 0) << shown.toStdString();
  EXPECT_FALSE(shown.contains("Seite 0")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("quorvane-cli: Texterkennung Seite 1 von 3")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("quorvane-cli: Speichern Seite 1 von 3")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("quorvane-cli: Speichern Seite 3 von 3")) << shown.toStdString();
  // Each page of each step is shown once: the save does not count a second time.
  EXPECT_EQ(shown.count("Speichern Seite 1 von 3"), 1) << shown.toStdString();
  // After the last report, the line is erased before anything else is written.
  const qsizetype last = shown.lastIndexOf("Seite 3 von 3");
  const qsizetype erased = shown.indexOf("\r\x1b[K", last);
  ASSERT_GE(erased, 0) << "the last progress line stays on the terminal";
  EXPECT_FALSE(shown.mid(last, erased - last).contains('\n')) << shown.toStdString();
  EXPECT_TRUE(shown.mid(erased).contains(Path("Schritte.pdf")));
}

}  // namespace
}  // namespace quorvane
