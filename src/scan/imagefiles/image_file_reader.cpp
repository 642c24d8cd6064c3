/*
 * Reads one image file into pages as the older reader does, with three differences. JPEG files go
 * through ReadJpegImage, which reports densities directly. Other non-TIFF files have their claimed
 * size checked against the largest page before Qt allocates. ReadImageFile converts every
 * exception raised while reading, out of memory included, into TImageFileError, yet lets anything
 * thrown by pageRead pass through untouched.
 */
#include "image_file_reader.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "scan/imagefiles/image_page_rows.h"
#include "scan/imagefiles/image_resolution_probe.h"
#include "scan/imagefiles/jpeg_file_reader.h"
#include "scan/pages/page_size_limit.h"
#include "scan/imagefiles/tiff_file_reader.h"
#include "writers/common/pixel_rows.h"

namespace quorvane {

namespace {

TColourMode OwnMode(const QImage& image) {
  if (image.depth() == 1) return TColourMode::BlackWhite;
  if (image.isGrayscale()) return TColourMode::Grey;
  return TColourMode::Colour;
}

int Dpi(int dotsPerMeter) {
  if (dotsPerMeter <= 0) return kImageFileDefaultDpi;
  return qRound(dotsPerMeter * 0.0254);
}

TPalette PaletteOf(const QImage& image) {
  TPalette palette;
  palette.fill(TPaperColour{0, 0, 0});
  const QList<QRgb> table = image.colorTable();
  for (qsizetype i = 0; i < table.size() && i < 256; ++i) {
    const QRgb c = table[i];
    palette[i] = {OverWhite(qBlue(c), qAlpha(c)), OverWhite(qGreen(c), qAlpha(c)), OverWhite(qRed(c), qAlpha(c))};
  }
  return palette;
}

// The image's rows as they are, for the forms readers deliver; others once
// through a 32-bit form.
TPage Convert(const QImage& source, TColourMode mode) {
  TPageRows rows(source.width(), source.height(), mode);
  const auto eachRow = [&](const QImage& image, auto fromRow) {
    for (int y = 0; y < image.height(); ++y) fromRow(y, image.constScanLine(y));
  };
  switch (source.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
      const TPalette palette = PaletteOf(source);
      const bool lsbFirst = source.format() == QImage::Format_MonoLSB;
      eachRow(source, [&](int y, const uchar* line) { rows.FromPaletteBits(y, line, lsbFirst, palette); });
      break;
    }
    case QImage::Format_Indexed8: {
      const TPalette palette = PaletteOf(source);
      eachRow(source, [&](int y, const uchar* line) { rows.FromIndexed(y, line, palette); });
      break;
    }
    case QImage::Format_Grayscale8: eachRow(source, [&](int y, const uchar* line) { rows.FromGrey(y, line); }); break;
    case QImage::Format_RGB888:
    case QImage::Format_RGBA8888: {
      const TAlpha alpha = source.format() == QImage::Format_RGBA8888 ? TAlpha::Straight : TAlpha::None;
      eachRow(source, [&](int y, const uchar* line) { rows.FromRgb(y, line, alpha); });
      break;
    }
    default: {
      const bool alpha = source.hasAlphaChannel();
      const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                               ? source
                               : source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
      eachRow(image, [&](int y, const uchar* line) {
        rows.FromArgb32(y, reinterpret_cast<const std::uint32_t*>(line), alpha);
      });
      break;
    }
  }
  return std::move(rows.Page());
}

QString SizeError(qint64 width, qint64 height) {
  return QStringLiteral("ungültige Bildgröße %1 × %2").arg(width).arg(height);
}

// The file through Qt's readers; throws the reason only. The size the header
// claims is checked before Qt takes the memory; Qt's own limit is raised to
// the largest page (up to 8 bytes a pixel), which its default would refuse.
TPage ReadWithQt(const QString& path, std::optional<TColourMode> mode) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // The limit is in megabytes: the largest page's pixels at 8 bytes each, divided by 1 MiB, plus
  // one so that rounding down never refuses the largest page.
  reader.setAllocationLimit(static_cast<int>(kLargestPagePixels * 8 / (1024 * 1024) + 1));
  const QByteArray format = reader.format();  // forgotten once read
  // The size comes from the header alone and is invalid when the format cannot tell it without
  // decoding. Then only the allocation limit guards memory.
  const QSize claimed = reader.size();
  if (claimed.isValid() && !FitsLargestPage(claimed.width(), claimed.height()))
    throw std::runtime_error(SizeError(claimed.width(), claimed.height()).toStdString());
  const QImage image = reader.read();
  if (image.isNull()) throw std::runtime_error(reader.errorString().toStdString());
  TPage page = Convert(image, mode.value_or(OwnMode(image)));
  const bool recorded = FileRecordsResolution(path, format);
  page.Params.DpiX = recorded ? Dpi(image.dotsPerMeterX()) : kImageFileDefaultDpi;
  page.Params.DpiY = recorded ? Dpi(image.dotsPerMeterY()) : kImageFileDefaultDpi;
  return page;
}

// A density of zero or less from the JPEG reader means the file states none, so 300 dpi is used.
TPage ReadJpeg(const QString& path, std::optional<TColourMode> mode) {
  const TJpegImage jpeg = ReadJpegImage(path);
  TPage page = Convert(jpeg.Image, mode.value_or(OwnMode(jpeg.Image)));
  page.Params.DpiX = jpeg.DpiX > 0 ? jpeg.DpiX : kImageFileDefaultDpi;
  page.Params.DpiY = jpeg.DpiY > 0 ? jpeg.DpiY : kImageFileDefaultDpi;
  return page;
}

int ReadPages(const QString& path, std::optional<TColourMode> mode, const TImagePageRead& pageRead) {
  const QFileInfo info(path);
  if (!info.exists()) throw ImageFileError(path, QStringLiteral("Datei nicht gefunden"));
  // A pipe or device would block or never end.
  if (!info.isFile()) throw ImageFileError(path, QStringLiteral("keine gewöhnliche Datei"));
  if (IsTiffFile(path)) return ReadTiffPages(path, mode, pageRead);
  // The page is read completely before pageRead sees it, so a failed read hands nothing on.
  pageRead(IsJpegFile(path) ? ReadJpeg(path, mode) : ReadWithQt(path, mode));
  return 1;
}

}  // namespace

TImageFileError ImageFileError(const QString& path, const QString& reason) {
  return TImageFileError(
      QStringLiteral("Die Bilddatei \"%1\" kann nicht gelesen werden: %2").arg(path, reason).toStdString());
}

QString ImageErrorReason(const std::exception& error) {
  // Running out of memory gets a German reason; any other error gives its own text, decoded in the
  // local 8-bit encoding.
  if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("nicht genug Speicher");
  return QString::fromLocal8Bit(error.what());
}

int ReadImageFile(const QString& path, std::optional<TColourMode> mode, const TImagePageRead& pageRead) {
  // receiving is true only while pageRead runs, so an exception thrown during that time is known
  // to be the caller's own.
  bool receiving = false;
  const TImagePageRead hand = [&](TPage&& page) {
    receiving = true;
    pageRead(std::move(page));
    receiving = false;
  };
  try {
    return ReadPages(path, mode, hand);
  } catch (const std::exception& error) {
    // Errors that already name the file are rethrown as they are, so the German prefix is never
    // doubled; so is whatever pageRead threw.
    if (receiving || dynamic_cast<const TImageFileError*>(&error)) throw;
    throw ImageFileError(path, ImageErrorReason(error));
  }
}

}  // namespace quorvane
