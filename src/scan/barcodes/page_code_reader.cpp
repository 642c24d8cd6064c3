#define ZX_USE_UTF8 1
#include "scan/barcodes/page_code_reader.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "scan/barcodes/code_regions.h"
#include "scan/barcodes/linear_code_check.h"
#include "scan/barcodes/page_luminance.h"

namespace quorvane {

namespace {

// The symbologies whose detectors search from the middle of the image only.
constexpr auto kCentredFormats =
    ZXing::BarcodeFormat::DataMatrix | ZXing::BarcodeFormat::Aztec | ZXing::BarcodeFormat::MaxiCode;

// Every matrix code: these need no second look, their error correction rules out a wrong text.
constexpr auto kMatrixFormats = kCentredFormats | ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::MicroQRCode;

ZXing::DecodeHints Hints(ZXing::BarcodeFormats formats) {
  ZXing::DecodeHints hints;
  hints.setFormats(formats);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  // The library's own downscaling trips an assertion when it meets a linear
  // code on two scales (ZXing-C++ 1.4); pages are read at scan resolution.
  hints.setTryDownscale(false);
  hints.setBinarizer(ZXing::Binarizer::LocalAverage);
  return hints;
}

// On the whole page only the symbologies found anywhere; the others get regions of their own.
ZXing::DecodeHints PageHints() {
  return Hints(ZXing::BarcodeFormat::LinearCodes | ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::MicroQRCode |
               ZXing::BarcodeFormat::PDF417);
}

// A code found once more by a later pass: same symbology and content, about
// the same place. A code printed twice on a page is two codes.
struct TFoundCode {
  ZXing::Result result;
  ZXing::PointF centre;
  double size;
};

bool SameCode(const TFoundCode& a, const TFoundCode& b) {
  return a.result.format() == b.result.format() && a.result.bytes() == b.result.bytes() &&
         ZXing::distance(a.centre, b.centre) < std::max(a.size, b.size) / 2;
}

// One decoder call: the image it read, lying at (dx, dy) on the page at
// `scale` times its size, and whose threshold made it black and white.
struct TPass {
  const TLuminanceImage& image;
  TThreshold threshold;
  int dx = 0;
  int dy = 0;
  int scale = 1;
};

// A linear code becomes a text only when it keeps its symbology's rules and a
// second look at its area gives the same text: a wrong text would name a document.
bool Sure(const ZXing::Result& result, const TPass& pass) {
  return !IsLinearFormat(result.format()) ||
         (FollowsSymbologyRules(result) && ConfirmedOnItsArea(pass.image, result, pass.threshold));
}

// Adds what one decoder call found.
void AddNew(std::vector<TFoundCode>& found, ZXing::Results&& more, const TPass& pass) {
  const std::size_t known = found.size();
  for (ZXing::Result& result : more) {
    const ZXing::QuadrilateralI& corners = result.position();
    const ZXing::PointF centre =
        ZXing::PointF(ZXing::Center(corners)) / double(pass.scale) + ZXing::PointF(pass.dx, pass.dy);
    const double size =
        std::max(ZXing::distance(corners[0], corners[2]), ZXing::distance(corners[1], corners[3])) / pass.scale;
    TFoundCode code{std::move(result), centre, size};
    const auto earlier = found.begin() + static_cast<std::ptrdiff_t>(known);
    if (std::any_of(found.begin(), earlier, [&](const TFoundCode& f) { return SameCode(f, code); })) continue;
    if (Sure(code.result, pass)) found.push_back(std::move(code));
  }
}

ZXing::ImageView View(const TLuminanceImage& image) {
  return {image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum};
}

bool HoldsFoundCode(const std::vector<TFoundCode>& found, const TPageRegion& r) {
  return std::any_of(found.begin(), found.end(), [&](const TFoundCode& f) {
    return f.centre.x >= r.x && f.centre.y >= r.y && f.centre.x < r.x + r.width && f.centre.y < r.y + r.height;
  });
}

// Bars too thin for the page passes: a bar region without a code read so far, at twice its size.
void ReadDoubled(const TLuminanceImage& image, const TPageRegion& r, std::vector<TFoundCode>& found) {
  if (HoldsFoundCode(found, r)) return;
  const TLuminanceImage doubled = DoubledLuminance(image, r.x, r.y, r.width, r.height);
  const ZXing::DecodeHints linear = Hints(ZXing::BarcodeFormat::LinearCodes);
  AddNew(found, ZXing::ReadBarcodes(View(doubled), linear), {doubled, TThreshold::Decoders, r.x, r.y, 2});
  if (HoldsFoundCode(found, r)) return;
  const TLuminanceImage thresholded = ThresholdedLuminance(doubled, 0, 0, doubled.width, doubled.height);
  AddNew(found, ZXing::ReadBarcodes(View(thresholded), linear), {doubled, TThreshold::Ours, r.x, r.y, 2});
}

// Bars of one or two pixels, their edges rounded to whole pixels (black-and-white
// scans at 150 dpi): interpolated twice, the decoder's threshold finds edges between the pixels.
void ReadQuadrupled(const TLuminanceImage& image, const TPageRegion& r, std::vector<TFoundCode>& found) {
  if (HoldsFoundCode(found, r)) return;
  const TLuminanceImage doubled = DoubledLuminance(image, r.x, r.y, r.width, r.height);
  const TLuminanceImage quadrupled = DoubledLuminance(doubled, 0, 0, doubled.width, doubled.height);
  AddNew(found, ZXing::ReadBarcodes(View(quadrupled), Hints(ZXing::BarcodeFormat::LinearCodes)),
         {quadrupled, TThreshold::Decoders, r.x, r.y, 4});
}

// Modules of a few pixels that the decoder's local threshold breaks up: a
// matrix-code region without a code read so far, with one threshold for all of it.
void ReadWithOneThreshold(const TLuminanceImage& image, const TPageRegion& r, std::vector<TFoundCode>& found) {
  if (HoldsFoundCode(found, r)) return;
  ZXing::DecodeHints hints = Hints(kMatrixFormats);
  hints.setBinarizer(ZXing::Binarizer::GlobalHistogram);
  AddNew(found, ZXing::ReadBarcodes(View(image).cropped(r.x, r.y, r.width, r.height), hints),
         {image, TThreshold::Decoders, r.x, r.y});
}

// A matrix code a few millimetres wide: at scan resolution the detector loses
// its edges, at twice the size it finds them.
void ReadSmallMatrix(const TLuminanceImage& image, const TPageRegion& r, std::vector<TFoundCode>& found) {
  const TLuminanceImage doubled = DoubledLuminance(image, r.x, r.y, r.width, r.height);
  AddNew(found, ZXing::ReadBarcodes(View(doubled), Hints(kMatrixFormats)),
         {doubled, TThreshold::Decoders, r.x, r.y, 2});
}

// Light codes on dark ground: the decoder reads the negative of the region.
void ReadNegative(const TLuminanceImage& image, const TPageRegion& r, const ZXing::DecodeHints& hints,
                  std::vector<TFoundCode>& found) {
  const TLuminanceImage negative = NegativeLuminance(image, r.x, r.y, r.width, r.height);
  AddNew(found, ZXing::ReadBarcodes(View(negative), hints), {negative, TThreshold::Decoders, r.x, r.y});
}

}  // namespace

QStringList DecodeLuminance(const TLuminanceImage& image, const TCodeRegions& regions) {
  const ZXing::ImageView page = View(image);
  const ZXing::DecodeHints centred = Hints(kCentredFormats);
  const ZXing::DecodeHints any = Hints(ZXing::BarcodeFormat::Any);
  std::vector<TFoundCode> found;
  AddNew(found, ZXing::ReadBarcodes(page, PageHints()), {image, TThreshold::Decoders});
  for (const TPageRegion& r : regions.bars) ReadDoubled(image, r, found);
  for (const TPageRegion& r : regions.thinBars) ReadQuadrupled(image, r, found);
  // The matrix-code passes read no linear code, so their results need no second look.
  for (const TPageRegion& r : regions.matrix) {
    AddNew(found, ZXing::ReadBarcodes(page.cropped(r.x, r.y, r.width, r.height), centred),
           {image, TThreshold::Decoders, r.x, r.y});
  }
  for (const TPageRegion& r : regions.matrix) ReadWithOneThreshold(image, r, found);
  for (const TPageRegion& r : regions.smallMatrix) ReadSmallMatrix(image, r, found);
  for (const TPageRegion& r : regions.matrix) ReadNegative(image, r, centred, found);
  for (const TPageRegion& r : regions.darkGround) ReadNegative(image, r, any, found);
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(found.size()));
  for (const TFoundCode& code : found) texts.append(QString::fromStdString(code.result.text()));
  return texts;
}

QStringList ReadPageCodes(const TPageView& page) {
  if (page.data == nullptr || page.width <= 0 || page.height <= 0) {
    throw std::invalid_argument("page image is empty");
  }
  // Kept from page to page: a batch reads page after page of the same size,
  // and memory handed back to the system would have to be faulted in again.
  thread_local TLuminanceImage luminance;
  PageLuminance(page, luminance);
  if (IsSpeckled(luminance)) Despeckle(luminance);
  return DecodeLuminance(luminance, FindCodeRegions(luminance));
}

bool IsBarcodePluginAvailable() {
  try {
    const std::vector<std::uint8_t> white(16 * 16, 255);
    ZXing::ReadBarcodes({white.data(), 16, 16, ZXing::ImageFormat::Lum}, Hints(ZXing::BarcodeFormat::Any));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace quorvane
