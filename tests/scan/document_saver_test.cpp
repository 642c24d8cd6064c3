/*
 * Tests the save path for scanned documents. PreparePageParameters is checked for the compression,
 * JPEG settings, paper size, title and creator it sets on each page. SaveAllPages is checked for
 * writing a multi-page TIFF or PDF and for the lines it logs, and WriteBackupTiff is checked too.
 * The fixture points QUORVANE_HOME at its own temporary folder in SetUp, clears it in TearDown,
 * and writes documents into a second temporary folder. Written files are checked by decoding them
 * with libtiff, by running qpdf --check, or by searching the PDF's bytes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

#include "shell/log.h"
#include "document_page.h"
#include "libtiff_oracle.h"
#include "scan/document_saver.h"
#include "scan/pages/pixels_to_points.h"

namespace quorvane {
namespace {

using testing::MakeDocumentPage;
using testing::TPageKind;

class DocumentSaver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("QUORVANE_HOME", home_.path().toLocal8Bit());
  }
  // Unset so that later tests in the process never point at a folder that QTemporaryDir has
  // already removed.
  void TearDown() override { qunsetenv("QUORVANE_HOME"); }

  // The log's texts without their time stamps.
  QStringList LogTexts() const {
    QFile log(LogFileName());
    if (!log.open(QIODevice::ReadOnly)) return {};
    QStringList texts;
    for (const QString& line : QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts))
      texts << line.mid(line.indexOf("] ") + 2);
    return texts;
  }
  // Paths inside folder_; the save may write under a changed extension, so the tests compare
  // against result.Path.
  QString Target(const QString& name) const { return folder_.filePath(name); }

  QTemporaryDir home_;
  QTemporaryDir folder_;
};

TEST(PixelsToPoints, RoundsToNearestAndHalvesToEven) {
  struct Case {
    int pixels, dpi, points;
  };
  // The result is pixels * 72 / dpi rounded: 2480 at 300 gives 595.2, so 595; 1 at 48 gives 1.5,
  // so 2; 5 at 144 gives 2.5, so 2 (even); 7 at 144 gives 3.5, so 4; -5 at 144 gives -2.5, so -2.
  const Case cases[] = {{2480, 300, 595}, {3508, 300, 842}, {2480, 150, 1190}, {3508, 150, 1684},
                        {1, 48, 2},       {5, 144, 2},      {7, 144, 4},       {0, 300, 0},
                        {-5, 144, -2}};
  for (const Case& c : cases) EXPECT_EQ(PixelsToPoints(c.pixels, c.dpi), c.points) << c.pixels << " / " << c.dpi;
}

void Prepare(std::initializer_list<TPage*> pages, const QString& target, int outputSize) {
  for (TPage* page : pages)
    PreparePageParameters(page->Params, page->Bitmap.Width(), page->Bitmap.Height(), target, outputSize);
}

TEST_F(DocumentSaver, PreparationSetsCompressionByBitDepthPaperTitleAndCreator) {
  TPage bw = MakeDocumentPage(2480, 3508, TPageKind::BlackWhite);
  TPage grey = MakeDocumentPage(2480, 3508, TPageKind::Grey);
  grey.Params.DpiX = 0;  // sized as if 150 dpi
  TPage colour = MakeDocumentPage(100, 100, TPageKind::Colour);
  Prepare({&bw, &grey, &colour}, "/scans/Rechnung.pdf", osAuto);

  // Only the 1-bit page gets Group 4 fax; the grey and colour pages get LZW for TIFF and JPEG for
  // PDF.
  EXPECT_EQ(bw.Params.TIFF_Compression, ioTIFF_G4FAX);
  EXPECT_EQ(bw.Params.PDF_Compression, ioPDF_G4FAX);
  EXPECT_EQ(bw.Params.JPEG_Quality, 80);
  // Quality 80 holds for every depth, but optimal Huffman tables are switched on only for grey and
  // colour pages.
  EXPECT_FALSE(bw.Params.JPEG_OptimalHuffman);
  EXPECT_EQ(bw.Params.PDF_PaperWidth, 595);
  EXPECT_EQ(bw.Params.PDF_PaperHeight, 842);
  for (const TPage* page : {&grey, &colour}) {
    EXPECT_EQ(page->Params.TIFF_Compression, ioTIFF_LZW);
    EXPECT_EQ(page->Params.PDF_Compression, ioPDF_JPEG);
    EXPECT_EQ(page->Params.JPEG_Quality, 80);
    EXPECT_TRUE(page->Params.JPEG_OptimalHuffman);
  }
  // At 150 dpi, 2480 * 72 / 150 = 1190.4 rounds to 1190, and 3508 * 72 / 150 = 1683.84 rounds to
  // 1684.
  EXPECT_EQ(grey.Params.PDF_PaperWidth, 1190);
  EXPECT_EQ(grey.Params.PDF_PaperHeight, 1684);
  for (const TPage* page : {&bw, &grey, &colour}) {
    EXPECT_EQ(page->Params.PDF_Title, "Rechnung.pdf");
    // The title is the target's file name with its extension, and the creator is fixed whatever
    // the target is.
    EXPECT_EQ(page->Params.PDF_Creator, "Kestrow's Quorvane 3");
  }

  TPage small = MakeDocumentPage(100, 100, TPageKind::Colour);
  // With osA4 a 100 x 100 pixel page still gets the A4 paper of 595 x 842 points rather than a
  // size from its pixels.
  Prepare({&small}, "/scans/Brief.pdf", osA4);
  EXPECT_EQ(small.Params.PDF_PaperWidth, 595);
  EXPECT_EQ(small.Params.PDF_PaperHeight, 842);
}

TEST_F(DocumentSaver, TitleIsWindows1252) {
  TPage page = MakeDocumentPage(10, 10, TPageKind::Colour);
  Prepare({&page}, QString::fromUtf8("/scans/Bücher €.pdf"), osAuto);
  // In Windows-1252, ü is 0xFC and € is 0x80; the literal is split so that \xFC does not take the
  // following "c" as another hex digit.
  EXPECT_EQ(page.Params.PDF_Title, "B\xFC" "cher \x80.pdf");
}

TEST_F(DocumentSaver, TiffDocumentGetsGroup4AndLzwPagesUnderTheTifName) {
  TPageList list;
  list.AddPage(MakeDocumentPage(640, 480, TPageKind::BlackWhite));
  list.AddPage(MakeDocumentPage(320, 240, TPageKind::Grey));
  list.AddPage(MakeDocumentPage(320, 240, TPageKind::Colour));

  // The first option, true, asks for TIFF: the .pdf target is saved as Rechnung.tif and no PDF
  // appears.
  const TSaveResult result = SaveAllPages(list, Target("Rechnung.pdf"), TSaveOptions{true, osAuto});
  ASSERT_TRUE(result.Ok()) << result.Error.toStdString();
  EXPECT_EQ(result.Path, Target("Rechnung.tif"));
  EXPECT_FALSE(QFileInfo::exists(Target("Rechnung.pdf")));
  // A successful save logs exactly two lines, the preparation and the write, and both name the
  // final path.
  EXPECT_EQ(LogTexts(), (QStringList{"Prepare save " + result.Path, "Save to " + result.Path}));

  const auto decoded = testing::DecodeFileWithLibtiff(result.Path.toStdString());
  ASSERT_EQ(decoded.size(), 3u);
  // TIFF compression 4 is CCITT Group 4 and 5 is LZW; photometric 1 means zero is black; predictor
  // 2 is horizontal differencing, used here only for the colour page.
  EXPECT_EQ(decoded[0].compression, 4);
  EXPECT_EQ(decoded[1].compression, 5);
  EXPECT_EQ(decoded[1].photometric, 1);
  EXPECT_FALSE(decoded[1].hasPredictorTag);
  EXPECT_EQ(decoded[2].compression, 5);
  EXPECT_EQ(decoded[2].predictor, 2);
  // The saved pages stay in the list.
  EXPECT_EQ(list.PageCount(), 3);
}

TEST_F(DocumentSaver, EmptyPageListWritesNothing) {
  TPageList list;
  for (const bool tiff : {false, true}) {
    const TSaveResult result = SaveAllPages(list, Target("Leer.pdf"), TSaveOptions{tiff, osAuto});
    // For both formats, an empty list gives kNoPageLeft and leaves no file at the returned path.
    EXPECT_EQ(result.Error, kNoPageLeft);
    EXPECT_FALSE(QFileInfo::exists(result.Path)) << result.Path.toStdString();
  }
}

TEST_F(DocumentSaver, PdfDocumentGetsGroup4AndJpegPagesTitleAndCreator) {
  TPageList list;
  list.AddPage(MakeDocumentPage(2480, 3508, TPageKind::BlackWhite));
  // At 72 dpi one pixel is one point, so this page's MediaBox is 320 x 240.
  list.AddPage(MakeDocumentPage(320, 240, TPageKind::Grey, 72));
  const TSaveResult result = SaveAllPages(list, Target("Rechnung.pdf"), TSaveOptions{false, osAuto});
  ASSERT_TRUE(result.Ok()) << result.Error.toStdString();
  EXPECT_EQ(result.Path, Target("Rechnung.pdf"));
  EXPECT_EQ(LogTexts(), (QStringList{"Prepare save " + result.Path, "Save to " + result.Path}));
  // qpdf has to be on the PATH; exit status 0 means that its structural checks passed.
  EXPECT_EQ(std::system(("qpdf --check " + result.Path.toStdString() + " >/dev/null").c_str()), 0);

  QFile file(result.Path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.contains("/Title (Rechnung.pdf)\n/Creator (Kestrow's Quorvane 3)\n"));
  EXPECT_TRUE(pdf.contains("/MediaBox [0 0 595 842 ]"));
  EXPECT_TRUE(pdf.contains("/MediaBox [0 0 320 240 ]"));
  // /K -1 selects pure two-dimensional Group 4 coding for the 1-bit page.
  EXPECT_TRUE(pdf.contains("/Filter /CCITTFaxDecode\n/DecodeParms << /K -1\n"));
  EXPECT_TRUE(pdf.contains("/Filter /DCTDecode\n/ColorSpace /DeviceRGB\n"));
  EXPECT_TRUE(pdf.contains("/Count 2\n"));
}

TEST_F(DocumentSaver, FailureIsReportedAndLeavesNoPartialDocument) {
  // An existing document of that name survives a failed save untouched.
  QFile existing(Target("Akte.tif"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("old contents");
  existing.close();

  TPageList list;
  list.AddPage(MakeDocumentPage(64, 64, TPageKind::BlackWhite));
  TPage broken;  // a page without pixels cannot be written
  list.AddPage(std::move(broken));
  const TSaveResult result = SaveAllPages(list, Target("Akte.pdf"), TSaveOptions{true, osAuto});
  EXPECT_FALSE(result.Ok());
  const QStringList log = LogTexts();
  ASSERT_EQ(log.size(), 2);
  // The first line is the preparation, and the second reports the failure.
  EXPECT_TRUE(log[1].startsWith("Save Error ")) << log[1].toStdString();
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), "old contents");
  // Only the original file may remain, so any output written before the broken page must be gone.
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"Akte.tif"}) << "no partial file left beside it";
}

TEST_F(DocumentSaver, UnwritableFolderIsLoggedAsSaveError) {
  TPageList list;
  list.AddPage(MakeDocumentPage(64, 64, TPageKind::BlackWhite));
  // The subfolder does not exist, so opening the file fails.
  const TSaveResult result = SaveAllPages(list, Target("missing/Rechnung.pdf"), TSaveOptions{true, osAuto});
  EXPECT_FALSE(result.Ok());
  const QStringList log = LogTexts();
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0], "Prepare save " + result.Path);
  // The error line names the .tif path even though a .pdf was requested.
  EXPECT_TRUE(log[1].startsWith("Save Error ") && log[1].contains("Rechnung.tif")) << log[1].toStdString();
  // The reason the window shows is German like the rest of its message; the system's words stay in the log.
  EXPECT_EQ(result.Error, QString::fromUtf8("Die Datei \u201e%1\u201c kann nicht geschrieben werden: der Ordner oder "
                                            "die Datei fehlt.")
                              .arg(result.Path));
  EXPECT_TRUE(log[1].contains("No such file or directory")) << log[1].toStdString();
}

TEST_F(DocumentSaver, BackupCopyKeepsTheParametersAsAcquired) {
  TPageList list;
  list.AddPage(MakeDocumentPage(200, 100, TPageKind::BlackWhite));
  list.AddPage(MakeDocumentPage(200, 100, TPageKind::Colour));
  const QString path = Target("2020_03_07_qvb1A2F.tif");
  WriteBackupTiff(list, path);
  const auto decoded = testing::DecodeFileWithLibtiff(path.toStdString());
  ASSERT_EQ(decoded.size(), 2u);
  // Compression 1 means uncompressed: the backup skips Group 4 and LZW, and the list's first page
  // still holds its unprepared compression setting afterwards.
  EXPECT_EQ(decoded[0].compression, 1);
  EXPECT_EQ(decoded[0].photometric, 1);
  EXPECT_EQ(decoded[1].compression, 1);
  EXPECT_EQ(list.Params(0).TIFF_Compression, ioTIFF_UNCOMPRESSED);
}

}  // namespace
}  // namespace quorvane
