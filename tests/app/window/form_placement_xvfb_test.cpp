// The window's placement under a real window manager: the frame openbox adds
// is part of the stored rectangle, checked at the X level.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>

#include "app/form_placement.h"
#include "shell/settings_store.h"
#include "x_frame.h"

namespace quorvane {
namespace {

// The same key that the program's window uses, ending in its object name MainFm.
const QString kKey = QStringLiteral("Software\\Kestrow\\Quorvane\\FormStore\\MainFm");

class FormPlacementUnderOpenbox : public ::testing::Test {
 protected:
  void SetUp() override {
    // The offscreen platform has no window manager and so no frames, which these tests measure.
    ASSERT_NE(QApplication::platformName(), QStringLiteral("offscreen"));
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
  }

  // Right and Bottom are exclusive edges, so 100, 50, 900, 800 describes a frame of 800 x 750 at
  // 100,50.
  static void StoreRect(int state, int left, int top, int right, int bottom) {
    WriteStoredSetting(kKey, QStringLiteral("WindowState"), QString::number(state));
    WriteStoredSetting(kKey, QStringLiteral("Left"), QString::number(left));
    WriteStoredSetting(kKey, QStringLiteral("Top"), QString::number(top));
    WriteStoredSetting(kKey, QStringLiteral("Right"), QString::number(right));
    WriteStoredSetting(kKey, QStringLiteral("Bottom"), QString::number(bottom));
  }
  static QString Stored(const char* name) { return ReadStoredSetting(kKey, QString::fromLatin1(name)); }

  // A start of the program's window: design size, then the stored placement.
  static std::unique_ptr<QWidget> StartForm() {
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("MainFm"));
    form->resize(859, 742);
    // The stored placement is applied after the design size is set and before the window is shown.
    RestoreFormPlacement(*form);
    form->show();
    return form;
  }
};

TEST_F(FormPlacementUnderOpenbox, FrameStaysOnTheStoredRectangleStartAfterStart) {
  StoreRect(0, 100, 50, 900, 800);
  // Each start restores what the previous start stored, so any drift by the frame's size would add
  // up over the three starts.
  for (int start = 1; start <= 3; ++start) {
    auto form = StartForm();
    // The frame must match the stored rectangle exactly, not the client area inside it.
    EXPECT_EQ(testing::SettledXFrameRect(*form), QRect(100, 50, 800, 750)) << "start " << start;
    StoreFormPlacement(*form);
    EXPECT_EQ(Stored("Left"), QStringLiteral("100"));
    EXPECT_EQ(Stored("Top"), QStringLiteral("50"));
    EXPECT_EQ(Stored("Right"), QStringLiteral("900"));
    EXPECT_EQ(Stored("Bottom"), QStringLiteral("800"));
  }
}

TEST_F(FormPlacementUnderOpenbox, RectangleOffEveryScreenComesBackOnThePrimaryScreen) {
  const QRect screen = QApplication::primaryScreen()->geometry();
  // The stored frame begins 500 pixels right of and 300 pixels below the primary screen, at a size
  // of 800 x 750.
  StoreRect(0, screen.right() + 500, screen.bottom() + 300, screen.right() + 1300, screen.bottom() + 1050);
  auto form = StartForm();
  const std::optional<QRect> frame = testing::SettledXFrameRect(*form);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(screen.contains(*frame)) << frame->x() << "," << frame->y();
  // Only the position is moved onto the screen; the stored size is kept.
  EXPECT_EQ(frame->size(), QSize(800, 750));
}

TEST_F(FormPlacementUnderOpenbox, LeavingAMaximisedStartGivesTheStoredNormalRectangle) {
  // State 2 starts maximised; the normal rectangle 120,60 to 820,660 means a frame of 700 x 600.
  StoreRect(2, 120, 60, 820, 660);
  auto form = StartForm();
  ASSERT_TRUE(testing::SettledXFrameRect(*form));
  ASSERT_TRUE(form->isMaximized());
  form->showNormal();
  // Leaving the maximised state must give back exactly the stored normal frame.
  EXPECT_EQ(testing::SettledXFrameRect(*form), QRect(120, 60, 700, 600));
}

}  // namespace
}  // namespace quorvane
