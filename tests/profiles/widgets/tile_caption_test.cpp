/*
 * Checks that FitTileCaption picks a font and layout flags under which a title fits the 140-pixel
 * text area, and that ContrastingTextColor picks black or white text by luminance. Each fitting
 * test starts from the same 12-point font, so a caption still at 12 points means no shrinking took
 * place. The fit test measures the text again with QFontMetrics, using the returned font and
 * flags, so the result is judged by the same layout the tile would draw.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "profiles/widgets/tile_caption.h"

namespace quorvane {
namespace {

// The text area of a 160-pixel tile with its margins.
const QRect kArea(10, 10, 140, 140);

// A fresh 12-point font for each call; the tests compare the caption's point size against this
// starting value.
QFont TileFont() {
  QFont font;
  font.setPointSize(12);
  return font;
}

TEST(TileCaption, EveryCaptionFitsInsideTheTile) {
  for (const char* title : {"Post", "Eingangsrechnungsbearbeitung", "Auftragsbestätigungen",
                            "Donaudampfschifffahrtsgesellschaftskapitänsmützenabteilung",
                            "Rechnungen und Lieferscheine der Niederlassung Süd aus dem Geschäftsjahr 2024"}) {
    const QString text = QString::fromUtf8(title);
    const TTileCaption caption = FitTileCaption(text, TileFont(), kArea);
    // With the returned flags, boundingRect lays the text out within kArea's width, so the height
    // it reports shows whether all the lines fit.
    const QRect needed = QFontMetrics(caption.font).boundingRect(kArea, caption.flags, text);
    EXPECT_LE(needed.width(), kArea.width()) << title;
    EXPECT_LE(needed.height(), kArea.height()) << title;
    // The font may shrink to make a title fit, but never below kMinCaptionPointSize, even for the
    // longest compound word in this list.
    EXPECT_GE(caption.font.pointSize(), kMinCaptionPointSize) << title;
  }
}

TEST(TileCaption, ShortTitlesKeepTheirSizeAndWholeWords) {
  const TTileCaption caption = FitTileCaption(QStringLiteral("Post Eingang"), TileFont(), kArea);
  EXPECT_EQ(caption.font.pointSize(), 12);
  // Word wrap is tested as one bit of the flags, so other flags may be set alongside it.
  EXPECT_TRUE(caption.flags & Qt::TextWordWrap);
}

TEST(TileCaption, LongWordShrinksBeforeItIsBroken) {
  const TTileCaption caption = FitTileCaption(QStringLiteral("Eingangsrechnungsbearbeitung"), TileFont(), kArea);
  // A single word wider than the area at 12 points must cost font size; only the size is checked
  // here.
  EXPECT_LT(caption.font.pointSize(), 12);
}

TEST(TileCaption, TextColourFollowsRelativeLuminance) {
  struct Case {
    QColor background;
    QColor text;
  };
  // Yellow, red and orange are light by luminance though HSL calls them half-light.
  for (const Case& c : {Case{QColor(255, 255, 0), Qt::black}, Case{QColor(255, 0, 0), Qt::black},
                        Case{QColor(255, 165, 0), Qt::black}, Case{QColor(0xf0, 0xf0, 0xf0), Qt::black},
                        Case{QColor(0, 0, 128), Qt::white}, Case{QColor(0x2d, 0x7d, 0x9a), Qt::white},
                        Case{QColor(0x13, 0x45, 0x8b), Qt::white}, Case{QColor(0, 0, 0), Qt::white}}) {
    EXPECT_EQ(ContrastingTextColor(c.background), c.text) << c.background.name().toStdString();
  }
}

}  // namespace
}  // namespace quorvane
