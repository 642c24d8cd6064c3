/*
 * Drives the main window through Qt Test. The fixture wipes the data folder and the XDG config
 * folder, builds a TProfileStore (optionally seeded with profiles), a TMainWindow over it and a
 * TFileNameDlg, then shows and activates the window. Tests click tiles, press keys and trigger
 * actions, and check the tile board, the editor's grid and form, the store's current row and
 * modified flag, the log file and stored settings. Message boxes and file dialogs are answered by
 * timers or helpers set up before the action that opens them, because a modal box runs its own
 * event loop and the action returns only after the box has closed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QTest>

#include <memory>

#include "shell/client_routines.h"
#include "shell/settings_store.h"
#include "shell/log.h"
#include "app/main_window.h"
#include "support/file_size_limit.h"
#include "app/update_check.h"
#include "profiles/profile_store.h"
#include "profiles/widgets/memdata_model.h"
#include "profiles/widgets/profile_editor.h"
#include "profiles/widgets/tile_board.h"
#include "profiles/widgets/windows_color.h"
#include "scan/widgets/file_name_dlg.h"
#include "scan/widgets/scan_view.h"
#include "update_server.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

using testing::AnswerNextBox;
using testing::PressReturnInNextBox;

// One profile row put into the store before the window starts; a null QVariant colour leaves the
// tile in the board's default colour (see TilesFollowTitleOrderWithTheProfileColour).
struct TProfileSeed {
  QString title;
  QVariant color;
};

// A fresh data folder and settings store, the profile store, the window and
// the dialog, created as the program does; profiles can be put in first.
class MainWindowTest : public ::testing::Test {
 protected:
  // Removing both folders makes every test a first start, with no profile file and no stored
  // settings left over from an earlier test.
  void SetUp() override {
    QDir(DataFolder()).removeRecursively();
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
  }
  // The window is closed first so that its own close handling runs, for example posting a pending
  // edit. The dialog is released before the window, and the profiles are saved last, even if Start
  // never ran far enough to build a window.
  void TearDown() override {
    if (window_) {
      window_->close();
      dialog_.reset();
      window_.reset();
    }
    if (profiles_) profiles_->SaveProfiles();
  }

  // The seeds are inserted between LoadProfiles and constructing the window, so the window builds
  // its tiles from them. Each seed becomes a new row with its title, its colour and a preview size
  // of 120, and is then posted.
  void Start(const std::vector<TProfileSeed>& profiles = {}) {
    profiles_ = std::make_unique<TProfileStore>();
    profiles_->LoadProfiles();
    for (const TProfileSeed& seed : profiles) {
      profiles_->MemData.Insert();
      profiles_->MemData.SetValue(pfVantelTitel, seed.title);
      profiles_->MemData.SetValue(pfVantelColor, seed.color);
      profiles_->MemData.SetValue(pfPreviewSize, 120);
      profiles_->MemData.Post();
    }
    window_ = std::make_unique<TMainWindow>(*profiles_);
    ASSERT_TRUE(window_->Initialize());
    dialog_ = std::make_unique<TFileNameDlg>(window_.get());
    window_->SetFileNameDlg(dialog_.get());
    window_->show();
    // The test waits for the window to become active so that later key clicks and focus changes
    // reach it.
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // Returns the texts of the group 0 tiles, which hold the profiles, in board order; group 1 holds
  // the settings tile (see the first test).
  QStringList TileTexts() const {
    QStringList texts;
    for (const TTileItem* tile : window_->TileBoard().GroupTiles(0)) texts << tile->text();
    return texts;
  }

  // Returns the first group 0 tile with this text, or nullptr if there is none; with duplicate
  // titles only the first one is found.
  TTileItem* Tile(const QString& text) const {
    for (TTileItem* tile : window_->TileBoard().GroupTiles(0)) {
      if (tile->text() == text) return tile;
    }
    return nullptr;
  }

  // Reads the whole log again on each call, so it includes lines written since the last call; the
  // result is empty if the file can't be opened.
  QString Log() const {
    QFile log(LogFileName());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }

  std::unique_ptr<TProfileStore> profiles_;
  std::unique_ptr<TMainWindow> window_;
  std::unique_ptr<TFileNameDlg> dialog_;
};

// A start without a profile file: there are no profile tiles, the settings tile stands alone in
// group 1, a profile file is already on disk, and the update check is scheduled once, ten seconds
// after start.
TEST_F(MainWindowTest, FirstStartShowsOnlyTheSettingsTileInTheDesignSize) {
  Start();
  EXPECT_TRUE(TileTexts().isEmpty());
  EXPECT_EQ(window_->TileBoard().GroupTiles(1), QList<TTileItem*>{&window_->SettingsTile()});
  // The design size where the screen has room for it and a frame; on a smaller
  // one (the offscreen platform's is 800 x 600) as much as fits.
  const QRect available = window_->screen()->availableGeometry();
  // Both dimensions must fit with the frame margins added; otherwise the test checks only that the
  // whole frame lies on the screen, not any exact size.
  if (available.width() >= 859 + 16 && available.height() >= 742 + 40) {
    EXPECT_EQ(window_->size(), QSize(859, 742));
  } else {
    EXPECT_TRUE(available.contains(window_->frameGeometry()))
        << window_->width() << "x" << window_->height() << " on " << available.width() << "x" << available.height();
  }
  EXPECT_EQ(QFileInfo(profiles_->ProfileFileName()).size(), 433);
  EXPECT_TRUE(window_->UpdateTimer().isActive());
  EXPECT_TRUE(window_->UpdateTimer().isSingleShot());
  EXPECT_EQ(window_->UpdateTimer().interval(), 10000);
}

TEST_F(MainWindowTest, TilesFollowTitleOrderWithTheProfileColour) {
  Start(
      {{QStringLiteral("beta"), 0x0000FF}, {QStringLiteral("Alpha"), QVariant()}, {QStringLiteral("gamma"), 0xFF0000}});
  EXPECT_EQ(TileTexts(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
  // The stored integer keeps red in its low byte, so 0x0000FF becomes QColor(255, 0, 0) and
  // 0xFF0000 becomes QColor(0, 0, 255).
  EXPECT_EQ(Tile(QStringLiteral("beta"))->Color(), QColor(255, 0, 0));
  EXPECT_EQ(Tile(QStringLiteral("gamma"))->Color(), QColor(0, 0, 255));
  // A freshly built TTileItem supplies the default colour to compare against.
  EXPECT_EQ(Tile(QStringLiteral("Alpha"))->Color(), TTileItem(0).Color()) << "a null colour is the board's";
  // The tile's tag leads to its own row, also for equal titles.
  for (TTileItem* tile : window_->TileBoard().GroupTiles(0)) {
    // Locate makes the tile's row the store's current row, so MemDataTitel reads that row on the
    // next line.
    ASSERT_TRUE(profiles_->MemData.Locate(tile->Tag()));
    EXPECT_EQ(profiles_->MemDataTitel.AsString(), tile->text());
  }
}

TEST_F(MainWindowTest, AddingAProfileRebuildsTheBoardWithTheNewRowCurrentInGridAndForm) {
  Start({{QStringLiteral("Akten"), QVariant()}, {QStringLiteral("Post"), QVariant()}});
  // The action is found by its object name and triggered, as a menu or button would trigger it;
  // the new row sorts between the two seeds under its default title.
  window_->findChild<QAction*>(QStringLiteral("AddProfileAction"))->trigger();
  EXPECT_EQ(TileTexts(),
            (QStringList{QStringLiteral("Akten"), QStringLiteral("Neuer Button"), QStringLiteral("Post")}));
  // The user edits the profile just made, not the one that was current.
  EXPECT_EQ(profiles_->MemDataTitel.AsString(), QStringLiteral("Neuer Button"));
  // The grid's current index, the title field and the store's current row must all point to the
  // new row.
  const QModelIndex gridRow = window_->ProfileEditor().Grid()->currentIndex();
  EXPECT_EQ(gridRow.siblingAtColumn(pfVantelTitel).data().toString(), QStringLiteral("Neuer Button"));
  EXPECT_EQ(window_->ProfileEditor().findChild<QLineEdit*>(QStringLiteral("VantelDBText"))->text(),
            QStringLiteral("Neuer Button"));
}

TEST_F(MainWindowTest, ProfileTileOpensTheScanViewAndLeavingItBeforeTheTimerStartsNoJob) {
  Start({{QStringLiteral("Post"), QVariant()}, {QStringLiteral("Akten"), QVariant()}});
  TTileItem* tile = Tile(QStringLiteral("Post"));
  // A tile click makes the tile the board's detail, fills the status line with the profile title
  // and starts a 25 ms scan timer.
  QTest::mouseClick(tile, Qt::LeftButton);
  EXPECT_EQ(window_->TileBoard().ActiveDetailTile(), tile);
  EXPECT_EQ(window_->ScanView().StatusText(), QStringLiteral("Neuer Scan Auftrag, Post"));
  EXPECT_EQ(profiles_->MemDataTitel.AsString(), QStringLiteral("Post"));
  EXPECT_TRUE(window_->ScanTimer().isActive());
  EXPECT_EQ(window_->ScanTimer().interval(), 25);

  // The Back button, pressed before the timer fires, stops it, so no scan job is ever started.
  QTest::mouseClick(window_->TileBoard().findChild<QWidget*>(QStringLiteral("BackButton")), Qt::LeftButton);
  EXPECT_EQ(window_->TileBoard().ActiveDetailTile(), nullptr);
  EXPECT_FALSE(window_->ScanTimer().isActive());
}

TEST_F(MainWindowTest, LeavingTheEditorPostsAChangedTitleLogsItAndRebuilds) {
  Start({{QStringLiteral("Akten"), QVariant()}});
  QTest::mouseClick(&window_->SettingsTile(), Qt::LeftButton);
  auto* title = window_->ProfileEditor().findChild<QLineEdit*>(QStringLiteral("VantelDBText"));
  // The old title is selected first so that the typed text replaces it instead of being appended.
  title->selectAll();
  QTest::keyClicks(title, QStringLiteral("Zeugnisse"));
  EXPECT_TRUE(profiles_->MemData.Modified());
  // DeactivateDetail posts the modified row, rebuilds the tiles under the new title and writes a
  // log line naming the new title.
  ASSERT_TRUE(window_->TileBoard().DeactivateDetail());
  EXPECT_FALSE(profiles_->MemData.Modified());
  EXPECT_EQ(TileTexts(), QStringList{QStringLiteral("Zeugnisse")});
  EXPECT_TRUE(Log().contains(QStringLiteral("] Modified - Zeugnisse\n")));
}

TEST_F(MainWindowTest, LeavingTheEditorAfterAFolderChangeLogsItOnce) {
  Start({{QStringLiteral("Akten"), QVariant()}});
  const QString chosen = testing::WidgetTestRoot() + QStringLiteral("/Ablage");
  ASSERT_TRUE(QDir().mkpath(chosen));
  QTest::mouseClick(&window_->SettingsTile(), Qt::LeftButton);
  QElapsedTimer waited;
  waited.start();
  // The folder browser's exec blocks the trigger call, so the choice is made from a timer. It
  // polls every 20 ms for a modal QFileDialog for up to 5 seconds, then sets the directory and
  // accepts. The std::function captures itself by reference so that it can reschedule itself.
  std::function<void()> choose = [&] {
    auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!browser) {
      if (waited.elapsed() < 5000) QTimer::singleShot(20, choose);
      return;
    }
    browser->setDirectory(chosen);
    static_cast<QDialog*>(browser)->accept();
  };
  QTimer::singleShot(20, choose);
  auto* folder = window_->ProfileEditor().findChild<QLineEdit*>(QStringLiteral("DBFolderEdit"));
  // The field's first action opens the browser; trigger returns only after the browser has closed,
  // so the chosen folder is already in the row.
  folder->actions().front()->trigger();
  ASSERT_EQ(profiles_->MemData.Value(pfFolder).toString(), chosen);
  QTest::keyClick(folder, Qt::Key_Escape);
  EXPECT_EQ(window_->TileBoard().ActiveDetailTile(), nullptr) << "Esc leaves the editor";
  // Escape already posted the change, so closing afterwards must not log it a second time.
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(Log().count(QStringLiteral("Modified - Akten")), 1) << Log().toStdString();
}

TEST_F(MainWindowTest, KeyboardOpensAndLeavesTheEditor) {
  Start({{QStringLiteral("Akten"), QVariant()}});
  TTileItem& settings = window_->SettingsTile();
  // Each round opens the focused settings tile with Return and leaves it from inside the editor:
  // once with Escape, once with Alt+Left.
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_Left, Qt::AltModifier}}) {
    settings.setFocus();
    QTest::keyClick(&settings, Qt::Key_Return);
    ASSERT_EQ(window_->TileBoard().ActiveDetailTile(), &settings) << "Enter opens the focused tile";
    QWidget* inside = window_->ProfileEditor().findChild<QLineEdit*>(QStringLiteral("VantelDBText"));
    inside->setFocus();
    QTest::keyClick(inside, key, modifiers);
    EXPECT_EQ(window_->TileBoard().ActiveDetailTile(), nullptr) << "key " << key;
  }
}

TEST_F(MainWindowTest, ScannerSettingsWithoutAChosenScannerSayWhy) {
  Start({{QStringLiteral("Akten"), QVariant()}});
  QTest::mouseClick(&window_->SettingsTile(), Qt::LeftButton);
  // Index 0 is the placeholder entry. Emitting activated by hand runs the same handlers as a
  // user's choice, because setCurrentIndex alone does not emit activated.
  window_->ProfileEditor().ScannerComboBox()->setCurrentIndex(0);
  emit window_->ProfileEditor().ScannerComboBox()->activated(0);
  QString shown;
  // The click below returns only once the box has closed, so the box is read and accepted from a
  // 50 ms timer; if no box is modal at that moment, shown stays empty and the check fails.
  QTimer::singleShot(50, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  QTest::mouseClick(window_->ProfileEditor().findChild<QPushButton*>(QStringLiteral("CaptureScannerSettingsButton")),
                    Qt::LeftButton);
  EXPECT_TRUE(shown.contains(QStringLiteral("Scanner"))) << shown.toStdString();
  // Without a chosen scanner nothing is written into the row.
  EXPECT_FALSE(profiles_->MemData.Modified());
}

TEST_F(MainWindowTest, LeavingTheEditorWithoutChangesKeepsTheTiles) {
  Start({{QStringLiteral("Akten"), QVariant()}});
  TTileItem* before = Tile(QStringLiteral("Akten"));
  QTest::mouseClick(&window_->SettingsTile(), Qt::LeftButton);
  ASSERT_TRUE(window_->TileBoard().DeactivateDetail());
  // The pointer is unchanged: leaving without a change does not rebuild the board, so the tile
  // objects survive.
  EXPECT_EQ(Tile(QStringLiteral("Akten")), before);
  EXPECT_FALSE(Log().contains(QStringLiteral("Modified - ")));
}

TEST_F(MainWindowTest, DeletingInTheGridAsksAndRebuildsTheBoard) {
  Start({{QStringLiteral("Akten"), QVariant()}, {QStringLiteral("Post"), QVariant()}});
  QTest::mouseClick(&window_->SettingsTile(), Qt::LeftButton);
  QTableView* grid = window_->ProfileEditor().Grid();
  grid->setFocus();
  // Three Delete presses against the same two rows. "Nein" keeps both, a Return in the box keeps
  // both too, and "Ja" to Ctrl+Delete removes the current row, Akten.
  AnswerNextBox(QStringLiteral("Nein"));
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(TileTexts().size(), 2);
  // An Enter meant for something else deletes no profile.
  PressReturnInNextBox();
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(TileTexts().size(), 2);
  AnswerNextBox(QStringLiteral("Ja"));
  QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(TileTexts(), QStringList{QStringLiteral("Post")});
  // The model behind the editor's grid loses the row as well.
  EXPECT_EQ(window_->MemDataModel().rowCount(), 1);
}

TEST_F(MainWindowTest, CloseFromTheEditorPostsTheEditAndStoresTheScannerChoice) {
  Start({{QStringLiteral("Akten"), QVariant()}});
  QTest::mouseClick(&window_->SettingsTile(), Qt::LeftButton);
  auto* pattern = window_->ProfileEditor().findChild<QLineEdit*>(QStringLiteral("AutoFileNameVarEdit"));
  // The pattern is typed into the empty field. Closing posts it, logs it under the unchanged title
  // and stores the combo box's current text as the last scanner.
  QTest::keyClicks(pattern, QStringLiteral("Brief_{Datum}"));
  EXPECT_TRUE(window_->close());
  EXPECT_FALSE(profiles_->MemData.Modified());
  EXPECT_EQ(profiles_->MemData.Value(pfAutoFileNameVar).toString(), QStringLiteral("Brief_{Datum}"));
  EXPECT_TRUE(Log().contains(QStringLiteral("] Modified - Akten\n")));
  EXPECT_EQ(ReadStoredSetting(QStringLiteral("Software\\Kestrow\\Quorvane\\Scanner"), QStringLiteral("LastScanner")),
            window_->ProfileEditor().ScannerComboBox()->currentText());
}

TEST_F(MainWindowTest, SessionSaveWritesThePendingEditAndKeepsTheWindowOpen) {
  Start({{QStringLiteral("Akten"), QVariant()}});
  QTest::mouseClick(&window_->SettingsTile(), Qt::LeftButton);
  auto* pattern = window_->ProfileEditor().findChild<QLineEdit*>(QStringLiteral("AutoFileNameVarEdit"));
  QTest::keyClicks(pattern, QStringLiteral("Brief"));
  // CommitData saves without closing. A second, read-only TProfileStore reads the file to prove
  // the edit is on disk, and a non-empty Left value shows that the window's geometry was stored.
  window_->CommitData();
  EXPECT_TRUE(window_->isVisible());
  TProfileStore stored;
  stored.OpenReadOnly();
  EXPECT_EQ(stored.MemData.Value(pfAutoFileNameVar).toString(), QStringLiteral("Brief"));
  EXPECT_EQ(ReadStoredSetting(QStringLiteral("Software\\Kestrow\\Quorvane\\Scanner"), QStringLiteral("LastScanner")),
            window_->ProfileEditor().ScannerComboBox()->currentText());
  EXPECT_FALSE(
      ReadStoredSetting(QStringLiteral("Software\\Kestrow\\Quorvane\\FormStore\\MainFm"), QStringLiteral("Left"))
          .isEmpty());
}

TEST_F(MainWindowTest, ProfileFileThatCannotBeWrittenAfterAChangeIsShown) {
  Start({{QStringLiteral("Akten"), QVariant()}});
  QString shown;
  {
    // The limit applies only inside this block, so the save triggered by AddProfile fails and the
    // error box is answered with OK and its text captured; the checks below run after the limit
    // has been lifted.
    const testing::FileSizeLimit full(600);  // files above 600 bytes cannot be written
    AnswerNextBox(QStringLiteral("OK"), &shown);
    window_->AddProfile();
  }
  EXPECT_TRUE(
      shown.startsWith(QStringLiteral("Die Profile konnten nicht gespeichert werden: ") + profiles_->ProfileFileName()))
      << shown.toStdString();
  EXPECT_EQ(TileTexts().size(), 2) << "the program goes on with the profile in memory";
}

TEST_F(MainWindowTest, SettingsOfTheChosenScannerGoIntoTheProfile) {
  Start({{QStringLiteral("Akten"), QVariant()}});
  QTest::mouseClick(&window_->SettingsTile(), Qt::LeftButton);
  QComboBox* scanners = window_->ProfileEditor().ScannerComboBox();
  // A scanner must follow the placeholder. The boxes are queued in the order they open, and after
  // them the scanner settings are a non-empty byte array in a row that is already posted.
  ASSERT_GT(scanners->count(), 1) << "SANE lists no test scanner";
  EXPECT_EQ(scanners->itemText(0), QStringLiteral("Scanner Auswahl"));
  scanners->setCurrentIndex(1);
  emit scanners->activated(1);
  AnswerNextBox(QStringLiteral("OK"));  // the scanner's options
  AnswerNextBox(QStringLiteral("Ja"));  // "Möchten Sie die Scanner Einstellungen übernehmen?"
  QTest::mouseClick(window_->ProfileEditor().findChild<QPushButton*>(QStringLiteral("CaptureScannerSettingsButton")),
                    Qt::LeftButton);
  EXPECT_FALSE(profiles_->MemData.Value(pfSettings).toByteArray().isEmpty());
  EXPECT_FALSE(profiles_->MemData.Modified());
}

TEST_F(MainWindowTest, TheActionBarCloseEndsTheWindow) {
  Start();
  // The board's close button closes the whole window, not just the detail view.
  QTest::mouseClick(window_->TileBoard().findChild<QWidget*>(QStringLiteral("CloseButton")), Qt::LeftButton);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(MainWindowTest, F11SwitchesBetweenMaximisedAndNormal) {
  Start();
  // Each F11 press toggles the state; the second press returns the window to normal.
  QTest::keyClick(window_.get(), Qt::Key_F11);
  EXPECT_TRUE(window_->isMaximized());
  QTest::keyClick(window_.get(), Qt::Key_F11);
  EXPECT_FALSE(window_->isMaximized());
}

TEST_F(MainWindowTest, TheUpdateTimerRunsTheCheckOnce) {
  testing::UpdateServer server;
  // The local server answers with status 200. Its URL goes into Vantel.ini in the data folder,
  // written with CRLF line ends, before Start so that the window reads it at startup.
  server.Respond(200, testing::UpdateFile("37001"));
  QDir().mkpath(DataFolder());
  QFile ini(DataFolder() + QStringLiteral("/Vantel.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[UPDATE]\r\nUrl=" + server.Url().toUtf8() + "\r\n");
  ini.close();
  Start();
  // Ten seconds in the program: the test shortens the wait, the timer fires by itself.
  window_->UpdateTimer().setInterval(20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->UpdateCheck().NewUpdateExist(); }, 10000));
  // A further 300 ms gives a second request, if there were one, time to reach the server and be
  // counted.
  QTest::qWait(300);
  EXPECT_EQ(server.RequestCount(), 1);
  EXPECT_FALSE(window_->UpdateTimer().isActive());
}

}  // namespace
}  // namespace quorvane
