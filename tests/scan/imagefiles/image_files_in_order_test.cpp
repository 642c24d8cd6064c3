// Image files read several at a time still hand their pages on in the order
// of the list, each file's pages in their order, an unreadable file named in
// its place.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <stdexcept>
#include <tiffio.h>

#include "scan/imagefiles/image_files_in_order.h"

namespace quorvane {
namespace {

class ImageFilesInOrder : public ::testing::Test {
 protected:
  // A grey page as wide as its number says, so that the order shows in the widths.
  QString Png(int width) {
    QImage image(width, 8, QImage::Format_Grayscale8);
    image.fill(200);
    const QString path = dir_.filePath(QStringLiteral("%1.png").arg(width));
    EXPECT_TRUE(image.save(path));
    return path;
  }
  QString MultiPageTiff(std::initializer_list<int> widths) {
    const QString path = dir_.filePath(QStringLiteral("pages.tif"));
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    EXPECT_NE(tiff, nullptr);
    for (const int width : widths) {
      TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
      TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 8);
      TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
      TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
      std::vector<unsigned char> row(static_cast<std::size_t>(width), 100);
      for (int y = 0; y < 8; ++y) TIFFWriteScanline(tiff, row.data(), static_cast<unsigned>(y), 0);
      TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    return path;
  }
  QString Broken() {
    const QString path = dir_.filePath(QStringLiteral("broken.png"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    return path;
  }

  QTemporaryDir dir_;
};

TEST_F(ImageFilesInOrder, PagesComeInTheListsOrderWhateverTheThreads) {
  const QStringList paths = {Png(31), MultiPageTiff({32, 33, 34, 35}), Broken(), Png(36), Png(37), Png(38)};
  for (const int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    QStringList seen;
    ReadImageFilesInOrder(
        paths, TColourMode::Grey, threads,
        [&](TPage&& page) {
          seen << QString::number(page.Bitmap.Width());
          return true;
        },
        [&](const QString& error) { seen << (error.contains("broken.png") ? "broken" : error); });
    EXPECT_EQ(seen.join(' '), "31 32 33 34 35 broken 36 37 38");
  }
}

// A stop after a page, or an error of the receiver, ends the reading at once;
// the files read ahead meanwhile are dropped.
TEST_F(ImageFilesInOrder, AStopOrAReceiversErrorEndsTheReading) {
  const QStringList paths = {MultiPageTiff({40, 41, 42, 43, 44, 45}), Png(46), Png(47), Png(48)};
  int received = 0;
  ReadImageFilesInOrder(
      paths, std::nullopt, 3, [&](TPage&&) { return ++received < 2; }, [](const QString&) { FAIL(); });
  EXPECT_EQ(received, 2);

  received = 0;
  const auto throwing = [&](TPage&&) -> bool {
    if (++received == 7) throw std::runtime_error("Datenträger voll");
    return true;
  };
  EXPECT_THROW(ReadImageFilesInOrder(paths, std::nullopt, 3, throwing, [](const QString&) {}), std::runtime_error);
  EXPECT_EQ(received, 7);
}

}  // namespace
}  // namespace quorvane
