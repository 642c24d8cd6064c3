/*
 * Answers whether a PNG or BMP file states its own resolution by reading its header bytes directly
 * through QFile. FileRecordsResolution opens the file and dispatches on the format name. For PNG,
 * the chunks are walked up to the image data looking for pHYs; for BMP, the horizontal density
 * field is checked. Any other format, a file that cannot be opened, or a short read gives false.
 */
#include "image_resolution_probe.h"

#include <QFile>

namespace quorvane {

namespace {

quint32 BigEndian(const QByteArray& bytes, qsizetype at, int size) {
  quint32 value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | static_cast<quint8>(bytes.at(at + i));
  return value;
}

quint32 LittleEndian(const QByteArray& bytes, qsizetype at, int size) {
  quint32 value = 0;
  // The bytes are read from last to first, so 13 0B 00 00 gives 0x0B13 = 2835.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<quint8>(bytes.at(at + i));
  return value;
}

// A pHYs chunk in metres before the image data.
bool PngRecords(QFile& file) {
  if (!file.seek(8)) return false;  // past the signature
  while (true) {
    const QByteArray chunk = file.read(8);
    if (chunk.size() != 8) return false;
    const quint32 length = BigEndian(chunk, 0, 4);
    const QByteArray type = chunk.mid(4);
    // A pHYs chunk counts only before the image data, so reaching IDAT or IEND ends the search.
    if (type == "IDAT" || type == "IEND") return false;
    if (type == "pHYs") {
      const QByteArray data = file.read(9);
      // The pHYs data is two 4-byte densities followed by a unit byte; only unit 1, metres, counts
      // as a resolution.
      return data.size() == 9 && data.at(8) == 1;
    }
    // Skips the chunk data plus its 4-byte CRC.
    if (!file.seek(file.pos() + length + 4)) return false;
  }
}

// The header's horizontal pixels per metre, 0 for none.
bool BmpRecords(QFile& file) {
  const QByteArray header = file.read(42);
  // Offset 38 is the horizontal density in the info header that follows the 14-byte file header,
  // and 42 bytes reach the end of that field.
  return header.size() == 42 && header.startsWith("BM") && LittleEndian(header, 38, 4) != 0;
}

}  // namespace

bool FileRecordsResolution(const QString& path, const QByteArray& format) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  if (format == "png") return PngRecords(file);
  if (format == "bmp") return BmpRecords(file);
  return false;
}

}  // namespace quorvane
