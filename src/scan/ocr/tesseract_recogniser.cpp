/*
 * Runs Tesseract over one page at a time. Load readies the API once per recogniser. Recognise
 * converts the page to grey, reduced if too large, and runs recognition under a deadline and an
 * optional cancel check. Words and AddLine then gather each non-blank word with its box and line,
 * and ScaleWords maps the boxes from the reduced image back to page pixels. The API's image is
 * cleared after every page on each path that reaches recognition.
 */
#include "scan/ocr/tesseract_recogniser.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "profiles/windows1252.h"
#include "scan/ocr/grey_pixels.h"
#include "scan/ocr/tesseract_output.h"
#include "shell/log.h"

namespace quorvane {

namespace {

// Boxes found on a reduced page, on the page itself.
void ScaleWords(TPageText& words, int step, const TPageView& page) {
  if (step == 1) return;
  for (TPageWord& word : words) {
    word.Left *= step;
    word.Top *= step;
    // Right and bottom are clamped because the last reduced pixel may stand for a partial block:
    // width 1001 at step 2 gives 501 pixels, and 501 × 2 = 1002 would pass the edge.
    word.Right = std::min(word.Right * step, page.width);
    word.Bottom = std::min(word.Bottom * step, page.height);
    word.Baseline *= step;
    word.LineHeight *= step;
  }
}

// Tesseract's cancel hook: cancel_this carries the TRecognitionCancelled, which is cast back and
// asked; the int argument is not used.
bool Cancel(void* cancelled, int) { return (*static_cast<const TRecognitionCancelled*>(cancelled))(); }

// The word's line: its baseline where the word stands and its height; 0 when
// Tesseract gives no usable line.
void AddLine(const tesseract::ResultIterator& it, TPageWord& word) {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float rowHeight = 0, descenders = 0, ascenders = 0;
  if (!it.Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2)) return;
  it.RowAttributes(&rowHeight, &descenders, &ascenders);
  const int boxHeight = word.Bottom - word.Top;
  // A row height of zero or below, or above three box heights, is rejected: a word 20 pixels tall
  // rejects any row above 60, and the word keeps the line fields it had.
  if (rowHeight <= 0 || rowHeight > 3 * boxHeight) return;
  const double middle = (word.Left + word.Right) / 2.0;
  // The baseline segment is read at the word's horizontal middle: a line from (0,100) to
  // (1000,110) with a word centred at 500 gives 105. A vertical segment would divide by zero, so
  // it gives y1.
  const double baseline = x2 == x1 ? y1 : y1 + (y2 - y1) * (middle - x1) / (x2 - x1);
  word.Baseline = static_cast<int>(std::lround(baseline));
  word.LineHeight = static_cast<int>(std::lround(rowHeight));
}

TPageText Words(tesseract::TessBaseAPI& api) {
  TPageText words;
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (!it) return words;
  do {
    // Empty words, and words left blank after normalising and trimming, are skipped; continue
    // still reaches the Next check.
    if (it->Empty(tesseract::RIL_WORD)) continue;
    const std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_WORD));
    // Ligatures and other compatibility forms become the letters they stand for.
    const QString text = QString::fromUtf8(utf8.get()).normalized(QString::NormalizationForm_KC).trimmed();
    if (text.isEmpty()) continue;
    TPageWord word;
    // The text is stored as Windows-1252 bytes through EncodeWindows1252.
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
  // Loading happens once. Later calls return the cached error, or an empty string when api_ is
  // ready, so a failed load makes every later page fail the same way without trying again.
  if (api_ || !loadError_.isEmpty()) return loadError_;
  loadError_ = CheckOcrLanguages(languages_);
  if (!loadError_.isEmpty()) return loadError_;
  // Tesseract's OpenMP teams fight acquisition, the page store and each
  // other for two cores: one page on one thread is several times faster
  // (bench_ocr), and the worker already runs beside acquisition.
  omp_set_max_active_levels(0);
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  SilenceTesseractOutput(*api);
  if (api->Init(OcrLanguageDataFolder().toLocal8Bit().constData(), languages_.toLatin1().constData(),
                tesseract::OEM_DEFAULT) != 0) {
    loadError_ = QStringLiteral("Texterkennung nicht m\u00f6glich: die Sprachdaten \"%1\" lassen sich nicht laden.")
                     .arg(languages_);
    return loadError_;
  }
  // Tesseract splits the page into blocks and lines itself.
  api->SetPageSegMode(tesseract::PSM_AUTO);
  api_ = std::move(api);
  return {};
}

TRecognition TTesseractRecogniser::Recognise(const TPageView& page, int dpi, const TRecognitionCancelled& cancelled) {
  TRecognition result;
  result.Error = Load();
  if (!result.Ok()) return result;
  // An empty page counts as success, with no words and no error.
  if (page.width < 1 || page.height < 1) return result;
  const int step = ReductionStep(page);
  if (step > 1)
    WriteLogMsg(QStringLiteral("Texterkennung: die Seite (%1 × %2 Pixel) wird auf 1/%3 verkleinert erkannt.")
                    .arg(page.width)
                    .arg(page.height)
                    .arg(step));
  const TGreyImage grey = GreyPixels(page, step);
  api_->SetImage(grey.pixels.data(), grey.width, grey.height, 1, grey.width);
  // The resolution shrinks with the step so that text sizes stay right: 600 dpi at step 3 gives
  // 200. An unknown dpi (0 or less) counts as 300, and the result is never below 1.
  api_->SetSourceResolution(std::max(1, (dpi > 0 ? dpi : 300) / step));
  tesseract::ETEXT_DESC monitor;
  monitor.set_deadline_msecs(static_cast<std::int32_t>(pageTimeLimit_.count()));
  if (cancelled) {
    monitor.cancel = Cancel;
    // The hook takes void*, hence the const_cast; Cancel only reads through it.
    monitor.cancel_this = const_cast<TRecognitionCancelled*>(&cancelled);
  }
  const int status = api_->Recognize(&monitor);
  // Cancellation is checked before the deadline, so a cancelled page returns no words and no
  // error, as TTextRecogniser promises, even if time also ran out.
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
  // Words are read from the results before Clear discards them.
  result.Words = Words(*api_);
  ScaleWords(result.Words, step, page);
  api_->Clear();
  return result;
}

}  // namespace quorvane
