/*
 * Draws German business pages into a Qt greyscale image and copies them into a page bitmap of the
 * requested pixel format. It records each word's text and box as the word is painted, so
 * recognition tests can compare what they read with what was drawn. DrawBusinessPage first makes
 * sure a GUI application exists. It then lets a TPageDrawer paint a letter or an invoice row by
 * row, and copies the image pixel by pixel into the bitmap. The drawer counts rows, and the
 * drawing functions stop as soon as it refuses one. WordTexts, MatchedWords and MissedWords
 * compare drawn words with recognised ones.
 */
#include "business_pages.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace quorvane::test {

namespace {

// A4 at 300 dpi: 210 mm is about 8.27 in, times 300 gives 2480 px wide.
constexpr int kWidth = 2480;
// 297 mm is about 11.69 in, times 300 gives 3508 px high.
constexpr int kHeight = 3508;
// 240 px is 0.8 in of margin at 300 dpi.
constexpr int kMargin = 240;

// QPainter's text needs the font database of a GUI application.
void EnsureGuiApplication() {
  // Only one application object may exist per process, so an existing one is reused.
  if (QCoreApplication::instance()) return;
  // The offscreen platform lets drawing work without a display, unless the environment already
  // chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // argc and argv are static because the application keeps references to them. The static
  // application lives until the process ends, so later calls find instance() set.
  static int argc = 1;
  static char name[] = "quorvane-test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
}

// Paints into an image from top to bottom, keeping a running y position, and appends every painted
// word to the caller's list. With a row limit above zero, Line and Row return false once that many
// rows are drawn.
class TPageDrawer {
 public:
  TPageDrawer(QImage& image, std::vector<TDrawnWord>& words, QColor ink, int lines)
      : painter_(&image), words_(words), lines_(lines) {
    // The pen's colour serves both text and rules.
    painter_.setPen(ink);
    SetFont(11, false);
  }

  void SetFont(int points, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Points become pixels at 300 dpi with integer division: 11 pt gives 3300/72 = 45 px, 9 pt
    // gives 37 px and 16 pt gives 66 px.
    font.setPixelSize(points * 300 / 72);
    font.setBold(bold);
    painter_.setFont(font);
  }
  // One line of words from x; false once the line limit is reached.
  bool Line(const QString& text, int x = kMargin) { return Row({text}, {x}); }
  // Words in columns at the given x positions (a table row).
  bool Row(const QStringList& cells, const std::vector<int>& columns) {
    // A limit of zero or less means no limit. The check comes before the count, so with 9 the
    // ninth row is drawn and the tenth refused.
    if (lines_ > 0 && drawn_ >= lines_) return false;
    ++drawn_;
    const QFontMetrics metrics(painter_.font());
    // columns needs at least as many entries as cells, since each cell starts at its own x.
    for (qsizetype i = 0; i < cells.size(); ++i) DrawWords(metrics, cells[i], columns[static_cast<std::size_t>(i)]);
    // Each row advances by the current font's line spacing, so SetFont before a row changes the
    // spacing.
    y_ += metrics.lineSpacing();
    return true;
  }
  void Skip(int pixels) { y_ += pixels; }
  void Rule() {
    // A 4 px bar spans the text width between the margins; the next row starts 24 px lower.
    painter_.fillRect(kMargin, y_, kWidth - 2 * kMargin, 4, painter_.pen().color());
    y_ += 24;
  }

 private:
  void DrawWords(const QFontMetrics& metrics, const QString& text, int x) {
    // drawText takes the baseline, which lies one ascent below the row's top.
    const int baseline = y_ + metrics.ascent();
    const int space = metrics.horizontalAdvance(u' ');
    // Splitting on spaces with empty parts skipped draws and records each word on its own. Runs of
    // spaces collapse to one space advance, and each box spans ascent plus descent from the row's
    // top.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
      const int width = metrics.horizontalAdvance(word);
      painter_.drawText(x, baseline, word);
      words_.push_back({word, QRect(x, y_, width, metrics.ascent() + metrics.descent())});
      x += width + space;
    }
  }

  QPainter painter_;
  // A reference to the caller's vector, which must outlive the drawer.
  std::vector<TDrawnWord>& words_;
  int lines_;
  int drawn_ = 0;
  // The first row's top sits 300 px, one inch, below the page edge.
  int y_ = 300;
};

// Every Line that returns false ends the letter at the row limit. For example, variant 2 gives
// "Weißenböck", Lindenallee 5, the 6. März, order 47112 and 1314,50 €.
void DrawLetter(TPageDrawer& d, int variant) {
  const QStringList names = {QStringLiteral("Müller"), QStringLiteral("Schröder"), QStringLiteral("Weißenböck"),
                             QStringLiteral("Jäger")};
  const QString name = names[variant % names.size()];
  d.SetFont(9, false);
  if (!d.Line(QStringLiteral("Kestrow Bürotechnik GmbH · Hafenstraße 12 · 28197 Bremen"))) return;
  d.Skip(120);
  d.SetFont(11, false);
  if (!d.Line(QStringLiteral("Herrn Jürgen ") + name)) return;
  if (!d.Line(QStringLiteral("Lindenallee %1").arg(3 + variant))) return;
  if (!d.Line(QStringLiteral("80331 München"))) return;
  d.Skip(160);
  // The date is placed to the right, at x 1500.
  if (!d.Line(QStringLiteral("Bremen, den %1. März 2024").arg(4 + variant % 20), 1500)) return;
  d.Skip(80);
  d.SetFont(11, true);
  if (!d.Line(QStringLiteral("Ihre Bestellung Nr. %1 vom 28. Februar").arg(47110 + variant))) return;
  d.SetFont(11, false);
  d.Skip(80);
  const QStringList body = {
      QStringLiteral("Sehr geehrter Herr ") + name + u',',
      QStringLiteral("vielen Dank für Ihre Bestellung. Gemäß unserem Angebot liefern wir"),
      QStringLiteral("Ihnen die gewünschten Geräte frei Haus. Der Gesamtbetrag von"),
      QStringLiteral("%1,50 € ist innerhalb von vierzehn Tagen ohne Abzug fällig.").arg(1280 + 17 * variant),
      QStringLiteral("Für Rückfragen zur Größe der Lieferung oder zu Änderungen stehen"),
      QStringLiteral("wir Ihnen gerne zur Verfügung. Bitte überweisen Sie den Betrag auf"),
      QStringLiteral("das unten genannte Konto und geben Sie die Rechnungsnummer an."),
      QStringLiteral("Die Übergabe erfolgt durch unseren Außendienst am Dienstag."),
  };
  for (const QString& line : body) {
    if (!d.Line(line)) return;
  }
  d.Skip(80);
  if (!d.Line(QStringLiteral("Mit freundlichen Grüßen"))) return;
  d.Skip(160);
  // This is the last line, so its result is not needed.
  d.Line(QStringLiteral("Sabine Köhler, Vertrieb"));
}

void DrawInvoice(TPageDrawer& d, int variant) {
  d.SetFont(16, true);
  // The number is padded to four digits: variant 0 gives RE-2024-0815.
  if (!d.Line(QStringLiteral("Rechnung Nr. RE-2024-%1").arg(815 + variant, 4, 10, QLatin1Char('0')))) return;
  d.SetFont(11, false);
  if (!d.Line(QStringLiteral("Kundennummer %1 · Datum 15.03.2024").arg(30412 + 7 * variant))) return;
  d.Skip(80);
  // x positions of the position, article, count, price and sum columns.
  const std::vector<int> columns = {kMargin, 420, 1400, 1700, 2000};
  d.SetFont(11, true);
  if (!d.Row({QStringLiteral("Pos."), QStringLiteral("Artikel"), QStringLiteral("Menge"), QStringLiteral("Preis"),
              QStringLiteral("Summe")},
             columns))
    return;
  d.SetFont(11, false);
  d.Rule();
  const QStringList items = {QStringLiteral("Aktenvernichter Größe L"),  QStringLiteral("Bürostuhl Öko"),
                             QStringLiteral("Schreibtischlampe weiß"),   QStringLiteral("Ordner breit, grün"),
                             QStringLiteral("Dokumentenscanner Duplex"), QStringLiteral("Wartungsvertrag jährlich")};
  int total = 0;
  for (qsizetype i = 0; i < items.size(); ++i) {
    // The count cycles through 1 to 4, and the price rises 37 per row and 3 per variant. For
    // variant 0 the rows sum to 19+112+279+520+167+408 = 1505.
    const int count = 1 + static_cast<int>((i + variant) % 4);
    const int price = 19 + 37 * static_cast<int>(i) + 3 * variant;
    total += count * price;
    if (!d.Row({QString::number(i + 1), items[i], QString::number(count), QStringLiteral("%1,00 €").arg(price),
                QStringLiteral("%1,00 €").arg(count * price)},
               columns))
      return;
  }
  d.Rule();
  if (!d.Row({QStringLiteral("Nettobetrag"), QStringLiteral("%1,00 €").arg(total)}, {1400, 2000})) return;
  // VAT has two decimals and a decimal comma: a total of 1505 gives "285,95 €".
  if (!d.Row({QStringLiteral("Umsatzsteuer 19 %"),
              QStringLiteral("%1 €").arg(QString::number(total * 0.19, 'f', 2).replace(u'.', u','))},
             {1400, 2000}))
    return;
  d.Skip(120);
  const QStringList notes = {
      QStringLiteral("Zahlbar innerhalb von 14 Tagen ohne Abzug. Gerichtsstand ist Bremen."),
      QStringLiteral("Bankverbindung: Sparkasse Bremen, IBAN DE12 2905 0101 0001 2345 67"),
      QStringLiteral("Geschäftsführer: Heinz Größler · Steuernummer 60/145/12345"),
  };
  for (const QString& line : notes) {
    if (!d.Line(line)) return;
  }
}

}  // namespace

TDrawnPage DrawBusinessPage(TBusinessPage kind, TPagePixelFormat format, int variant, int lines) {
  EnsureGuiApplication();
  // Only pf1Bit pages get black ink on white; the other formats get grey ink on tinted paper.
  const bool grey = format != pf1Bit;
  // Every format is first painted as 8-bit grey.
  QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
  image.fill(grey ? QColor(236, 236, 236) : Qt::white);
  TDrawnPage page;
  {
    // The block ends the drawer and its painter before the image's pixels are read.
    TPageDrawer drawer(image, page.Words, grey ? QColor(45, 45, 45) : Qt::black, lines);
    if (kind == TBusinessPage::Letter)
      DrawLetter(drawer, variant);
    else
      DrawInvoice(drawer, variant);
  }
  page.Bitmap = TPageBitmap(kWidth, kHeight, format);
  for (int y = 0; y < kHeight; ++y) {
    const uchar* in = image.constScanLine(y);
    std::uint8_t* out = page.Bitmap.Row(y);
    if (grey) {
      const int bytes = BytesPerPixel(format);
      // Each grey byte fills every sample of its pixel, so pf24RGB pixels get three equal samples.
      for (int x = 0; x < kWidth; ++x) std::memset(out + bytes * x, in[x], static_cast<std::size_t>(bytes));
    } else {
      // Grey values from 128 up become white, which splits antialiased edges at mid-grey.
      for (int x = 0; x < kWidth; ++x) page.Bitmap.SetWhite(x, y, in[x] >= 128);
    }
  }
  return page;
}

QStringList WordTexts(const std::vector<TDrawnWord>& words) {
  QStringList texts;
  for (const TDrawnWord& word : words) texts << word.Text;
  return texts;
}

// Finds the longest common subsequence with two rows of found.size()+1 counts. Index 0 stays 0 in
// both rows. For example, expected "a b c" and found "a c" give 2, and either list empty gives 0.
int MatchedWords(const QStringList& expected, const QStringList& found) {
  std::vector<int> previous(static_cast<std::size_t>(found.size()) + 1), current(previous.size());
  for (const QString& word : expected) {
    for (qsizetype j = 0; j < found.size(); ++j) {
      const auto k = static_cast<std::size_t>(j);
      current[k + 1] = word == found[j] ? previous[k] + 1 : std::max(previous[k + 1], current[k]);
    }
    // Swapping reuses the old row; from index 1 on it is overwritten before it is read.
    std::swap(previous, current);
  }
  return previous.back();
}

// found is a copy, and each match is removed from it, so duplicates need as many copies. For
// example, expected "a a" against found "a" misses one "a".
QStringList MissedWords(const QStringList& expected, QStringList found) {
  QStringList missed;
  for (const QString& word : expected) {
    if (const qsizetype at = found.indexOf(word); at >= 0) {
      found.removeAt(at);
    } else {
      missed << word;
    }
  }
  return missed;
}

}  // namespace quorvane::test
