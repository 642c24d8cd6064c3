/*
 * Checks how the main window's placement is written to and read back from stored settings.
 * StoreFormPlacement writes the outer frame as Left, Top, Right and Bottom plus a WindowState
 * under kKey, and RestoreFormPlacement applies them to a window named MainFm that starts in its
 * design size. Each test first empties the XDG_CONFIG_HOME folder, so no placement from an earlier
 * test is read back.
 */
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QWidget>

#include "shell/settings_store.h"
#include "app/form_placement.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

// The settings key every test reads and writes, ending in the window's object name MainFm.
const QString kKey = QStringLiteral("Software\\Kestrow\\Quorvane\\FormStore\\MainFm");

class FormPlacementTest : public ::testing::Test {
 protected:
  // Removing the whole config folder gives every test a start with nothing stored.
  void SetUp() override { QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively(); }

  // A window as the program makes it: named, in its design size.
  static std::unique_ptr<QWidget> NewForm() {
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("MainFm"));
    // The design rectangle that the first start and the incomplete-rectangle test expect back
    // unchanged.
    form->setGeometry(10, 20, 859, 742);
    return form;
  }
  static QString Stored(const char* name) { return ReadStoredSetting(kKey, QString::fromLatin1(name)); }
};

// The design placement where the screen holds it; on a smaller screen the
// window is shrunk into the screen's available area.
TEST_F(FormPlacementTest, FirstStartKeepsTheDesignPlacementWhereItFits) {
  auto form = NewForm();
  RestoreFormPlacement(*form);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // Only a screen whose available area holds 859 x 742 at 10,20 can keep the design rectangle
  // exactly; otherwise only containment is checked.
  if (available.contains(QRect(10, 20, 859, 742)))
    EXPECT_EQ(form->geometry(), QRect(10, 20, 859, 742));
  else
    EXPECT_TRUE(available.contains(form->frameGeometry())) << available.width() << "x" << available.height();
  EXPECT_FALSE(form->isMaximized());
}

TEST_F(FormPlacementTest, NormalWindowComesBackWhereItWas) {
  {
    auto form = NewForm();
    form->show();
    form->setGeometry(100, 50, 800, 750);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The frame rectangle, title bar included, is what the stored values are compared with.
    const QRect outer = form->frameGeometry();
    StoreFormPlacement(*form);
    EXPECT_EQ(Stored("Left").toInt(), outer.left());
    EXPECT_EQ(Stored("Top").toInt(), outer.top());
    // Right is left plus width rather than QRect::right(), so a frame at 100 that is 800 wide
    // stores 900, not 899.
    EXPECT_EQ(Stored("Right").toInt(), outer.left() + outer.width());
    EXPECT_EQ(Stored("Bottom").toInt(), outer.top() + outer.height());
    EXPECT_EQ(Stored("WindowState"), QStringLiteral("0"));
  }
  auto form = NewForm();
  RestoreFormPlacement(*form);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // The client size comes back while the frame, not the client area, lands on the stored Left and
  // Top.
  EXPECT_EQ(form->size(), QSize(800, 750));
  EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(Stored("Left").toInt(), Stored("Top").toInt()));
}

TEST_F(FormPlacementTest, MaximisedWindowStoresOnlyItsStateAndKeepsTheOldRectangle) {
  // A normal rectangle from an earlier store, which the maximised store must leave untouched.
  WriteStoredSetting(kKey, QStringLiteral("Left"), QStringLiteral("100"));
  WriteStoredSetting(kKey, QStringLiteral("Top"), QStringLiteral("50"));
  WriteStoredSetting(kKey, QStringLiteral("Right"), QStringLiteral("900"));
  WriteStoredSetting(kKey, QStringLiteral("Bottom"), QStringLiteral("800"));
  {
    auto form = NewForm();
    form->showMaximized();
    StoreFormPlacement(*form);
  }
  // "2" marks maximised and "0" normal, and Right still reads 900 because a maximised store writes
  // only the state.
  EXPECT_EQ(Stored("WindowState"), QStringLiteral("2"));
  EXPECT_EQ(Stored("Right"), QStringLiteral("900"));
  auto form = NewForm();
  RestoreFormPlacement(*form);
  EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
}

TEST_F(FormPlacementTest, IncompleteRectangleKeepsTheDesignPlacement) {
  WriteStoredSetting(kKey, QStringLiteral("WindowState"), QStringLiteral("0"));
  WriteStoredSetting(kKey, QStringLiteral("Left"), QStringLiteral("100"));
  WriteStoredSetting(kKey, QStringLiteral("Top"), QStringLiteral("50"));
  // A Right that is not a number, with Bottom missing as well, leaves the rectangle incomplete, so
  // none of it is used.
  WriteStoredSetting(kKey, QStringLiteral("Right"), QStringLiteral("kaputt"));
  auto form = NewForm();
  RestoreFormPlacement(*form);
  EXPECT_EQ(form->geometry(), QRect(10, 20, 859, 742));
}

}  // namespace
}  // namespace quorvane
