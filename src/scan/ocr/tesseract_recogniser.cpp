#include "scan/ocr/tesseract_recogniser.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "profiles/windows1252.h"
#include "scan/page_size_limit.h"
#include "shell/log.h"
#include "writers/common/luminance.h"

namespace quorvane {

namespace {

// The page as 8-bit grey, every `step` × `step` block of it one pixel.
struct TGreyImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

// The smallest whole step at which the page fits the largest scanned page.
int ReductionStep(const TPageView& page) {
  int step = 1;
  while (!FitsLargestPage((page.width + step - 1) / step, (page.height + step - 1) / step)) ++step;
  return step;
}

// Tesseract reads 8-bit grey; 1-bit pages store 1 for white.
unsigned GreyAt(const TPageView& page, const std::uint8_t* row, int x) {
  if (page.format == pf1Bit) return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
  const std::uint8_t* bgr = row + 3 * x;
  return Luminance(bgr[2], bgr[1], bgr[0]);
}

TGreyImage GreyPixels(const TPageView& page, int step) {
  TGreyImage grey;
  grey.width = (page.width + step - 1) / step;
  grey.height = (page.height + step - 1) / step;
  grey.pixels.resize(static_cast<std::size_t>(grey.width) * static_cast<std::size_t>(grey.height));
  std::vector<unsigned> sums(static_cast<std::size_t>(grey.width));
  unsigned char* out = grey.pixels.data();
  for (int top = 0; top < page.height; top += step) {
    std::fill(sums.begin(), sums.end(), 0u);
    const int rows = std::min(step, page.height - top);
    for (int y = top; y < top + rows; ++y) {
      const std::uint8_t* row = page.Row(y);
      for (int x = 0; x < page.width; ++x) sums[static_cast<std::size_t>(x / step)] += GreyAt(page, row, x);
    }
    for (int ox = 0; ox < grey.width; ++ox) {
      const int columns = std::min(step, page.width - ox * step);
      *out++ = static_cast<unsigned char>(sums[static_cast<std::size_t>(ox)] / static_cast<unsigned>(rows * columns));
    }
  }
  return grey;
}

// Boxes found on a reduced page, on the page itself.
void ScaleWords(TPageText& words, int step, const TPageView& page) {
  if (step == 1) return;
  for (TPageWord& word : words) {
    word.Left *= step;
    word.Top *= step;
    word.Right = std::min(word.Right * step, page.width);
    word.Bottom = std::min(word.Bottom * step, page.height);
    word.Baseline *= step;
    word.LineHeight *= step;
  }
}

bool Cancel(void* cancelled, int) { return (*static_cast<const TRecognitionCancelled*>(cancelled))(); }

// The word's line: its baseline where the word stands and its height; 0 when
// Tesseract gives no usable line.
void AddLine(const tesseract::ResultIterator& it, TPageWord& word) {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float rowHeight = 0, descenders = 0, ascenders = 0;
  if (!it.Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2)) return;
  it.RowAttributes(&rowHeight, &descenders, &ascenders);
  const int boxHeight = word.Bottom - word.Top;
  if (rowHeight <= 0 || rowHeight > 3 * boxHeight) return;
  const double middle = (word.Left + word.Right) / 2.0;
  const double baseline = x2 == x1 ? y1 : y1 + (y2 - y1) * (middle - x1) / (x2 - x1);
  word.Baseline = static_cast<int>(std::lround(baseline));
  word.LineHeight = static_cast<int>(std::lround(rowHeight));
}

TPageText Words(tesseract::TessBaseAPI& api) {
  TPageText words;
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (!it) return words;
  do {
    if (it->Empty(tesseract::RIL_WORD)) continue;
    const std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_WORD));
    // Ligatures and other compatibility forms become the letters they stand for.
    const QString text = QString::fromUtf8(utf8.get()).normalized(QString::NormalizationForm_KC).trimmed();
    if (text.isEmpty()) continue;
    TPageWord word;
    word.Text = EncodeWindows1252(text).toStdString();
    it->BoundingBox(tesseract::RIL_WORD, &word.Left, &word.Top, &word.Right, &word.Bottom);
    AddLine(*it, word);
    words.push_back(std::move(word));
  } while (it->Next(tesseract::RIL_WORD));
  return words;
}

}  // namespace

TTesseractRecogniser::TTesseractRecogniser(QString languages, std::chrono::milliseconds pageTimeLimit)
    : languages_(std::move(languages)), pageTimeLimit_(pageTimeLimit) {}

TTesseractRecogniser::~TTesseractRecogniser() = default;

QString TTesseractRecogniser::Load() {
  if (api_ || !loadError_.isEmpty()) return loadError_;
  loadError_ = CheckOcrLanguages(languages_);
  if (!loadError_.isEmpty()) return loadError_;
  // Tesseract's OpenMP teams fight acquisition, the page store and each
  // other for two cores: one page on one thread is several times faster
  // (bench_ocr), and the worker already runs beside acquisition.
  omp_set_max_active_levels(0);
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  if (api->Init(OcrLanguageDataFolder().toLocal8Bit().constData(), languages_.toLatin1().constData(),
                tesseract::OEM_DEFAULT) != 0) {
    loadError_ = QStringLiteral("Texterkennung nicht m\u00f6glich: die Sprachdaten \"%1\" lassen sich nicht laden.")
                     .arg(languages_);
    return loadError_;
  }
  api->SetPageSegMode(tesseract::PSM_AUTO);
  api_ = std::move(api);
  return {};
}

TRecognition TTesseractRecogniser::Recognise(const TPageView& page, int dpi, const TRecognitionCancelled& cancelled) {
  TRecognition result;
  result.Error = Load();
  if (!result.Ok()) return result;
  if (page.width < 1 || page.height < 1) return result;
  const int step = ReductionStep(page);
  if (step > 1)
    WriteLogMsg(QStringLiteral("Texterkennung: die Seite (%1 × %2 Pixel) wird auf 1/%3 verkleinert erkannt.")
                    .arg(page.width)
                    .arg(page.height)
                    .arg(step));
  const TGreyImage grey = GreyPixels(page, step);
  api_->SetImage(grey.pixels.data(), grey.width, grey.height, 1, grey.width);
  api_->SetSourceResolution(std::max(1, (dpi > 0 ? dpi : 300) / step));
  tesseract::ETEXT_DESC monitor;
  monitor.set_deadline_msecs(static_cast<std::int32_t>(pageTimeLimit_.count()));
  if (cancelled) {
    monitor.cancel = Cancel;
    monitor.cancel_this = const_cast<TRecognitionCancelled*>(&cancelled);
  }
  const int status = api_->Recognize(&monitor);
  if (cancelled && cancelled()) {
    api_->Clear();
    return {};
  }
  if (monitor.deadline_exceeded()) {
    api_->Clear();
    result.Error = QStringLiteral("die Erkennung dauerte l\u00e4nger als %1 s.")
                       .arg(std::chrono::duration_cast<std::chrono::duration<double>>(pageTimeLimit_).count());
    return result;
  }
  if (status != 0) {
    api_->Clear();
    result.Error = QStringLiteral("Tesseract hat die Seite nicht erkannt.");
    return result;
  }
  result.Words = Words(*api_);
  ScaleWords(result.Words, step, page);
  api_->Clear();
  return result;
}

}  // namespace quorvane
