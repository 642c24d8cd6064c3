/*
 * Decodes a JPEG file with libjpeg into a QImage. A libjpeg error exit longjmps back to the
 * function that set the jump point, which returns false so that ReadJpegImage can throw
 * std::runtime_error with the formatted message. ReadJpegImage sets up the error manager and the
 * file in a TDecoder. ReadHeader then chooses the output colour space, and the claimed size is
 * checked before the image is allocated. ReadRows decodes row by row, converting CMYK through a
 * scratch row. The JFIF density becomes dots per inch, and the result is turned by the EXIF
 * orientation that Qt's reader reports.
 */
#include "scan/imagefiles/jpeg_file_reader.h"

#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jerror.h>
#include <jpeglib.h>

#include "scan/pages/page_size_limit.h"

namespace quorvane {

namespace {

// base must stay the first member, because ErrorExit casts cinfo->err, which points at base, back
// to the whole struct.
struct TErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<TErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings that mean image data is missing end the decoding; the others
// (extra bytes between markers ...) leave a whole picture.
void EmitMessage(j_common_ptr cinfo, int level) {
  const int code = cinfo->err->msg_code;
  // Negative levels are warnings. Only the two that mean the data stops early are made fatal, so a
  // truncated file fails instead of being padded.
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) ErrorExit(cinfo);
}

// Owns what libjpeg holds; the functions that set a jump point keep no
// objects with destructors of their own, so a jump skips nothing.
struct TDecoder {
  jpeg_decompress_struct cinfo{};
  TErrorManager errors{};
  std::FILE* file = nullptr;

  // Runs when ReadJpegImage throws as well; the file is closed only if it was opened.
  ~TDecoder() {
    jpeg_destroy_decompress(&cinfo);
    if (file) std::fclose(file);
  }
};

bool ReadHeader(TDecoder& decoder) {
  jpeg_decompress_struct& cinfo = decoder.cinfo;
  // setjmp returns non-zero when ErrorExit jumps back, and false is then returned with the message
  // already in errors.
  if (setjmp(decoder.errors.jump)) return false;
  jpeg_stdio_src(&cinfo, decoder.file);
  jpeg_read_header(&cinfo, TRUE);
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: cinfo.out_color_space = JCS_GRAYSCALE; break;
    // YCCK and CMYK are both requested as CMYK so that CmykToRgb can convert them.
    case JCS_CMYK:
    case JCS_YCCK: cinfo.out_color_space = JCS_CMYK; break;
    default: cinfo.out_color_space = JCS_RGB; break;
  }
  return true;
}

// CMYK as Adobe writes it (inverted) or plain, to RGB in place of the row's
// first three quarters.
void CmykToRgb(std::uint8_t* row, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x) {
    const std::uint8_t* p = row + 4 * x;
    // Plain CMYK stores amounts of ink, so 255 minus each value gives what is left; inverted data
    // already stores that. For example, plain C=0 with K=128 gives 255*127/255 = 127.
    const unsigned k = inverted ? p[3] : 255u - p[3];
    // Output at 3*x never overtakes input at 4*x that is still to be read, so the row converts in
    // place.
    std::uint8_t* out = row + 3 * x;
    for (int c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? p[c] : 255u - p[c];
      out[c] = static_cast<std::uint8_t>(ink * k / 255);
    }
  }
}

bool ReadRows(TDecoder& decoder, QImage& image, std::uint8_t* cmykRow) {
  jpeg_decompress_struct& cinfo = decoder.cinfo;
  if (setjmp(decoder.errors.jump)) return false;
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    const auto y = static_cast<int>(cinfo.output_scanline);
    // Grey and RGB decode straight into the image row; CMYK decodes first into the 4-byte scratch
    // row.
    JSAMPROW row = cmykRow ? cmykRow : image.scanLine(y);
    jpeg_read_scanlines(&cinfo, &row, 1);
    if (cmykRow) {
      CmykToRgb(cmykRow, cinfo.output_width, cinfo.saw_Adobe_marker);
      std::copy_n(cmykRow, 3 * cinfo.output_width, image.scanLine(y));
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

int Dpi(UINT16 density, UINT8 unit) {
  if (density == 0) return 0;
  if (unit == 1) return density;
  // Unit 1 is dots per inch and unit 2 dots per centimetre, so 118 per cm gives 299.72, rounded to
  // 300. Unit 0 means an aspect ratio only and gives 0.
  if (unit == 2) return qRound(density * 2.54);
  return 0;
}

// The EXIF orientation as Qt reads it: mirror and flip first, then a quarter
// turn.
QImage Oriented(const QImage& image, const QString& path) {
  QImageReader reader(path);
  const QImageIOHandler::Transformations turn = reader.transformation();
  if (turn == QImageIOHandler::TransformationNone) return image;
  QImage oriented =
      image.mirrored(turn & QImageIOHandler::TransformationMirror, turn & QImageIOHandler::TransformationFlip);
  // The rotation comes after the mirror and flip, matching the order Qt applies them in.
  if (turn & QImageIOHandler::TransformationRotate90) oriented = oriented.transformed(QTransform().rotate(90));
  return oriented;
}

}  // namespace

bool IsJpegFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
  // The start-of-image marker is followed by the first byte of the next marker.
  return file.read(3) == QByteArray("\xFF\xD8\xFF", 3);
}

TJpegImage ReadJpegImage(const QString& path) {
  TDecoder decoder;
  decoder.cinfo.err = jpeg_std_error(&decoder.errors.base);
  decoder.errors.base.error_exit = ErrorExit;
  decoder.errors.base.emit_message = EmitMessage;
  jpeg_create_decompress(&decoder.cinfo);
  decoder.file = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (!decoder.file) throw std::runtime_error(QFile(path).errorString().toStdString());
  if (!ReadHeader(decoder)) throw std::runtime_error(decoder.errors.message);

  const jpeg_decompress_struct& cinfo = decoder.cinfo;
  // The check happens before the QImage takes its memory.
  if (!FitsLargestPage(cinfo.image_width, cinfo.image_height))
    throw std::runtime_error(
        QStringLiteral("ungültige Bildgröße %1 × %2").arg(cinfo.image_width).arg(cinfo.image_height).toStdString());
  const bool grey = cinfo.out_color_space == JCS_GRAYSCALE;
  QImage image(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height),
               grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  // A null image means the allocation failed.
  if (image.isNull()) throw std::bad_alloc();
  // The scratch row exists only for CMYK, at 4 bytes per pixel; otherwise nullptr makes ReadRows
  // decode in place.
  std::vector<std::uint8_t> cmykRow(cinfo.out_color_space == JCS_CMYK ? 4 * std::size_t{cinfo.image_width} : 0);
  if (!ReadRows(decoder, image, cmykRow.empty() ? nullptr : cmykRow.data()))
    throw std::runtime_error(decoder.errors.message);

  TJpegImage result;
  // Without a JFIF header, DpiX and DpiY stay 0.
  if (cinfo.saw_JFIF_marker) {
    result.DpiX = Dpi(cinfo.X_density, cinfo.density_unit);
    result.DpiY = Dpi(cinfo.Y_density, cinfo.density_unit);
  }
  // Oriented opens the file again through QImageReader just to read the orientation.
  result.Image = Oriented(image, path);
  return result;
}

}  // namespace quorvane
