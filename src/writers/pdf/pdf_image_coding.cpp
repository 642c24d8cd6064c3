/*
 * Turns a page bitmap into the image stream of a PDF. CodeBilevelImage handles 1-bit rows and
 * CodeColourImage handles every other format. Each first maps compression choices it does not
 * allow to ones it does, then picks a coder by params.PDF_Compression. The coder fills the
 * stream's databuf through a VectorSink, or fills the document cache, and adds Filter and any
 * DecodeParms. SetSampleLayout then appends ColorSpace and BitsPerComponent last. MakeSoftMask
 * builds the separate alpha image that the caller links as SMask.
 */
#include "writers/pdf/pdf_image_coding.h"

#include <cstring>

#include "writers/codecs/fax_encoder.h"
#include "writers/codecs/jbig2_generic_encoder.h"
#include "writers/common/pixel_rows.h"
#include "writers/codecs/lzw_encoder.h"
#include "writers/pdf/jpeg_coder.h"
#include "writers/pdf/run_length_encoder.h"

namespace quorvane {

namespace {

// Adds ColorSpace and BitsPerComponent after whatever keys the coder has already set.
void SetSampleLayout(TPDFStreamObject& image, const char* colorSpace, int bitsPerComponent) {
  image.dict.Add("ColorSpace", MakeName(colorSpace));
  image.dict.Add("BitsPerComponent", MakeInteger(bitsPerComponent));
}

// The rows' used bytes, back to back, in one buffer sized up front.
void CopyRows(const TPageBitmap& bitmap, std::vector<std::uint8_t>& out) {
  // Only UsedRowBytes of each row are copied, so the output rows sit back to back with no gap.
  const std::size_t rowBytes = bitmap.UsedRowBytes();
  out.resize(rowBytes * static_cast<std::size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(out.data() + rowBytes * static_cast<std::size_t>(y), bitmap.Row(y), rowBytes);
}

// BlackIs1 and the white-bit choice come from the same flag, so the decoded samples always match
// the stored ones.
void CodeFax(const TPageBitmap& bitmap, codecs::FaxScheme scheme, TPDFStreamObject& image, TImageRules rules) {
  VectorSink sink(image.databuf);
  // Stored 0 bits are coded as white runs; with BlackIs1 the reader gets the
  // stored bits back and DeviceGray shows them as stored. A PDF/A codes the
  // paper (stored 1) as white runs, which takes fewer codes.
  const bool paperWhite = rules == TImageRules::PdfA;
  codecs::FaxEncoder coder(sink, bitmap.Width(), scheme,
                           paperWhite ? codecs::FaxWhiteBit::One : codecs::FaxWhiteBit::Zero);
  for (int y = 0; y < bitmap.Height(); ++y) coder.EncodeRow(bitmap.Row(y));
  coder.Finish();
  while (image.databuf.size() % 4 != 0) image.databuf.push_back(0);

  auto parms = std::make_unique<TPDFDictionaryObject>();
  // In CCITTFaxDecode, K -1 selects pure two-dimensional Group 4 and a positive K selects mixed
  // Group 3 coding.
  parms->Add("K", MakeInteger(scheme == codecs::FaxScheme::Group4 ? -1 : 1));
  parms->Add("BlackIs1", std::make_unique<TPDFBooleanObject>(!paperWhite));
  parms->Add("Columns", MakeInteger(bitmap.Width()));
  parms->Add("Rows", MakeInteger(bitmap.Height()));
  parms->Add("EndOfLine", std::make_unique<TPDFBooleanObject>(false));
  parms->Add("Uncompressed", std::make_unique<TPDFBooleanObject>(true));
  parms->Add("EncodedByteAlign", std::make_unique<TPDFBooleanObject>(false));
  parms->Add("EndOfBlock", std::make_unique<TPDFBooleanObject>(false));
  image.dict.Add("Filter", MakeName("CCITTFaxDecode"));
  image.dict.Add("DecodeParms", std::move(parms));
}

// row(y, buffer) must return a pointer to rowBytes bytes of row y. It may fill the reused buffer
// or return data of its own, as the 1-bit case does.
template <typename RowSource>
void CodeLzw(const TPageBitmap& bitmap, std::size_t rowBytes, RowSource row, TPDFStreamObject& image) {
  VectorSink sink(image.databuf);
  codecs::LzwEncoder coder(sink);
  std::vector<std::uint8_t> buffer(rowBytes);
  for (int y = 0; y < bitmap.Height(); ++y) coder.Encode(row(y, buffer.data()), rowBytes);
  coder.Finish();
  image.dict.Add("Filter", MakeName("LZWDecode"));
}

void CodeJbig2(const TPageBitmap& bitmap, const TIOParams& params, TPDFStreamObject& image) {
  VectorSink sink(image.databuf);
  codecs::Jbig2GenericEncoder coder(bitmap.Width(), bitmap.Height(), params.DpiX, params.DpiY);
  for (int y = 0; y < bitmap.Height(); ++y) coder.EncodeRow(bitmap.Row(y), true);
  coder.Finish(sink);
  // The filter hands black as 0, so DeviceGray shows the page as stored.
  image.dict.Add("Filter", MakeName("JBIG2Decode"));
}

}  // namespace

// Changes the compression in the caller's params, so the caller sees the scheme actually used. For
// a PDF/A, LZW becomes Group 4 fax, and JPEG becomes Group 3 2D under either rule set.
std::unique_ptr<TPDFStreamObject> CodeBilevelImage(const TPageBitmap& bitmap, TIOParams& params, TImageRules rules) {
  if (params.PDF_Compression == ioPDF_JPEG) params.PDF_Compression = ioPDF_G3FAX2D;
  if (rules == TImageRules::PdfA && params.PDF_Compression == ioPDF_LZW) params.PDF_Compression = ioPDF_G4FAX;
  auto image = std::make_unique<TPDFStreamObject>();
  const std::size_t rowBytes = bitmap.UsedRowBytes();
  switch (params.PDF_Compression) {
    case ioPDF_RLE: {
      VectorSink sink(image->databuf);
      RunLengthEncoder coder(sink);
      for (int y = 0; y < bitmap.Height(); ++y) coder.Encode(bitmap.Row(y), rowBytes);
      coder.Finish();
      auto filters = std::make_unique<TPDFArrayObject>();
      filters->Add(MakeName("RunLengthDecode"));
      image->dict.Add("Filter", std::move(filters));
      break;
    }
    case ioPDF_G4FAX: CodeFax(bitmap, codecs::FaxScheme::Group4, *image, rules); break;
    case ioPDF_G3FAX2D: CodeFax(bitmap, codecs::FaxScheme::Group3TwoD, *image, rules); break;
    case ioPDF_JBIG2: CodeJbig2(bitmap, params, *image); break;
    case ioPDF_LZW:
      CodeLzw(
          bitmap, rowBytes, [&](int y, std::uint8_t*) { return bitmap.Row(y); }, *image);
      break;
    // Any other value stores the packed rows uncoded, with no Filter key.
    default: CopyRows(bitmap, image->databuf); break;
  }
  SetSampleLayout(*image, "DeviceGray", 1);
  return image;
}

std::unique_ptr<TPDFStreamObject> CodeColourImage(const TPageBitmap& bitmap, const TIOParams& params,
                                                  const TProgressRecord& progress, TTemporaryFileStream* documentCache,
                                                  TImageRules rules) {
  auto image = std::make_unique<TPDFStreamObject>();
  // Three bytes per pixel for 8-bit RGB: a 1000-pixel row takes 3000 bytes.
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(bitmap.Width());
  // A PDF/A with LZW goes round again as JPEG, so the grey check below also applies to it. A grey
  // page with LZW therefore passes through two recursions before coding.
  if (rules == TImageRules::PdfA && params.PDF_Compression == ioPDF_LZW) {
    TIOParams jpeg = params;
    jpeg.PDF_Compression = ioPDF_JPEG;
    return CodeColourImage(bitmap, jpeg, progress, documentCache, rules);
  }
  // Recursion ends because the grey copy has JPEG_ColorSpace set to ioJPEG_GRAYLEV, which fails
  // this test.
  if (rules == TImageRules::PdfA && params.PDF_Compression == ioPDF_JPEG && params.JPEG_ColorSpace != ioJPEG_GRAYLEV &&
      HasOnlyGreyPixels(bitmap.View())) {
    TIOParams grey = params;
    grey.JPEG_ColorSpace = ioJPEG_GRAYLEV;
    return CodeColourImage(bitmap, grey, progress, documentCache, rules);
  }
  if (params.PDF_Compression == ioPDF_JPEG) {
    // With a cache the stream's data lives only in the cache region that CodeIntoCache records.
    // Without one it goes into databuf.
    if (documentCache) {
      image->CodeIntoCache(*documentCache, [&](ByteSink& sink) { EncodeJPEG(bitmap, params, sink, progress); });
    } else {
      VectorSink sink(image->databuf);
      EncodeJPEG(bitmap, params, sink, progress);
    }
    image->dict.Add("Filter", MakeName("DCTDecode"));
    SetSampleLayout(*image, params.JPEG_ColorSpace == ioJPEG_GRAYLEV ? "DeviceGray" : "DeviceRGB", 8);
    return image;
  }
  // Grey pages go in as RGB too: the same bytes as for a grey scan held as 24 bits.
  const TPageView view = bitmap.View();
  // Each row is converted into the coder's reused buffer, so the whole RGB image is never held at
  // once.
  if (params.PDF_Compression == ioPDF_LZW) {
    CodeLzw(
        bitmap, rowBytes,
        [&](int y, std::uint8_t* buffer) {
          PageRowToRgb(view, y, buffer);
          return buffer;
        },
        *image);
  } else {
    // The buffer is sized once, and each row is converted straight into its slot.
    image->databuf.resize(rowBytes * static_cast<std::size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y)
      PageRowToRgb(view, y, image->databuf.data() + rowBytes * static_cast<std::size_t>(y));
  }
  SetSampleLayout(*image, "DeviceRGB", 8);
  return image;
}

// Takes one byte per pixel from AlphaRow, so each row is Width bytes. The mask carries its own
// Type, Subtype, Width and Height, since it becomes an indirect object of its own.
std::unique_ptr<TPDFStreamObject> MakeSoftMask(const TPageBitmap& bitmap) {
  auto mask = std::make_unique<TPDFStreamObject>();
  mask->dict.Add("Type", MakeName("XObject"));
  mask->dict.Add("Subtype", MakeName("Image"));
  SetSampleLayout(*mask, "DeviceGray", 8);
  mask->dict.Add("Width", MakeInteger(bitmap.Width()));
  mask->dict.Add("Height", MakeInteger(bitmap.Height()));
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.Width());
  mask->databuf.resize(rowBytes * static_cast<std::size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(mask->databuf.data() + rowBytes * static_cast<std::size_t>(y), bitmap.AlphaRow(y), rowBytes);
  return mask;
}

}  // namespace quorvane
