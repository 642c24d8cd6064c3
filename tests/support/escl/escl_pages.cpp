/*
 * Handles a fake scanner's jobs from both ends: ParseScanSettings turns a posted ScanSettings XML
 * document into a TEsclScanRequest, and EncodePage renders the page image for such a request. Each
 * page is white with a black band whose vertical position, given by MarkTop, encodes the page
 * index. A test reading the scan back can therefore tell which page it got and in what order.
 */
#include "escl_pages.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QXmlStreamReader>

namespace quorvane::testing {

std::optional<TEsclScanRequest> ParseScanSettings(const QByteArray& xml) {
  TEsclScanRequest request;
  QXmlStreamReader reader(xml);
  bool isSettings = false;
  QString documentFormat;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const QStringView name = reader.name();
    if (name == u"ScanSettings") {
      isSettings = true;
      continue;
    }
    // These container elements carry no text of their own, and skipping them lets the reader
    // descend to Width, Height and the other leaves inside.
    if (name == u"ScanRegions" || name == u"ScanRegion") continue;
    const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
    if (name == u"ColorMode")
      request.ColorMode = text;
    else if (name == u"DocumentFormatExt")
      request.Format = text;
    else if (name == u"DocumentFormat")
      documentFormat = text;
    else if (name == u"XResolution")
      request.Dpi = text.toInt();
    else if (name == u"Width")
      request.Width = text.toInt();
    else if (name == u"Height")
      request.Height = text.toInt();
    else if (name == u"InputSource")
      request.Feeder = text == u"Feeder";
    else if (name == u"Duplex")
      request.Duplex = text == u"true" || text == u"1";
  }
  // The extended element, when sent, is the one that counts.
  if (!xml.contains("DocumentFormatExt") && !documentFormat.isEmpty()) request.Format = documentFormat;
  // Rejects zero sizes and resolutions above 1200 dpi. toInt gives 0 for text it cannot read, so a
  // garbled number also fails here.
  const bool sane = request.Dpi > 0 && request.Dpi <= 1200 && request.Width > 0 && request.Height > 0;
  if (reader.hasError() || !isSettings || !sane) return std::nullopt;
  return request;
}

QByteArray EncodePage(const TEsclScanRequest& request, int index) {
  // Sizes are in 1/300 inch, so a width of 2480 at 150 dpi gives 2480*150/300 = 1240 pixels.
  const int width = request.Width * request.Dpi / 300;
  const int height = request.Height * request.Dpi / 300;
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.fillRect(QRectF(width * 0.1, height * MarkTop(index), width * 0.8, height * kMarkHeight), Qt::black);
    // A colour patch low on the page, far from every band, so that colour pages
    // carry colour.
    painter.fillRect(QRectF(width * 0.1, height * 0.9, width * 0.2, height * 0.05), QColor(200, 30, 30));
  }
  if (request.ColorMode == u"Grayscale8") image = image.convertToFormat(QImage::Format_Grayscale8);
  if (request.ColorMode == u"BlackAndWhite1") image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, request.Format == u"image/png" ? "PNG" : "JPEG", 90);
  return bytes;
}

}  // namespace quorvane::testing
