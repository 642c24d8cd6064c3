// Generated pages through the page reader: the conditions under which codes
// were missed or misread, and clean pages as controls. A page may stay unread
// where marked; a wrong text is never allowed, since it would name a document.
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "code_test_pages.h"
#include "scan/barcodes/page_code_reader.h"

namespace quorvane {
namespace {

using testing::TPageCondition;
using testing::TTableCell;

constexpr int kPagesPerCell = 3;
constexpr int kPagesOfMisreadCells = 5;
constexpr double kPageHeightMm = 120;

struct TableCase {
  TTableCell cell;
  bool everyPageRead;
};

std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

TEST(ReadingTable, ReadsEveryCodeAndNeverAWrongText) {
  const std::vector<TableCase> cases = {
      // Clean controls.
      {{BARCODE_CODE128, 200, TPageCondition::CleanGrey}, true},
      {{BARCODE_CODE39, 300, TPageCondition::CleanBlackWhite}, true},
      {{BARCODE_C25INTER, 200, TPageCondition::CleanColour}, true},
      {{BARCODE_EANX, 300, TPageCondition::CleanGrey}, true},
      {{BARCODE_QRCODE, 200, TPageCondition::CleanColour}, true},
      {{BARCODE_DATAMATRIX, 300, TPageCondition::CleanGrey}, true},
      // Bars about two pixels wide.
      {{BARCODE_CODE128, 150, TPageCondition::CleanColour}, true},
      {{BARCODE_CODE128, 150, TPageCondition::Turned180}, true},
      // Page 2 made the decoder's fixed threshold abort the program.
      {{BARCODE_C25INTER, 150, TPageCondition::Turned90}, true},
      {{BARCODE_CODE39, 150, TPageCondition::TwoCodes}, true},
      {{BARCODE_EANX, 150, TPageCondition::CleanGrey}, true},
      {{BARCODE_EANX, 150, TPageCondition::PageEdge}, true},
      {{BARCODE_CODE128, 300, TPageCondition::SmallModules}, true},
      // Black-and-white bars of one to three pixels for a module of two.
      {{BARCODE_EANX, 150, TPageCondition::CleanBlackWhite}, true},
      // Modules of three pixels that the decoder's local threshold breaks up.
      {{BARCODE_QRCODE, 150, TPageCondition::CleanColour}, true},
      // A Data Matrix under 3 mm wide, too small for the block-by-block search.
      {{BARCODE_DATAMATRIX, 300, TPageCondition::SmallModules}, true},
      // Specks.
      {{BARCODE_QRCODE, 300, TPageCondition::SaltAndPepper}, true},
      {{BARCODE_C25INTER, 300, TPageCondition::SaltAndPepper}, true},
      {{BARCODE_CODE39, 300, TPageCondition::SaltAndPepper}, true},
      // Modules of 0.17 mm at 200 dpi: under two pixels (EAN-13 is read on three pages of five, as by zbar).
      {{BARCODE_CODE128, 200, TPageCondition::SmallModules}, true},
      {{BARCODE_EANX, 200, TPageCondition::SmallModules}, false},
      // Where a single pass put together wrong texts (all five pages).
      {{BARCODE_EANX, 150, TPageCondition::Blurred}, false},
      {{BARCODE_C25INTER, 150, TPageCondition::Turned3}, false},
      {{BARCODE_C25INTER, 300, TPageCondition::Turned3}, false},
      {{BARCODE_C25INTER, 150, TPageCondition::Turned1}, false},
      {{BARCODE_EANX, 200, TPageCondition::Turned3}, false},
  };
  for (const TableCase& c : cases) {
    for (int index = 0; index < (c.everyPageRead ? kPagesPerCell : kPagesOfMisreadCells); ++index) {
      SCOPED_TRACE(testing::CellName(c.cell) + " page " + std::to_string(index));
      const testing::TTablePage page = testing::DrawTablePage(c.cell, index, kPageHeightMm);
      std::vector<std::string> texts;
      for (const QString& text : ReadPageCodes(page.page.View())) texts.push_back(text.toStdString());
      for (const std::string& text : texts) {
        EXPECT_NE(std::find(page.expected.begin(), page.expected.end(), text), page.expected.end())
            << "wrong text " << text;
      }
      if (c.everyPageRead) {
        EXPECT_EQ(Sorted(texts), Sorted(page.expected));
      }
    }
  }
}

}  // namespace
}  // namespace quorvane
