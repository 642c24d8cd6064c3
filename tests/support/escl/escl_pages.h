#pragma once

#include <QByteArray>
#include <QString>

#include <cmath>
#include <optional>

namespace quorvane::testing {

// What a scan job asked for, in the device's own terms.
struct TEsclScanRequest {
  QString ColorMode = QStringLiteral("RGB24");  // BlackAndWhite1, Grayscale8 or RGB24
  QString Format = QStringLiteral("image/jpeg");
  int Dpi = 300;
  int Width = 2480;   // in 1/300 inch
  int Height = 3508;  // in 1/300 inch
  bool Feeder = false;
  bool Duplex = false;
};

// Reads a ScanSettings document; nullopt when it is not one.
std::optional<TEsclScanRequest> ParseScanSettings(const QByteArray& xml);

// The encoded image of page `index` (0 = first side of the stack): white, with
// a black band whose height on the page tells the index (see MarkTop).
QByteArray EncodePage(const TEsclScanRequest& request, int index);

// Where the band of page `index` begins, as a share of the page height, and
// back: the index whose band begins nearest to `top`.
inline double MarkTop(int index) { return (index + 2) / 32.0; }
inline int MarkIndex(double top) { return static_cast<int>(std::lround(top * 32)) - 2; }
// The band's height as a share of the page height.
inline constexpr double kMarkHeight = 1.0 / 64;

}  // namespace quorvane::testing
