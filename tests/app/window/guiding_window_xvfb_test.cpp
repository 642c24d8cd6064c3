// The window as a newcomer meets it, in a real X server under openbox and
// driven by the X server's own input where a person's hand matters: the empty
// board says what to do, the editor takes back changes and ignores the wheel
// over boxes not chosen, refused actions say why, every page fits 800 x 600,
// and every button has its own Alt key.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/demo_home.h"
#include "app/main_window.h"
#include "profiles/profile_store.h"
#include "profiles/widgets/memdata_model.h"
#include "profiles/widgets/profile_editor.h"
#include "profiles/widgets/tile_board.h"
#include "profiles/widgets/tile_item.h"
#include "scan/acquisition/scanner_list.h"
#include "scan/job/file_name_pattern.h"
#include "scan/store/job_folders.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/scan_view.h"
#include "shell/client_routines.h"
#include "shell/settings_store.h"
#include "widget_test_environment.h"
#include "window_test_tools.h"
#include "x_frame.h"

namespace quorvane {
namespace {

using testing::SaveScreenshot;
using testing::TileTitled;
using testing::WaitFor;

// A fresh data folder; with the demo profiles and the remembered test scanner unless `empty`.
void StartWith(TProfileStore& dm, const QString& output, bool empty = false) {
  QFile::remove(DataFolder() + QStringLiteral("/Vantel.dat"));
  ASSERT_TRUE(QDir().mkpath(output));
  const QString scanner = TestScannerDisplayName();
  ASSERT_FALSE(scanner.isEmpty()) << "SANE does not list its test scanner";
  SetLastScanner(scanner);
  dm.LoadProfiles();
  if (!empty) AddDemoProfiles(dm.MemData, output);
}

void MakeCurrent(TMainWindow& window, const QString& title) {
  TMemDataModel& model = window.MemDataModel();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.index(row, pfVantelTitel).data().toString() == title) model.MakeCurrent(row);
  }
  ASSERT_EQ(model.FieldValue(pfVantelTitel).toString(), title);
}

QPoint CentreOnScreen(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

TEST(GuidingWindow, TheEmptyBoardSaysWhatAProfileIsAndMakesTheFirst) {
  TProfileStore dm;
  StartWith(dm, testing::WidgetTestRoot() + QStringLiteral("/Leer"), true);
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* hint = window.TileBoard().findChild<QWidget*>(QStringLiteral("EmptyBoardHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  const auto* text = hint->findChild<QLabel*>(QStringLiteral("EmptyBoardHintText"));
  EXPECT_TRUE(text->text().contains(QStringLiteral("Profil"))) << text->text().toStdString();
  QTest::qWait(100);
  SaveScreenshot(window, QStringLiteral("board-empty"));

  auto* first = hint->findChild<QPushButton*>(QStringLiteral("FirstProfileButton"));
  ASSERT_TRUE(testing::XClick(CentreOnScreen(*first), 1));
  ASSERT_TRUE(WaitFor([&] { return window.TileBoard().ActiveDetailTile() == &window.SettingsTile(); }, 5000))
      << "the editor opens on the new profile";
  EXPECT_EQ(dm.MemData.RecordCount(), 1);
  EXPECT_EQ(window.TileBoard().GroupTiles(0).size(), 1);
  EXPECT_FALSE(hint->isVisibleTo(&window.TileBoard())) << "with a profile the hint goes";
  window.TileBoard().DeactivateDetail();
  window.close();
  dm.SaveProfiles();
}

TEST(GuidingWindow, TheEditorTakesBackChangesAndTheWheelLeavesUnchosenBoxesAlone) {
  TProfileStore dm;
  StartWith(dm, testing::WidgetTestRoot() + QStringLiteral("/Rad"));
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  window.resize(900, 700);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::mouseClick(&window.SettingsTile(), Qt::LeftButton);
  MakeCurrent(window, QStringLiteral("Rechnungen"));
  TProfileEditor& editor = window.ProfileEditor();
  auto* dpi = editor.findChild<QSpinBox*>(QStringLiteral("DPISpinEdit"));
  auto* title = editor.findChild<QLineEdit*>(QStringLiteral("VantelDBText"));
  auto* undo = editor.findChild<QPushButton*>(QStringLiteral("UndoButton"));
  QTest::qWait(100);

  // The wheel over the DPI box while the title has the keyboard: the form scrolls, the value stays.
  ASSERT_TRUE(testing::XClick(CentreOnScreen(*title), 1));
  ASSERT_TRUE(WaitFor([&] { return title->hasFocus(); }, 3000));
  for (const int button : {4, 4, 5}) ASSERT_TRUE(testing::XClick(CentreOnScreen(*dpi), button));
  QTest::qWait(100);
  EXPECT_EQ(dpi->value(), 150);
  EXPECT_FALSE(dm.MemData.Modified()) << "the wheel changed the profile";
  // Chosen with a click, the box takes the wheel.
  ASSERT_TRUE(testing::XClick(CentreOnScreen(*dpi), 1));
  ASSERT_TRUE(WaitFor([&] { return dpi->hasFocus(); }, 3000));
  ASSERT_TRUE(testing::XClick(CentreOnScreen(*dpi), 4));
  EXPECT_TRUE(WaitFor([&] { return dpi->value() == 160; }, 3000)) << dpi->value();

  // A title typed, then taken back with Esc, through the X server's keyboard.
  ASSERT_TRUE(testing::XClick(CentreOnScreen(*title), 1));
  ASSERT_TRUE(testing::XKeys({QStringLiteral("End"), QStringLiteral("space"), QStringLiteral("X")}));
  ASSERT_TRUE(WaitFor([&] { return title->text() == QStringLiteral("Rechnungen X"); }, 3000));
  EXPECT_TRUE(undo->isEnabled());
  SaveScreenshot(window, QStringLiteral("editor-changed"));
  ASSERT_TRUE(testing::XKeys({QStringLiteral("Escape")}));
  ASSERT_TRUE(WaitFor([&] { return !dm.MemData.Modified(); }, 3000));
  EXPECT_EQ(title->text(), QStringLiteral("Rechnungen"));
  EXPECT_EQ(dpi->value(), 150);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(window.TileBoard().ActiveDetailTile(), &window.SettingsTile()) << "the first Esc only takes back";
  // With nothing left to take back, Esc goes back to the board.
  ASSERT_TRUE(testing::XKeys({QStringLiteral("Escape")}));
  EXPECT_TRUE(WaitFor([&] { return window.TileBoard().ActiveDetailTile() == nullptr; }, 3000));
  window.close();
  dm.SaveProfiles();
}

// Every page of the window at 800 x 600: the window can be made that small,
// and every control of the editor can be scrolled into sight.
TEST(GuidingWindow, EveryPageFitsEightHundredBySixHundred) {
  TProfileStore dm;
  StartWith(dm, testing::WidgetTestRoot() + QStringLiteral("/Klein"));
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The placement an earlier run stored is applied once the window manager has framed the window.
  ASSERT_TRUE(testing::SettledXFrameRect(window));
  window.TileBoard().SetStatusText(
      QStringLiteral("Das Dokument wurde gespeichert."),
      {QStringLiteral(
          "/srv/ablage/ein/sehr/langer/ordnername/der/nicht/in/eine/zeile/passt/Rechnung_2026_12_13_001.pdf")});
  const QSize small(800, 600);
  // An earlier run may have left the window maximised.
  // Leaving it takes the stored normal rectangle first, once the window manager has answered.
  window.showNormal();
  ASSERT_TRUE(WaitFor([&] { return !window.isMaximized(); }, 3000));
  ASSERT_TRUE(testing::SettledXFrameRect(window));
  window.resize(small);
  ASSERT_TRUE(WaitFor([&] { return window.size() == small; }, 3000)) << window.width() << "x" << window.height();
  QTest::qWait(100);
  SaveScreenshot(window, QStringLiteral("board-800x600"));
  // The tiles wrap at the window's width.
  for (TTileItem* tile : window.TileBoard().GroupTiles(0)) {
    const QRect onWindow(tile->mapTo(&window, QPoint()), tile->size());
    EXPECT_TRUE(window.rect().contains(onWindow)) << tile->text().toStdString();
  }

  QTest::mouseClick(&window.SettingsTile(), Qt::LeftButton);
  window.resize(small);
  QTest::qWait(200);
  EXPECT_EQ(window.size(), small) << "the editor holds the window at " << window.width() << "x" << window.height();
  EXPECT_LE(window.minimumSizeHint().width(), small.width());
  EXPECT_LE(window.minimumSizeHint().height(), small.height());
  SaveScreenshot(window, QStringLiteral("editor-800x600"));
  auto* scroll = window.ProfileEditor().findChild<QScrollArea*>(QStringLiteral("SettingsScrollArea"));
  ASSERT_NE(scroll, nullptr);
  for (auto* control : {window.ProfileEditor().findChild<QWidget*>(QStringLiteral("DeleteProfileButton")),
                        window.ProfileEditor().findChild<QWidget*>(QStringLiteral("FnParamListBox"))}) {
    scroll->ensureWidgetVisible(control);
    QTest::qWait(50);
    const QRect shown(control->mapTo(scroll->viewport(), QPoint()), control->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << control->objectName().toStdString();
  }
  SaveScreenshot(window, QStringLiteral("editor-800x600-scrolled"));
  window.TileBoard().DeactivateDetail();

  // The scan view: pages shown, the status bar whole.
  window.TileBoard().ActivateDetail(*TileTitled(window, QStringLiteral("Rechnungen")));
  window.ScanTimer().stop();  // no scan: only the page is looked at
  window.resize(small);
  QTest::qWait(100);
  EXPECT_EQ(window.size(), small);
  QWidget* statusBar = window.ScanView().findChild<QWidget*>(QStringLiteral("StatusBar"));
  EXPECT_TRUE(window.rect().contains(QRect(statusBar->mapTo(&window, QPoint()), statusBar->size())));
  SaveScreenshot(window, QStringLiteral("scan-view-800x600"));
  window.TileBoard().DeactivateDetail();
  window.close();
  dm.SaveProfiles();
}

// The buttons and check boxes one page shows at a time, with their Alt keys.
std::map<QChar, QStringList> Mnemonics(QWidget& page, QStringList& without) {
  std::map<QChar, QStringList> keys;
  static const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
  // A label's key goes to the control it names (its buddy).
  QList<QWidget*> named;
  for (QLabel* label : page.findChildren<QLabel*>()) {
    const QRegularExpressionMatch match = mnemonic.match(label->text());
    if (!label->isVisible() || !label->buddy() || !match.hasMatch()) continue;
    keys[match.captured(1).front().toLower()] << label->text();
    named << label->buddy();
  }
  for (QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || named.contains(button)) continue;
    if (qobject_cast<TTileItem*>(button)) continue;  // tiles show the user's titles and are reached by arrows
    if (qobject_cast<QAbstractItemView*>(button->parentWidget())) continue;  // a grid's own corner button
    if (button->text().isEmpty()) {
      // A picture alone: its keys are in its tooltip.
      if (button->toolTip().isEmpty()) without << button->metaObject()->className() + (u' ' + button->objectName());
      continue;
    }
    const QRegularExpressionMatch match = mnemonic.match(button->text());
    if (!match.hasMatch()) {
      without << button->text();
      continue;
    }
    keys[match.captured(1).front().toLower()] << button->text();
  }
  return keys;
}

TEST(GuidingWindow, EveryButtonHasItsOwnAltKeyOnEveryPage) {
  TProfileStore dm;
  StartWith(dm, testing::WidgetTestRoot() + QStringLiteral("/Tasten"));
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  window.TileBoard().SetStatusText(QStringLiteral("Das Dokument wurde gespeichert."),
                                   {testing::WidgetTestRoot() + QStringLiteral("/Tasten/Brief.pdf")});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto check = [&](const char* page) {
    QStringList without;
    for (const auto& [key, buttons] : Mnemonics(window, without))
      EXPECT_EQ(buttons.size(), 1) << page << ": Alt+" << QString(key).toStdString() << " on "
                                   << buttons.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(without.isEmpty()) << page << ": " << without.join(QStringLiteral(", ")).toStdString();
  };
  check("board");
  QTest::mouseClick(&window.SettingsTile(), Qt::LeftButton);
  QTest::qWait(50);
  check("editor");
  window.TileBoard().DeactivateDetail();
  window.close();
  dm.SaveProfiles();
}

TEST(GuidingWindow, RefusedActionsSayWhy) {
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Abgewiesen");
  TProfileStore dm;
  StartWith(dm, output);
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* outcome = window.TileBoard().findChild<QLabel*>(QStringLiteral("BoardStatusLine"));

  // A PDF dropped on a tile: no job, and the board says why.
  const QString pdf = output + QStringLiteral("/Vorlage.pdf");
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4\n%%EOF\n");
  file.close();
  TTileItem* tile = TileTitled(window, QStringLiteral("Rechnungen"));
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(pdf)});
  const QPoint centre = tile->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tile, &enter);
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tile, &drop);
  QTest::qWait(200);
  EXPECT_EQ(window.TileBoard().ActiveDetailTile(), nullptr) << "a job started on a PDF";
  EXPECT_TRUE(outcome->text().contains(QStringLiteral("PDF-Dateien k\u00f6nnen nicht hinzugef\u00fcgt werden")))
      << outcome->text().toStdString();
  EXPECT_TRUE(outcome->text().contains(QStringLiteral("Vorlage.pdf")));
  SaveScreenshot(window, QStringLiteral("board-pdf-dropped"));

  // "Ordner öffnen" for a folder that is gone.
  const QString gone = testing::WidgetTestRoot() + QStringLiteral("/Verschwunden");
  window.TileBoard().SetStatusText(QStringLiteral("Das Dokument wurde gespeichert."),
                                   {gone + QStringLiteral("/Brief.pdf")});
  QPushButton* openFolder = window.TileBoard().OpenFolderButton();
  ASSERT_TRUE(testing::XClick(CentreOnScreen(*openFolder), 1));
  ASSERT_TRUE(
      WaitFor([&] { return outcome->text().contains(QStringLiteral("konnte nicht ge\u00f6ffnet werden")); }, 3000))
      << outcome->text().toStdString();
  EXPECT_TRUE(outcome->text().contains(gone));
  EXPECT_TRUE(outcome->text().contains(QStringLiteral("Das Dokument wurde gespeichert."))) << "the outcome stays";
  SaveScreenshot(window, QStringLiteral("board-folder-not-opened"));
  window.close();
  dm.SaveProfiles();
}

TEST(GuidingWindow, ClosingDuringTheScanSaysItWaitsAndThenCloses) {
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Schliessen");
  TProfileStore dm;
  StartWith(dm, output);
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  TTileItem* tile = TileTitled(window, QStringLiteral("Rechnungen"));
  QString said;
  bool asked = false;
  std::function<void()> closeAtTwo = [&] {
    if (window.ScanView().CancelButton()->isVisible() && window.ScanView().PageView()->model()->rowCount() >= 2) {
      asked = true;
      // The window manager's close, as the title bar's button sends it.
      window.windowHandle()->close();
      said = window.ScanView().StatusText();
      SaveScreenshot(window, QStringLiteral("scan-view-close-waits"));
      return;
    }
    QTimer::singleShot(10, closeAtTwo);
  };
  QTimer::singleShot(10, closeAtTwo);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return asked && !window.isVisible(); }, 60000))
      << "status: " << window.ScanView().StatusText().toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("Das Fenster schlie\u00dft sich, sobald der Scan beendet ist.")))
      << said.toStdString();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(window.ScanView().StatusText().contains(QStringLiteral("bleiben erhalten")))
      << window.ScanView().StatusText().toStdString();
  // The kept pages belong to this test only.
  QDir(JobFoldersRoot()).removeRecursively();
  dm.SaveProfiles();
}

// Runs `step` on the next modal dialog once it is up.
void OnNextModal(const std::function<void(QWidget&)>& step) {
  auto poll = std::make_shared<std::function<void()>>();
  auto since = std::make_shared<QElapsedTimer>();
  since->start();
  *poll = [poll, step, since] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      step(*modal);
      return;
    }
    if (since->elapsed() < 20000) QTimer::singleShot(50, *poll);
  };
  QTimer::singleShot(50, *poll);
}

TEST(GuidingWindow, ResolutionChosenInTheScannerSettingsIsTheOneScannedWith) {
  const QString output = testing::WidgetTestRoot() + QStringLiteral("/Aufloesung");
  TProfileStore dm;
  StartWith(dm, output);
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  TFileNameDlg dialog(&window);
  window.SetFileNameDlg(&dialog);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(&window.SettingsTile(), Qt::LeftButton);
  MakeCurrent(window, QStringLiteral("Farbige Dokumente"));  // 100 dpi
  // A new title typed before the settings are taken over.
  auto* title = window.ProfileEditor().findChild<QLineEdit*>(QStringLiteral("VantelDBText"));
  title->selectAll();
  QTest::keyClicks(title, QStringLiteral("Farbe 150"));

  int questions = 0;
  OnNextModal([&](QWidget& settings) {
    QDoubleSpinBox* resolution = nullptr;
    for (QDoubleSpinBox* spin : settings.findChildren<QDoubleSpinBox*>()) {
      if (spin->suffix() == QStringLiteral(" dpi")) resolution = spin;
    }
    ASSERT_NE(resolution, nullptr);
    resolution->setFocus();
    resolution->selectAll();
    QTest::keyClicks(resolution, QStringLiteral("150"));
    SaveScreenshot(settings, QStringLiteral("scanner-settings-150"));
    // Every question after the dialog is answered "Ja" and counted.
    auto* watch = new QTimer(&window);
    QObject::connect(watch, &QTimer::timeout, [&questions] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      ++questions;
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        yes->click();
      } else {
        ADD_FAILURE() << box->text().toStdString();
        box->accept();
      }
    });
    watch->start(50);
    QTimer::singleShot(5000, watch, &QObject::deleteLater);
    // Enter takes the typed value and closes the dialog, as its default button does.
    QTest::keyClick(resolution, Qt::Key_Return);
    if (settings.isVisible()) static_cast<QDialog&>(settings).accept();
  });
  QTest::mouseClick(window.ProfileEditor().findChild<QPushButton*>(QStringLiteral("CaptureScannerSettingsButton")),
                    Qt::LeftButton);
  QTest::qWait(1500);  // a second question would come up meanwhile
  EXPECT_EQ(questions, 1) << "\"übernehmen?\" asked more than once";
  EXPECT_EQ(window.MemDataModel().FieldValue(pfDPI).toInt(), 150);
  EXPECT_FALSE(dm.MemData.Modified());
  EXPECT_NE(TileTitled(window, QStringLiteral("Farbe 150")), nullptr) << "the tile shows the title at once";
  EXPECT_EQ(title->text(), QStringLiteral("Farbe 150")) << "the editor stays on its profile";
  window.TileBoard().DeactivateDetail();

  // The scan with the profile gives 150-dpi pages.
  bool answered = false;
  OnNextModal([&](QWidget&) {
    QLineEdit* name = dialog.FileNameTextEdit();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Aufloesung"));
    answered = true;
    QTest::keyClick(name, Qt::Key_Return);
  });
  QTest::mouseClick(TileTitled(window, QStringLiteral("Farbe 150")), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return answered && !window.TileBoard().ActiveDetailTile(); }, 60000))
      << "status: " << window.ScanView().StatusText().toStdString();
  QProcess images;
  images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), output + QStringLiteral("/Aufloesung.pdf")});
  ASSERT_TRUE(images.waitForFinished(20000));
  const QStringList lines = QString::fromLocal8Bit(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3) << lines.join(u'\n').toStdString();
  // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
  const QStringList first = lines[2].split(u' ', Qt::SkipEmptyParts);
  ASSERT_GE(first.size(), 14);
  EXPECT_EQ(first[12].toInt(), 150) << lines[2].toStdString();
  window.close();
  dm.SaveProfiles();
}

TEST(GuidingWindow, TheNameDialogShowsTheFileThatWillBeWritten) {
  TFileNameDlg dialog;
  // As the window names a document of a profile with the type prefix "ARC".
  dialog.SetTargetPath([](const QString& name, const QString& customerNumber) {
    return QStringLiteral("/srv/Ablage/") + PrefixFileName(name, true, customerNumber, QStringLiteral("ARC")) +
           QStringLiteral(".pdf");
  });
  bool checked = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* knr = dialog.KnrTextEdit();
    QTest::keyClicks(knr, QStringLiteral("4711"));
    QTest::keyClick(knr, Qt::Key_Return);
    QLineEdit* name = dialog.FileNameTextEdit();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Lieferschein"));
    EXPECT_EQ(dialog.TargetPath(), QStringLiteral("/srv/Ablage/ARC-4711-Lieferschein.pdf"));
    EXPECT_TRUE(dialog.TargetLine()->text().contains(QStringLiteral("/srv/Ablage/ARC-4711-Lieferschein.pdf")))
        << dialog.TargetLine()->text().toStdString();
    SaveScreenshot(dialog, QStringLiteral("file-name-dialog-target"));
    // Its buttons have an Alt key each, as every page of the window.
    QStringList without;
    for (const auto& [key, buttons] : Mnemonics(dialog, without))
      EXPECT_EQ(buttons.size(), 1) << "Alt+" << QString(key).toStdString() << " on "
                                   << buttons.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(without.isEmpty()) << without.join(QStringLiteral(", ")).toStdString();
    // The tab order stays: number, name, "Speichern", "Abbrechen".
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("SaveButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("CancelButton"));
    checked = true;
    dialog.reject();
  });
  dialog.Ask(QStringLiteral("Brief"), true);
  EXPECT_TRUE(checked);
  // Without the customer number field, its last text takes no part.
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(dialog.TargetPath(), QStringLiteral("/srv/Ablage/ARC-Brief.pdf"));
    dialog.reject();
  });
  dialog.Ask(QStringLiteral("Brief"), false);
}

// Run alone on a screen of a laptop's size (1366 x 768), with nothing stored yet.
TEST(WindowOnALaptopScreen, TheFirstStartOpensWithinTheScreen) {
  WriteStoredSetting(QStringLiteral("Software\\Kestrow\\Quorvane\\FormStore\\MainFm"), QStringLiteral("WindowState"),
                     QString());
  TProfileStore dm;
  StartWith(dm, testing::WidgetTestRoot() + QStringLiteral("/Laptop"));
  TMainWindow window(dm);
  ASSERT_TRUE(window.Initialize());
  window.show();
  const std::optional<QRect> frame = testing::SettledXFrameRect(window);
  ASSERT_TRUE(frame);
  const QRect available = window.screen()->availableGeometry();
  EXPECT_TRUE(available.contains(*frame))
      << "frame " << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height() << " on "
      << available.width() << "x" << available.height();
  SaveScreenshot(window, QStringLiteral("first-start-laptop"));
  window.close();
  dm.SaveProfiles();
}

}  // namespace
}  // namespace quorvane
