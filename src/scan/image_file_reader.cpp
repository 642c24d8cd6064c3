/*
 * Reads one image file into pages: TIFF files go to the TIFF reader, and every other file is
 * decoded by Qt's QImageReader. Convert then copies the decoded rows into a TPage in the requested
 * colour mode, or in the image's own mode when none is given. The image's resolution is used only
 * when FileRecordsResolution confirms that the file's header states one. ReadImageFile checks the
 * path first, wraps any reader error in ImageFileError's German text, and hands the single page to
 * pageRead, returning 1.
 */
#include "image_file_reader.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "scan/image_page_rows.h"
#include "scan/image_resolution_probe.h"
#include "scan/tiff_file_reader.h"
#include "writers/common/pixel_rows.h"

namespace quorvane {

namespace {

TColourMode OwnMode(const QImage& image) {
  if (image.depth() == 1) return TColourMode::BlackWhite;
  if (image.isGrayscale()) return TColourMode::Grey;
  return TColourMode::Colour;
}

// Qt keeps density in dots per metre and a metre is 39.37 inches, so 11811 × 0.0254 rounds to 300
// dpi. Zero or a negative value counts as unstated.
int Dpi(int dotsPerMeter) {
  if (dotsPerMeter <= 0) return kImageFileDefaultDpi;
  return qRound(dotsPerMeter * 0.0254);
}

// Each colour-table entry is stored in blue, green, red order, with every sample composited over
// white by its alpha, so transparent entries turn white.
TPalette PaletteOf(const QImage& image) {
  TPalette palette;
  // Indices the colour table does not cover read as black.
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
  // In the default case eachRow walks the converted copy, not source, so the row pointers must
  // come from the image it is given.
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
    case QImage::Format_Grayscale8:
      eachRow(source, [&](int y, const uchar* line) { rows.FromGrey(y, line); });
      break;
    case QImage::Format_RGB888:
    case QImage::Format_RGBA8888: {
      const TAlpha alpha = source.format() == QImage::Format_RGBA8888 ? TAlpha::Straight : TAlpha::None;
      eachRow(source, [&](int y, const uchar* line) { rows.FromRgb(y, line, alpha); });
      break;
    }
    default: {
      const bool alpha = source.hasAlphaChannel();
      // RGB32 and ARGB32 images are used directly. Any other form is converted once, to ARGB32
      // when the source has alpha so that transparency can still be laid over white.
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

// The file through Qt's readers; throws the reason only.
TPage ReadWithQt(const QString& path, std::optional<TColourMode> mode) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // Asked before read() because the format picks which header FileRecordsResolution probes
  // afterwards.
  const QByteArray format = reader.format();  // forgotten once read
  const QImage image = reader.read();
  if (image.isNull()) throw std::runtime_error(reader.errorString().toStdString());
  // Without a mode, OwnMode decides: depth 1 gives black and white, a greyscale image gives grey,
  // and anything else gives colour.
  TPage page = Convert(image, mode.value_or(OwnMode(image)));
  // Qt reports a default density for files that state none, so the image's own density is trusted
  // only when the header says it was recorded.
  const bool recorded = FileRecordsResolution(path, format);
  page.Params.DpiX = recorded ? Dpi(image.dotsPerMeterX()) : kImageFileDefaultDpi;
  page.Params.DpiY = recorded ? Dpi(image.dotsPerMeterY()) : kImageFileDefaultDpi;
  return page;
}

}  // namespace

std::runtime_error ImageFileError(const QString& path, const QString& reason) {
  return std::runtime_error(
      QStringLiteral("Die Bilddatei \"%1\" kann nicht gelesen werden: %2").arg(path, reason).toStdString());
}

int ReadImageFile(const QString& path, std::optional<TColourMode> mode, const TImagePageRead& pageRead) {
  const QFileInfo info(path);
  if (!info.exists()) throw ImageFileError(path, QStringLiteral("Datei nicht gefunden"));
  // A pipe or device would block or never end.
  if (!info.isFile()) throw ImageFileError(path, QStringLiteral("keine gewöhnliche Datei"));
  // The TIFF reader may hand over several pages and returns their count itself.
  if (IsTiffFile(path))
    return ReadTiffPages(path, mode, pageRead);
  TPage page;
  try {
    page = ReadWithQt(path, mode);
  } catch (const std::runtime_error& error) {
    // The reason from Qt or Convert is wrapped with the file name. pageRead is called outside the
    // try, so what it throws passes through unchanged.
    throw ImageFileError(path, QString::fromStdString(error.what()));
  }
  pageRead(std::move(page));
  return 1;
}

}  // namespace quorvane
