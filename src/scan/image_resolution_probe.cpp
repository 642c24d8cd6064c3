/*
 * Decides from a file's raw header bytes whether the file states a resolution. For PNG and JPEG it
 * walks chunks or segments up to the image data; for BMP it reads one header field. A short read,
 * a failed seek, a malformed header or a format it does not probe all give false.
 */
#include "image_resolution_probe.h"

#include <QFile>

namespace quorvane {

namespace {

// Most significant byte first: the bytes 00 00 0B 13 give 2835.
quint32 BigEndian(const QByteArray& bytes, qsizetype at, int size) {
  quint32 value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | static_cast<quint8>(bytes.at(at + i));
  return value;
}

quint32 LittleEndian(const QByteArray& bytes, qsizetype at, int size) {
  quint32 value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<quint8>(bytes.at(at + i));
  return value;
}

// A pHYs chunk in metres before the image data.
bool PngRecords(QFile& file) {
  if (!file.seek(8)) return false;  // past the signature
  while (true) {
    const QByteArray chunk = file.read(8);
    if (chunk.size() != 8) return false;
    // A chunk header is a 4-byte big-endian length followed by a 4-byte type. Skipping the data
    // and its 4-byte CRC lands on the next header.
    const quint32 length = BigEndian(chunk, 0, 4);
    const QByteArray type = chunk.mid(4);
    if (type == "IDAT" || type == "IEND") return false;
    if (type == "pHYs") {
      const QByteArray data = file.read(9);
      // The ninth pHYs byte is the unit: 1 means metres, while 0 gives only an aspect ratio.
      return data.size() == 9 && data.at(8) == 1;
    }
    if (!file.seek(file.pos() + length + 4)) return false;
  }
}

// A JFIF segment whose density is in dots per inch or per centimetre.
bool JpegRecords(QFile& file) {
  if (file.read(2) != QByteArray("\xFF\xD8", 2)) return false;
  while (true) {
    const QByteArray marker = file.read(4);
    if (marker.size() != 4 || static_cast<quint8>(marker.at(0)) != 0xFF) return false;
    const auto code = static_cast<quint8>(marker.at(1));
    if (code == 0xDA || code == 0xD9) return false;  // image data or end
    // The 2-byte length counts itself, so length − 2 data bytes follow; anything below 2 is
    // malformed.
    const quint32 length = BigEndian(marker, 2, 2);
    if (length < 2) return false;
    const QByteArray data = file.read(length - 2);
    if (code == 0xE0 && data.startsWith(QByteArray("JFIF\0", 5)) && data.size() >= 8)
      return data.at(7) == 1 || data.at(7) == 2;
  }
}

// The header's horizontal pixels per metre, 0 for none.
bool BmpRecords(QFile& file) {
  const QByteArray header = file.read(42);
  // Offset 38 is the 14-byte file header plus 24 bytes into the info header, where the horizontal
  // pixels-per-metre field lies.
  return header.size() == 42 && header.startsWith("BM") && LittleEndian(header, 38, 4) != 0;
}

}  // namespace

bool FileRecordsResolution(const QString& path, const QByteArray& format) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  if (format == "png") return PngRecords(file);
  if (format == "jpeg" || format == "jpg") return JpegRecords(file);
  if (format == "bmp") return BmpRecords(file);
  return false;
}

}  // namespace quorvane
