#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

#include "writers/common/page_bitmap.h"

namespace quorvane::test {

// A word as drawn, with the box it was drawn in (pixels, top-left origin).
struct TDrawnWord {
  QString Text;
  QRect Box;
};

// A page as a scanner delivers it at 300 dpi, and the words on it in reading order.
struct TDrawnPage {
  TPageBitmap Bitmap;
  std::vector<TDrawnWord> Words;
};

enum class TBusinessPage { Letter, Invoice };

// German business pages, A4 at 300 dpi: a letter (address, subject, body,
// closing) or an invoice (header, a ruled table of items, totals), with
// umlauts, ß and €. pf1Bit pages are black on white; pf8Grey and pf24RGB
// pages (three equal samples) are dark grey print on slightly tinted paper.
// `variant` changes names, numbers and amounts, so pages of a stack differ.
// `lines` > 0 keeps only the first lines (for quick tests).
TDrawnPage DrawBusinessPage(TBusinessPage kind, TPagePixelFormat format, int variant = 0, int lines = 0);

// The drawn words' texts in order.
QStringList WordTexts(const std::vector<TDrawnWord>& words);

// How many of the expected words the found ones hold in the same order
// (longest common subsequence of whole words).
int MatchedWords(const QStringList& expected, const QStringList& found);

// The expected words missing among the found ones, in any order (a table's
// columns may be read one after the other); each found word counts once.
QStringList MissedWords(const QStringList& expected, QStringList found);

}  // namespace quorvane::test
