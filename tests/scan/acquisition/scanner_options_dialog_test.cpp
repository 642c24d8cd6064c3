// The options dialog built from the test backend's descriptors, with its test
// options switched on so that every option shape appears.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>

#include <clocale>

#include "scan/acquisition/dialog/scanner_options_dialog.h"
#include "test_scanner.h"

namespace quorvane {
namespace {

TEST(ScannerOptionsDialog, ShowsTheDevicesGroupsAndOptions) {
  int argc = 1;
  char name[] = "qv_scanner_dialog_test";
  char* argv[] = {name, nullptr};
  // Widgets need a QApplication, so each test creates its own.
  QApplication app(argc, argv);
  auto source = testing::OpenTestScanner();
  // The backend's test options bring out every option type. They are switched off again at the end
  // of the test.
  testing::SetOption(*source, "enable-test-options", 1);

  QStringList groups;
  int editable = 0;
  for (const TOptionDescriptor& option : source->Options().All()) {
    if (option.Type == SANE_TYPE_GROUP)
      groups << option.Title;
    else if (option.Type == SANE_TYPE_BUTTON || option.Type == SANE_TYPE_STRING || option.WordCount() == 1)
      ++editable;
  }
  --editable;  // option 0, the count, is no setting

  TScannerOptionsDialog dialog(source->Options());
  QStringList shown;
  for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) shown << box->title();
  EXPECT_EQ(shown, groups);
  EXPECT_EQ(dialog.EditorCount(), editable);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scanner Einstellungen"));
  testing::SetOption(*source, "enable-test-options", 0);
}

TEST(ScannerOptionsDialog, EveryValueFieldFitsWithoutScrollingSideways) {
  int argc = 1;
  char name[] = "qv_scanner_dialog_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  auto source = testing::OpenTestScanner();
  TScannerOptionsDialog dialog(source->Options());
  // The dialog is shown and its events processed so the layout has sizes before the geometry is
  // checked.
  dialog.show();
  QApplication::processEvents();
  const auto* scroll = dialog.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  const QWidget* viewport = scroll->viewport();
  for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
    // Only the visible direct children of each group box are checked, and only those count as
    // value fields.
    for (const QWidget* field : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!field->isVisible()) continue;
      // Each field's rectangle is mapped into viewport coordinates. Its right edge must stay
      // inside the viewport, and its width must not fall below its minimum size hint.
      const QRect inViewport(field->mapTo(viewport, QPoint()), field->size());
      EXPECT_LE(inViewport.right(), viewport->rect().right()) << field->metaObject()->className();
      EXPECT_GE(field->width(), field->minimumSizeHint().width()) << field->metaObject()->className();
    }
  }
}

TEST(ScannerOptionsDialog, GermanUsersReadSanesOwnGermanTitles) {
  int argc = 1;
  char name[] = "qv_scanner_dialog_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  auto source = testing::OpenTestScanner();
  // A German user; the machine may lack a generated German locale, and
  // C.UTF-8 with LANGUAGE reaches the same catalogue.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  qputenv("LANGUAGE", "de");
  std::setlocale(LC_MESSAGES, "C.UTF-8");

  TScannerOptionsDialog dialog(source->Options());
  QStringList shown;
  for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) shown << box->title();
  // The geometry group must carry SANE's German title, and the English one must not appear.
  EXPECT_TRUE(shown.contains(QStringLiteral("Scanbereich"))) << shown.join(u',').toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("Geometry")));

  QLocale::setDefault(before);
  qunsetenv("LANGUAGE");
}

}  // namespace
}  // namespace quorvane
