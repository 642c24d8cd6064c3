/*
 * Reads every directory of a TIFF file through libtiff and turns each one into a TPage via
 * TPageRows, handing the pages to a callback one at a time. ReadTiffPages opens the file with
 * handlers that keep libtiff's first error in a TTiffErrors, which it clears before each step. For
 * each directory it reads the tags into a TDirectory, checks the size, and calls DecodePage.
 * DecodePage uses scanline reading for the simple row forms that RowKind recognises and libtiff's
 * banded RGBA decoding for everything else, and may then shrink an all-grey colour page. Failures
 * become an ImageFileError naming the page, thrown after the earlier pages have been delivered.
 */
#include "scan/imagefiles/tiff_file_reader.h"

#include <QFile>

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "scan/imagefiles/image_page_rows.h"
#include "scan/pages/page_size_limit.h"

namespace quorvane {

namespace {

// libtiff's first error of the current step; warnings (unknown tags ...) are no failure.
struct TTiffErrors {
  QString first;
};

int KeepError(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* errors = static_cast<TTiffErrors*>(user);
  // Only the first error since the last clear is kept; vsnprintf cuts longer text to 511 bytes.
  if (errors->first.isEmpty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    errors->first = QString::fromLocal8Bit(text);
  }
  return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TTiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TTiffFile = std::unique_ptr<TIFF, TTiffCloser>;

TTiffFile OpenTiff(const QString& path, TTiffErrors& errors) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  // The handler keeps a pointer to errors, so errors must outlive the TIFF handle; ReadTiffPages
  // declares errors before the handle for this reason.
  TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &errors);
  TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
  TTiffFile tiff(TIFFOpenExt(QFile::encodeName(path).constData(), "r", options));
  TIFFOpenOptionsFree(options);
  return tiff;
}

enum class TRowKind { Other, Bits, Grey, Rgb, Rgba };

struct TDirectory {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t photometric = 0;
  std::uint16_t bits = 1;
  std::uint16_t samples = 1;
  TRowKind kind = TRowKind::Other;
  // Used when the file records no resolution, or a non-positive one.
  int dpiX = kImageFileDefaultDpi;
  int dpiY = kImageFileDefaultDpi;
};

// Dots per metre as image files carry them, then to whole dots per inch.
int DpiOf(float resolution, std::uint16_t unit) {
  // Centimetre values are multiplied by 100 and inch values by 100/2.54 to get dots per metre,
  // then multiplied by 0.0254 to get whole dots per inch. For example, 300 per inch gives 11811
  // per metre and 300 again, and 118 per cm gives 11800 per metre and 300.
  const int dotsPerMetre = unit == RESUNIT_CENTIMETER ? qRound(resolution * 100) : qRound(resolution * (100 / 2.54));
  return dotsPerMetre > 0 ? qRound(dotsPerMetre * 0.0254) : kImageFileDefaultDpi;
}

bool IsGreyPhotometric(std::uint16_t photometric) {
  return photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
}

TRowKind RowKind(TIFF* tiff, std::uint16_t photometric, std::uint16_t bits, std::uint16_t samples) {
  std::uint16_t planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  // Tiles, separate planes and any orientation other than top-left cannot be read as scanlines in
  // page order, so they fall to Other.
  if (TIFFIsTiled(tiff) || planar != PLANARCONFIG_CONTIG || orientation != ORIENTATION_TOPLEFT) return TRowKind::Other;
  const bool grey = IsGreyPhotometric(photometric);
  if (grey && samples == 1 && bits == 1) return TRowKind::Bits;
  if (grey && samples == 1 && bits == 8) return TRowKind::Grey;
  // Besides 1-bit and 8-bit grey, only 8-bit RGB is read as scanlines.
  if (photometric != PHOTOMETRIC_RGB || bits != 8) return TRowKind::Other;
  if (samples == 3) return TRowKind::Rgb;
  std::uint16_t extraCount = 0;
  std::uint16_t* extra = nullptr;
  // Four samples count as Rgba only with exactly one extra sample of unassociated alpha, which
  // FromRgb takes as straight alpha; associated alpha goes through RGBA decoding instead.
  if (samples == 4 && TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount == 1 &&
      extra[0] == EXTRASAMPLE_UNASSALPHA)
    return TRowKind::Rgba;
  return TRowKind::Other;
}

TDirectory ReadDirectory(TIFF* tiff) {
  TDirectory directory;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &directory.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &directory.height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &directory.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &directory.samples);
  // Without a photometric tag the kind stays Other, so the page goes through RGBA decoding.
  if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &directory.photometric))
    directory.kind = RowKind(tiff, directory.photometric, directory.bits, directory.samples);
  float x = 0, y = 0;
  std::uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  // RESUNIT_NONE, or a missing X or Y resolution, leaves the default on both axes.
  if (unit != RESUNIT_NONE && TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) &&
      TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) {
    directory.dpiX = DpiOf(x, unit);
    directory.dpiY = DpiOf(y, unit);
  }
  return directory;
}

// As for every image: 1-bit is black and white, grey is grey, the rest colour
// unless every pixel is grey (decided once the page is read).
TColourMode OwnMode(const TDirectory& directory) {
  if (directory.bits == 1 && directory.samples == 1) return TColourMode::BlackWhite;
  if (IsGreyPhotometric(directory.photometric)) return TColourMode::Grey;
  return TColourMode::Colour;
}

// Any other form through libtiff's RGBA decoding (alpha premultiplied), a band
// of rows at a time so that no second page is held: at most 64 rows, fewer
// for very wide pages.
void DecodeRgbaBands(TIFF* tiff, const TDirectory& directory, TPageRows& rows, TTiffErrors& errors) {
  constexpr std::uint32_t kBandPixels = 1 << 20;
  // The band height is kBandPixels/width rows, clamped to the range 1 to 64. Width 2480 gives 422,
  // so 64 rows are used; width 40000 gives 26.
  const int bandRows = static_cast<int>(std::clamp<std::uint32_t>(kBandPixels / directory.width, 1, 64));
  char reason[1024] = "";
  TIFFRGBAImage image;
  if (!TIFFRGBAImageOK(tiff, reason) || !TIFFRGBAImageBegin(&image, tiff, 0, reason))
    throw std::runtime_error(reason[0] ? reason : errors.first.toStdString());
  // Requesting top-left lets libtiff put pages with other orientations into page order.
  image.req_orientation = ORIENTATION_TOPLEFT;
  const auto height = static_cast<int>(directory.height);
  std::vector<std::uint32_t> band(std::size_t{directory.width} * bandRows);
  bool ok = true;
  for (int top = 0; ok && top < height; top += bandRows) {
    const int count = std::min(bandRows, height - top);
    // row_offset tells TIFFRGBAImageGet which row the band starts at.
    image.row_offset = top;
    ok = TIFFRGBAImageGet(&image, band.data(), directory.width, static_cast<std::uint32_t>(count)) != 0;
    for (int y = 0; ok && y < count; ++y)
      rows.FromRgb(top + y, reinterpret_cast<const std::uint8_t*>(band.data() + std::size_t{directory.width} * y),
                   TAlpha::Premultiplied);
  }
  // The image is ended before the failure is thrown, so libtiff's RGBA state is released either
  // way.
  TIFFRGBAImageEnd(&image);
  if (!ok)
    throw std::runtime_error(
        (errors.first.isEmpty() ? QStringLiteral("Bilddaten fehlen") : errors.first).toStdString());
}

// The forms libtiff gives row by row; a failed row gives libtiff's reason.
void DecodeScanlines(TIFF* tiff, const TDirectory& directory, TPageRows& rows, TTiffErrors& errors) {
  const auto height = static_cast<int>(directory.height);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize64(tiff)));
  // MinIsBlack means 0 is black, so 1 is white and grey samples need no inversion; MinIsWhite is
  // the reverse.
  const bool oneIsWhite = directory.photometric == PHOTOMETRIC_MINISBLACK;
  // The scratch row exists only for MinIsWhite grey, which is inverted with 255 - sample.
  std::vector<std::uint8_t> inverted(directory.kind == TRowKind::Grey && !oneIsWhite ? line.size() : 0);
  for (int y = 0; y < height; ++y) {
    // A negative return is a failed row; the message counts rows from 1.
    if (TIFFReadScanline(tiff, line.data(), static_cast<std::uint32_t>(y)) < 0)
      throw std::runtime_error(
          (errors.first.isEmpty() ? QStringLiteral("Zeile %1 fehlt").arg(y + 1) : errors.first).toStdString());
    switch (directory.kind) {
      case TRowKind::Bits: rows.FromBits(y, line.data(), oneIsWhite); break;
      case TRowKind::Grey:
        if (oneIsWhite) {
          rows.FromGrey(y, line.data());
        } else {
          for (std::size_t i = 0; i < line.size(); ++i) inverted[i] = static_cast<std::uint8_t>(255 - line[i]);
          rows.FromGrey(y, inverted.data());
        }
        break;
      case TRowKind::Rgb:
      case TRowKind::Rgba:
        rows.FromRgb(y, line.data(), directory.kind == TRowKind::Rgba ? TAlpha::Straight : TAlpha::None);
        break;
      // Other never arrives here, because DecodePage sends it to DecodeRgbaBands.
      case TRowKind::Other: break;
    }
  }
}

TPage DecodePage(TIFF* tiff, const TDirectory& directory, std::optional<TColourMode> mode, TTiffErrors& errors) {
  // A forced mode wins; otherwise the mode is derived from the directory.
  TPageRows rows(static_cast<int>(directory.width), static_cast<int>(directory.height),
                 mode.value_or(OwnMode(directory)));
  if (directory.kind == TRowKind::Other)
    DecodeRgbaBands(tiff, directory, rows, errors);
  else
    DecodeScanlines(tiff, directory, rows, errors);
  // A colour page of grey pixels only is a grey page, as for every other file.
  if (!mode && rows.Mode() == TColourMode::Colour && !rows.SawColour() && !rows.HoldColourlessAsGrey())
    rows.Page().Params.SamplesPerPixel = 1;
  return std::move(rows.Page());
}

}  // namespace

bool IsTiffFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ImageFileError(path, file.errorString());
  const QByteArray magic = file.read(4);
  // II is little-endian and MM big-endian, each followed by 42 for classic TIFF or 43 for BigTIFF.
  return magic == QByteArray("II*\0", 4) || magic == QByteArray("MM\0*", 4) || magic == QByteArray("II+\0", 4) ||
         magic == QByteArray("MM\0+", 4);
}

int ReadTiffPages(const QString& path, std::optional<TColourMode> mode, const TImagePageRead& pageRead) {
  TTiffErrors errors;
  const TTiffFile tiff = OpenTiff(path, errors);
  if (!tiff) throw ImageFileError(path, errors.first.isEmpty() ? QStringLiteral("keine TIFF-Datei") : errors.first);
  int index = 0;
  while (true) {
    const auto failure = [&](const QString& reason) {
      return ImageFileError(path, QStringLiteral("Seite %1: %2").arg(index + 1).arg(reason));
    };
    errors.first.clear();  // a directory that was read may have had complaints
    const TDirectory directory = ReadDirectory(tiff.get());
    // Checked before DecodePage allocates the page.
    if (!FitsLargestPage(directory.width, directory.height))
      throw failure(QStringLiteral("ungültige Bildgröße %1 × %2").arg(directory.width).arg(directory.height));
    TPage page;
    try {
      page = DecodePage(tiff.get(), directory, mode, errors);
    } catch (const std::exception& error) {
      // Any decoding exception is rethrown with the page number, counted from 1.
      throw failure(ImageErrorReason(error));
    }
    // Each page takes its own directory's resolution.
    page.Params.DpiX = directory.dpiX;
    page.Params.DpiY = directory.dpiY;
    pageRead(std::move(page));
    ++index;
    errors.first.clear();
    // Errors were cleared just before, so any text in errors now comes from reading the next
    // directory.
    if (!TIFFReadDirectory(tiff.get())) break;
  }
  // The end of the chain, or a next directory that could not be read.
  if (!errors.first.isEmpty())
    throw ImageFileError(path, QStringLiteral("Seite %1: %2").arg(index + 1).arg(errors.first));
  // The number of pages that were handed to pageRead.
  return index;
}

}  // namespace quorvane
