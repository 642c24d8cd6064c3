#define ZX_USE_UTF8 1
#include "scan/barcodes/linear_code_check.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <string>

namespace quorvane {

namespace {

// Interleaved 2 of 5 has neither a fixed length nor a check digit: a line
// across a turned code that leaves its end early gives a shorter text, which
// a look at the same area may repeat. Such texts rest on a line or two; a
// whole code is read on many.
constexpr int kMinItfLines = 3;

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// GTIN check digit: from the right, the digits before it weigh 3, 1, 3, ...
bool HasGtinCheckDigit(const std::string& digits) {
  if (!AllDigits(digits)) return false;
  int sum = 0;
  int weight = 3;
  for (auto it = digits.rbegin() + 1; it != digits.rend(); ++it, weight = 4 - weight) sum += (*it - '0') * weight;
  return (10 - sum % 10) % 10 == digits.back() - '0';
}

// The code's bounding box with room for its bars above and below the lines
// that were read, and along the code for its quiet zones and for the rest of
// it, should the lines have left it early; within the image.
struct Area {
  int x0, y0, x1, y1;
};

Area AreaAround(const ZXing::Position& corners, const TLuminanceImage& image) {
  int x0 = image.width, y0 = image.height, x1 = 0, y1 = 0;
  for (const ZXing::PointI& p : corners) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  const int length = std::max(x1 - x0, y1 - y0);
  const int along = length / 2 + 8, across = length / 6 + 8;
  const bool lying = x1 - x0 >= y1 - y0;
  const int roomX = lying ? along : across, roomY = lying ? across : along;
  return {std::max(0, x0 - roomX), std::max(0, y0 - roomY), std::min(image.width, x1 + roomX),
          std::min(image.height, y1 + roomY)};
}

ZXing::ImageView View(const TLuminanceImage& image) {
  return {image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum};
}

// The decoder's own threshold only: its fixed-threshold binarizer trips an
// assertion on some turned codes (ZXing-C++ 1.4).
bool Gives(const ZXing::ImageView& view, const ZXing::Result& result) {
  ZXing::DecodeHints hints;
  hints.setFormats(result.format());
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setTryDownscale(false);
  const ZXing::Results again = ZXing::ReadBarcodes(view, hints);
  return std::any_of(again.begin(), again.end(), [&](const ZXing::Result& r) { return r.text() == result.text(); });
}

}  // namespace

bool IsLinearFormat(ZXing::BarcodeFormat format) {
  return ZXing::BarcodeFormats(ZXing::BarcodeFormat::LinearCodes).testFlag(format);
}

bool FollowsSymbologyRules(const ZXing::Result& result) {
  const std::string text = result.text();
  switch (result.format()) {
    case ZXing::BarcodeFormat::ITF:
      return AllDigits(text) && text.size() % 2 == 0 && text.size() >= 6 && result.lineCount() >= kMinItfLines;
    case ZXing::BarcodeFormat::EAN13:
    case ZXing::BarcodeFormat::EAN8:
    case ZXing::BarcodeFormat::UPCA: return HasGtinCheckDigit(text);
    default: return true;
  }
}

bool ConfirmedOnItsArea(const TLuminanceImage& image, const ZXing::Result& result, TThreshold threshold) {
  const Area a = AreaAround(result.position(), image);
  const int width = a.x1 - a.x0, height = a.y1 - a.y0;
  if (width < 2 || height < 2) return false;
  const bool otherThreshold = threshold == TThreshold::Decoders
                                  ? Gives(View(ThresholdedLuminance(image, a.x0, a.y0, width, height)), result)
                                  : Gives(View(image).cropped(a.x0, a.y0, width, height), result);
  if (otherThreshold) return true;
  const TLuminanceImage doubled = DoubledLuminance(image, a.x0, a.y0, width, height);
  return Gives(View(doubled), result) ||
         Gives(View(ThresholdedLuminance(doubled, 0, 0, doubled.width, doubled.height)), result);
}

}  // namespace quorvane
