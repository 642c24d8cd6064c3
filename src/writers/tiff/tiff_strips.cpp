/*
 * Cuts a page into strips of whole rows and codes each strip on its own as Group 4 fax, LZW or raw
 * rows, then records through the IFD writer where each strip landed. ComputeTIFFStripLayout picks
 * the rows per strip. WriteTIFFStrips formats rows with TTIFFRowFormatter and feeds them to a
 * StripCoder. For the compressed kinds it codes two strips at a time on separate threads and then
 * writes them in order.
 */
#include "tiff_strips.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "writers/codecs/fax_encoder.h"
#include "writers/codecs/lzw_encoder.h"
#include "writers/tiff/tiff_row_formatter.h"

namespace quorvane {

namespace {

// FillOrder 2: the least significant bit of each byte comes first.
class BitReversingSink final : public ByteSink {
 public:
  explicit BitReversingSink(ByteSink& next) : next_(next) {}
  void Write(const std::uint8_t* data, std::size_t size) override {
    buffer_.resize(size);
    for (std::size_t i = 0; i < size; ++i) buffer_[i] = Reverse(data[i]);
    next_.Write(buffer_.data(), size);
  }
  using ByteSink::Write;

 private:
  // Swaps the nibbles, then the bit pairs, then neighbouring bits: 0x01 becomes 0x80.
  static std::uint8_t Reverse(std::uint8_t b) {
    b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
  }
  ByteSink& next_;
  std::vector<std::uint8_t> buffer_;
};

// Codes the rows of one strip; every strip is a code stream of its own.
class StripCoder {
 public:
  StripCoder(ByteSink& out, const TTIFFWriterContext& context, int width) : out_(out) {
    if (context.Compression == kTIFFCompressionGroup4) {
      // reversed_ is declared before fax_, so it is destroyed after the encoder that writes
      // through it.
      if (context.FillOrder == 2) reversed_.emplace(out);
      // Rows enter as held in memory; the coder takes 1 as white, so no inverted copy is needed.
      fax_ = std::make_unique<codecs::FaxEncoder>(reversed_ ? static_cast<ByteSink&>(*reversed_) : out, width,
                                                  codecs::FaxScheme::Group4, codecs::FaxWhiteBit::One);
    } else if (context.Compression == kTIFFCompressionLzw) {
      lzw_ = std::make_unique<codecs::LzwEncoder>(out);
    }
  }

  void EncodeRow(const std::uint8_t* row, std::size_t size) {
    if (fax_)
      fax_->EncodeRow(row);
    else if (lzw_)
      lzw_->Encode(row, size);
    else
      out_.Write(row, size);
  }

  // Flushes the coder's pending output; with no coder, nothing is buffered.
  void Finish() {
    if (fax_) fax_->Finish();
    if (lzw_) lzw_->Finish();
  }

 private:
  ByteSink& out_;
  std::optional<BitReversingSink> reversed_;
  std::unique_ptr<codecs::FaxEncoder> fax_;
  std::unique_ptr<codecs::LzwEncoder> lzw_;
};

constexpr int kCodingThreads = 2;

// The strip of rows from `first` on, coded in memory.
std::vector<std::uint8_t> CodedStrip(const TPageBitmap& image, const TTIFFWriterContext& context, int first,
                                     const TTIFFStripLayout& layout) {
  std::vector<std::uint8_t> coded;
  VectorSink out(coded);
  // Each call has its own formatter and coder, so threads share only the image and the context,
  // both taken as const.
  TTIFFRowFormatter rows(image, context);
  StripCoder coder(out, context, image.Width());
  // The last strip may hold fewer rows; min keeps y inside the image.
  for (int y = first; y < std::min(image.Height(), first + layout.RowsPerStrip); ++y)
    coder.EncodeRow(rows.Row(y), rows.RowBytes());
  coder.Finish();
  return coded;
}

}  // namespace

TTIFFStripLayout ComputeTIFFStripLayout(int height, std::size_t memoryRowBytes, int requestedStrips) {
  std::uint64_t strips = requestedStrips > 0
                             ? static_cast<std::uint64_t>(requestedStrips)
                             : static_cast<std::uint64_t>(height) * memoryRowBytes / kTIFFStripTargetBytes;
  // Clamping to at most one strip per row keeps RowsPerStrip at least 1 for any non-zero height.
  strips = std::clamp<std::uint64_t>(strips, 1, static_cast<std::uint64_t>(std::max(height, 1)));
  TTIFFStripLayout layout;
  layout.RowsPerStrip = static_cast<int>(static_cast<std::uint64_t>(height) / strips);
  // Rounding the count up covers leftover rows: a height of 1000 with 3 requested strips gives 333
  // rows per strip and 4 strips.
  layout.StripCount = height / layout.RowsPerStrip + (height % layout.RowsPerStrip != 0 ? 1 : 0);
  return layout;
}

void WriteTIFFStrips(TTIFFStream& stream, const TPageBitmap& image, TTIFFIFDWriter& ifd,
                     const TTIFFWriterContext& context) {
  // Pages written with more than one bit per pixel are cut as 24-bit images, whatever their output rows hold.
  const std::size_t memoryRowBytes = PaddedRowStride(image.Width(), context.Kind == TTIFFOutputKind::Bilevel ? 1 : 24);
  const TTIFFStripLayout layout =
      ComputeTIFFStripLayout(image.Height(), memoryRowBytes, context.RefParams->TIFF_StripCount);

  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> byteCounts;
  offsets.reserve(static_cast<std::size_t>(layout.StripCount));
  byteCounts.reserve(static_cast<std::size_t>(layout.StripCount));
  // Records a strip's start and its length, which is the distance the stream moved since that
  // start.
  const auto written = [&](std::uint32_t start) {
    offsets.push_back(start);
    byteCounts.push_back(stream.Offset() - start);
  };
  if (context.Compression == kTIFFCompressionGroup4 || context.Compression == kTIFFCompressionLzw) {
    // Every strip is a code stream of its own: a batch of strips is coded on
    // both cores, then written in order, so the file is the same.
    std::vector<std::vector<std::uint8_t>> batch(kCodingThreads);
    // With 100 rows per strip and a height of 250, the first round codes strips 0 and 1, and the
    // second round codes only strip 2.
    for (int first = 0; first < image.Height(); first += kCodingThreads * layout.RowsPerStrip) {
      std::vector<std::thread> helpers;
      // Each helper fills only its own batch slot while the main thread codes slot 0; join makes
      // the slots safe to read.
      for (int i = 1; i < kCodingThreads && first + i * layout.RowsPerStrip < image.Height(); ++i)
        helpers.emplace_back(
            [&, i] { batch[i] = CodedStrip(image, context, first + i * layout.RowsPerStrip, layout); });
      batch[0] = CodedStrip(image, context, first, layout);
      for (std::thread& helper : helpers) helper.join();
      // The same bound as the helpers skips slots not refilled this round, which may still hold an
      // older strip.
      for (int i = 0; i < kCodingThreads && first + i * layout.RowsPerStrip < image.Height(); ++i) {
        const std::uint32_t start = stream.Offset();
        stream.Sink().Write(batch[i]);
        written(start);
      }
    }
  } else {
    // Here strips are written straight to the stream, and one formatter serves all rows.
    TTIFFRowFormatter rows(image, context);
    for (int first = 0; first < image.Height(); first += layout.RowsPerStrip) {
      const std::uint32_t start = stream.Offset();
      StripCoder coder(stream.Sink(), context, image.Width());
      for (int y = first; y < std::min(image.Height(), first + layout.RowsPerStrip); ++y)
        coder.EncodeRow(rows.Row(y), rows.RowBytes());
      written(start);
    }
  }

  // Tags 278, 273 and 279 are RowsPerStrip, StripOffsets and StripByteCounts; a single strip is
  // written as one value rather than an array.
  ifd.WriteSingleLong(278, static_cast<std::uint32_t>(layout.RowsPerStrip));
  if (offsets.size() == 1) {
    ifd.WriteSingleLong(273, offsets.front());
    ifd.WriteSingleLong(279, byteCounts.front());
  } else {
    ifd.WriteMultiLongEx(273, offsets);
    ifd.WriteMultiLongEx(279, byteCounts);
  }
}

}  // namespace quorvane
