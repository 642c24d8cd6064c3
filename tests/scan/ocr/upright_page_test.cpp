// Sheets fed in every way a feeder takes them (four ways up, leaning either
// way by a little, some and a lot), black and white and grey, come out
// upright and straight, judged by Leptonica and by the drawn page rather
// than by the code under test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "business_pages.h"
#include "fed_sheets.h"
#include "scan/ocr/tesseract_orientation.h"
#include "scan/ocr/upright_page.h"

namespace quorvane {
namespace {

class FedSheets : public ::testing::TestWithParam<std::tuple<TPagePixelFormat, int>> {};

TEST_P(FedSheets, ComeOutUprightAndStraight) {
  const auto [format, quarterTurns] = GetParam();
  TTesseractOrientation detector;
  const test::TDrawnPage letter = test::DrawBusinessPage(test::TBusinessPage::Letter, format, quarterTurns % 2);
  const test::TDrawnPage invoice = test::DrawBusinessPage(test::TBusinessPage::Invoice, format, quarterTurns % 2);
  for (const auto& [degrees, drawn] : {std::pair{0.5, &letter},
                                       {-0.5, &invoice},
                                       {2.0, &invoice},
                                       {-2.0, &letter},
                                       {4.0, &letter},
                                       {-4.0, &invoice}}) {
    SCOPED_TRACE(::testing::Message() << (drawn == &letter ? "letter" : "invoice") << " leaning " << degrees << "°");
    const QImage upright = test::ToGreyImage(drawn->Bitmap.View());
    TPage page{test::FedSheet(drawn->Bitmap, quarterTurns, degrees), {}};
    page.Params.DpiX = page.Params.DpiY = 300;
    const TUprightResult result = MakeUpright(page, {true, true}, &detector);
    EXPECT_EQ((quarterTurns + result.QuarterTurns) % 4, 0);
    const QImage done = test::ToGreyImage(page.Bitmap.View());
    EXPECT_TRUE(test::LooksUpright(done, upright));
    EXPECT_LE(std::abs(test::LeptonicaSkew(done)), 0.1);
    // Black and white stays black and white; the sheet keeps its size.
    EXPECT_EQ(page.Bitmap.PixelFormat(), format);
    EXPECT_EQ(std::min(page.Bitmap.Width(), page.Bitmap.Height()),
              std::min(drawn->Bitmap.Width(), drawn->Bitmap.Height()));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWayUp, FedSheets,
                         ::testing::Combine(::testing::Values(pf1Bit, pf8Grey), ::testing::Values(0, 1, 2, 3)),
                         [](const auto& param) {
                           return (std::get<0>(param.param) == pf1Bit ? std::string("BlackWhite")
                                                                      : std::string("Grey")) +
                                  "Turned" + std::to_string(std::get<1>(param.param));
                         });

TEST(UprightLogLines, AnglesTakeTheGermanDecimalComma) {
  TUprightResult result;
  result.QuarterTurns = 2;
  result.StraightenedBy = -3.0;
  EXPECT_EQ(UprightLogLines(4, result), QStringList({QStringLiteral("Seite 4 um 180\u00b0 gedreht"),
                                                     QStringLiteral("Seite 4 um -3,0\u00b0 gerade ausgerichtet")}));
}

}  // namespace
}  // namespace quorvane
