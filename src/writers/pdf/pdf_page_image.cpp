// Builder operations that put a page image on a page: sizing, coding, drawing.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "writers/pdf/pdf_builder.h"
#include "writers/pdf/pdf_image_coding.h"
#include "writers/pdf/pdf_text.h"

namespace quorvane {

namespace {

// Keeps a computed size from falling below one point, e.g. 0 or a negative value becomes 1.
int AtLeastOne(long long value) { return value < 1 ? 1 : static_cast<int>(value); }

}  // namespace

// If either paper dimension is below 1, the page becomes the image plus the margins on both sides.
// The scale fits the image inside the margins and keeps its aspect. With W=2000, H=1000, pw=600,
// ph=800 and m=50 the ratios are 0.7 and 0.25, so s=0.25 and the image is 500 by 250.
int TPDFBuilder::AddPageWithImage(const TPageBitmap& bitmap, TIOParams& params, const TProgressRecord& progress,
                                  std::unique_ptr<TPDFStreamObject> coded) {
  if (bitmap.IsEmpty()) throw std::invalid_argument("an empty page image cannot be written to a PDF");
  const int W = bitmap.Width();
  const int H = bitmap.Height();
  const int m = params.PDF_PageMargin;
  int pw = params.PDF_PaperWidth;
  int ph = params.PDF_PaperHeight;
  if (pw < 1 || ph < 1) {
    pw = W + 2 * m;
    ph = H + 2 * m;
  }
  const double s = std::min(static_cast<double>(ph - 2 * m) / H, static_cast<double>(pw - 2 * m) / W);
  const int w = AtLeastOne(static_cast<long long>(W * s));
  const int h = AtLeastOne(static_cast<long long>(H * s));
  const int page = AddPage(pw, ph);
  AddImage(m, m, w, h, bitmap, 0, 1, params, progress, std::move(coded));
  // The placement list is grown to the page count and indexed by page number, so pages added
  // without an image leave default entries.
  imagePlacements.resize(static_cast<std::size_t>(PageCount()));
  imagePlacements[static_cast<std::size_t>(page)] = {
      static_cast<double>(m), static_cast<double>(m), static_cast<double>(w), static_cast<double>(h), W, H};
  return page;
}

void TPDFBuilder::AddImage(double x, double y, int width, int height, const TPageBitmap& bitmap, double rotation,
                           double opacity, TIOParams& params, const TProgressRecord& progress,
                           std::unique_ptr<TPDFStreamObject> coded) {
  // Needs a current page, as set by AddPage.
  if (fPageIndex < 0 || fPageIndex >= PageCount()) throw std::logic_error("no current PDF page to draw on");
  const int W = bitmap.Width();
  const int H = bitmap.Height();

  // A PDF/A has no transparency: its JPEG coder lays the image on white.
  const TImageRules rules = settings_.PdfA ? TImageRules::PdfA : TImageRules::Default;
  int maskObject = 0;
  // A soft mask is made only for images with alpha that are not 1-bit, and never in a PDF/A.
  if (bitmap.HasAlpha() && bitmap.PixelFormat() != pf1Bit && !settings_.PdfA)
    maskObject = AddImageObject(MakeSoftMask(bitmap));

  if (bitmap.PixelFormat() == pf1Bit) {
    params.BitsPerSample = 1;
    params.SamplesPerPixel = 1;
  } else {
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 3;
  }
  std::unique_ptr<TPDFStreamObject> image = coded ? std::move(coded)
                                            : bitmap.PixelFormat() == pf1Bit
                                                ? CodeBilevelImage(bitmap, params, rules)
                                                : CodeColourImage(bitmap, params, progress, &DocumentCache(), rules);
  // The stream dictionary starts with Length, so inserting at 0 and 1 gives the order Type,
  // Subtype, Length, then the coder's keys.
  image->dict.Insert(0, "Type", MakeName("XObject"));
  image->dict.Insert(1, "Subtype", MakeName("Image"));
  image->dict.Add("Width", MakeInteger(W));
  image->dict.Add("Height", MakeInteger(H));
  if (maskObject != 0) image->dict.Add("SMask", MakeRef(maskObject));
  // Taken before the image is added, and masks also occupy images, so after a mask the image names
  // skip a number.
  const int imageNumber = static_cast<int>(images.size());
  const int imageObject = AddImageObject(std::move(image));
  const std::string name = "lm" + std::to_string(imageNumber);

  // If both are 0 the pixel size is used, and -1 on one side keeps the aspect. For example W=2000,
  // H=1000, height=250 and width=-1 give width 500.
  if (width == 0 && height == 0) {
    width = W;
    height = H;
  } else if (width == -1) {
    width = AtLeastOne(static_cast<long long>(W) * height / H);
  } else if (height == -1) {
    height = AtLeastOne(static_cast<long long>(H) * width / W);
  }
  width = std::max(width, 1);
  height = std::max(height, 1);

  // PDF places y upwards from the bottom of the page, while y here is measured from the top.
  const double pageTop = pagesSizes[static_cast<std::size_t>(fPageIndex)].Y - y;
  std::string content = "\nq";
  // Moves the origin to the image centre, rotates about it, and scales the unit square to the
  // drawn size. The -0.5 shift then centres that square on the origin.
  content += "\n1. 0. 0. 1. " + FormatPDFFixed(x + width / 2.0) + " " + FormatPDFFixed(pageTop - height / 2.0) + " cm";
  if (rotation != 0) {
    const double r = rotation * std::numbers::pi / 180;
    content += "\n" + FormatPDFFixed(std::cos(r)) + " " + FormatPDFFixed(std::sin(r)) + " " +
               FormatPDFFixed(-std::sin(r)) + " " + FormatPDFFixed(std::cos(r)) + " 0 0 cm";
  }
  content += "\n" + FormatPDFFixed(width) + " 0. 0. " + FormatPDFFixed(height) + " 0. 0. cm";
  content += "\n1. 0. 0. 1. " + FormatPDFFixed(-0.5) + " " + FormatPDFFixed(-0.5) + " cm";
  content += "\n/" + FillOpacityName(opacity) + " gs";
  content += "\n/" + name + " Do";
  content += "\nQ";
  AppendPageContent(fPageIndex, content);

  ResourceDictionary("XObject").Add(name, MakeRef(imageObject));
}

// The data moves to the document cache at once, so only the current image's bytes stay in memory.
int TPDFBuilder::AddImageObject(std::unique_ptr<TPDFStreamObject> image) {
  AddIndirectObject(*image);
  images.push_back(std::move(image));
  images.back()->FlushToCache(DocumentCache());
  return images.back()->Index;
}

TTemporaryFileStream& TPDFBuilder::DocumentCache() {
  if (!cache_) cache_ = std::make_unique<TTemporaryFileStream>();
  return *cache_;
}

// Quantises the opacity to a level from 0 to 255, with NaN as 0: 0.5 gives 127 and the name
// "GSF127". Each level's state is made once and carries the first opacity seen for that level.
std::string TPDFBuilder::FillOpacityName(double opacity) {
  const int level = std::isnan(opacity) ? 0 : static_cast<int>(std::clamp(opacity * 255, 0.0, 255.0));
  const std::string name = "GSF" + std::to_string(level);
  if (!usedFillTransps[static_cast<std::size_t>(level)]) {
    auto state = std::make_unique<TPDFDictionaryObject>();
    state->Add("ca", std::make_unique<TPDFRealObject>(opacity));
    ResourceDictionary("ExtGState").Add(name, std::move(state));
    usedFillTransps[static_cast<std::size_t>(level)] = true;
  }
  return name;
}

}  // namespace quorvane
