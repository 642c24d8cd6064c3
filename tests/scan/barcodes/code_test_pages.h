#pragma once

#include <string>
#include <vector>

#include "writers/common/page_bitmap.h"

namespace quorvane::testing {

// How a page of the reading table was printed and scanned.
enum class TPageCondition {
  CleanGrey,
  CleanBlackWhite,
  CleanColour,
  Turned1,
  Turned3,
  Turned90,
  Turned180,
  Blurred,
  SaltAndPepper,
  SmallModules,  // 0.17 mm
  PageEdge,
  TwoCodes,
};

inline constexpr TPageCondition kAllConditions[] = {
    TPageCondition::CleanGrey,    TPageCondition::CleanBlackWhite, TPageCondition::CleanColour,
    TPageCondition::Turned1,      TPageCondition::Turned3,         TPageCondition::Turned90,
    TPageCondition::Turned180,    TPageCondition::Blurred,         TPageCondition::SaltAndPepper,
    TPageCondition::SmallModules, TPageCondition::PageEdge,        TPageCondition::TwoCodes,
};

// One cell of the table: a symbology (zint's BARCODE_... number) at a resolution under a condition.
struct TTableCell {
  int symbology;
  int dpi;
  TPageCondition condition;
};

// A drawn page and the texts a reader must give for it, no more and no fewer.
struct TTablePage {
  TPageBitmap page;
  std::vector<std::string> expected;
};

// Page `index` of a cell: the code's text, place and the page's noise follow
// from the index, so every run draws the same pages.
TTablePage DrawTablePage(const TTableCell& cell, int index, double heightMm = 297);

std::string CellName(const TTableCell& cell);

}  // namespace quorvane::testing
