/*
 * Converts between the scanner's page bitmaps and 8-bit grey Qt images, so that tests can make fed
 * sheets and judge results with Qt and Leptonica rather than with the code under test. FedSheet
 * takes a bitmap through ToGreyImage, then a Qt quarter turn, then a painter lean about the centre
 * onto white paper, and back through FromGreyImage in the bitmap's own pixel format. LooksUpright
 * compares downscaled images of the page and of its half turn. LeptonicaSkew thresholds a grey
 * image to 1-bit and asks pixFindSkew for the angle.
 */
#include "fed_sheets.h"

#include <leptonica/allheaders.h>

#include <QPainter>
#include <QTransform>

#include <cstdint>
#include <cstdlib>

#include "writers/common/luminance.h"

namespace quorvane::test {

QImage ToGreyImage(const TPageView& page) {
  QImage image(page.width, page.height, QImage::Format_Grayscale8);
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* row = page.Row(y);
    uchar* out = image.scanLine(y);
    for (int x = 0; x < page.width; ++x) {
      // 1-bit rows pack eight pixels per byte, most significant bit first: pixel x = 10 reads byte
      // 1 under mask 0x80 >> 2 = 0x20, and a set bit becomes 255. The 24-bit case reads samples in
      // blue, green, red order, so row[3x + 2] is red.
      out[x] = page.format == pf1Bit    ? ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0)
               : page.format == pf8Grey ? row[x]
                                        : static_cast<uchar>(Luminance(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
  }
  return image;
}

TPageBitmap FromGreyImage(const QImage& image, TPagePixelFormat format) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  TPageBitmap page(grey.width(), grey.height(), format);
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* in = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) {
      if (format == pf1Bit) {
        // The cut lies at 128: grey 127 becomes black and grey 128 becomes white.
        page.SetWhite(x, y, in[x] >= 128);
      } else if (format == pf8Grey) {
        page.Row(y)[x] = in[x];
      } else {
        std::uint8_t* pixel = page.Row(y) + 3 * x;
        // The grey value goes into all three samples, so a 24-bit result carries no colour.
        pixel[0] = pixel[1] = pixel[2] = in[x];
      }
    }
  }
  return page;
}

TPageBitmap FedSheet(const TPageBitmap& upright, int quarterTurns, double degrees) {
  // transformed sizes its result to hold the turned image, so one or three quarter turns swap the
  // width and the height.
  const QImage turned = ToGreyImage(upright.View()).transformed(QTransform().rotate(90.0 * quarterTurns));
  QImage fed(turned.size(), QImage::Format_Grayscale8);
  // The painter draws onto a white image of the turned size, so the corners the lean uncovers stay
  // paper, and content that leans past the edges is cut off.
  fed.fill(255);
  QPainter painter(&fed);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Translating to the centre, rotating, then translating back makes the lean pivot on the sheet's
  // middle instead of its top-left corner.
  painter.translate(turned.width() / 2.0, turned.height() / 2.0);
  painter.rotate(degrees);
  painter.translate(-turned.width() / 2.0, -turned.height() / 2.0);
  painter.drawImage(0, 0, turned);
  painter.end();
  // Smoothed edges are converted back into the upright page's format, so 1-bit sheets pass through
  // the 128 cut once more.
  return FromGreyImage(fed, upright.PixelFormat());
}

namespace {

double MeanDifference(const QImage& a, const QImage& b) {
  // Both images are scaled to one small fixed size, with the aspect ratio ignored, so pages of any
  // size compare pixel for pixel and fine noise averages out.
  const QSize size(124, 175);
  const QImage x =
      a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
  const QImage y =
      b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
  double sum = 0;
  for (int row = 0; row < size.height(); ++row) {
    for (int column = 0; column < size.width(); ++column)
      sum += std::abs(x.constScanLine(row)[column] - y.constScanLine(row)[column]);
  }
  // The mean absolute grey difference per pixel runs from 0 for equal images up to 255.
  return sum / (size.width() * size.height());
}

}  // namespace

bool LooksUpright(const QImage& page, const QImage& drawn) {
  // A landscape page fails at once, because && skips both comparisons. Otherwise the page must lie
  // closer to the drawn page than its 180-degree turn does.
  return page.width() < page.height() &&
         MeanDifference(page, drawn) < MeanDifference(page.transformed(QTransform().rotate(180)), drawn);
}

double LeptonicaSkew(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  // A 1-bit Leptonica image in which a set bit marks a pixel darker than 128, which is the form
  // pixFindSkew measures.
  PIX* pix = pixCreate(grey.width(), grey.height(), 1);
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* in = grey.constScanLine(y);
    l_uint32* line = pixGetData(pix) + y * pixGetWpl(pix);
    for (int x = 0; x < grey.width(); ++x) {
      if (in[x] < 128) SET_DATA_BIT(line, x);
    }
  }
  l_float32 angle = 0;
  l_float32 confidence = 0;
  pixFindSkew(pix, &angle, &confidence);
  pixDestroy(&pix);
  return angle;
}

}  // namespace quorvane::test
