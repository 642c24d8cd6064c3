/*
 * Drives TProfileEditor as a user would, with mouse clicks, key presses and message-box answers on
 * a shown window, over a TMemData table wrapped in a TMemDataModel. The fixture finds controls by
 * object name and checks the table afterwards. It checks whether each change is only made in the
 * row (Modified true), posted (Modified false with the new value) or refused (the stored value
 * unchanged). The tests cover the file-name pattern and its variables, switches and scanner
 * settings, row changes in the title-sorted grid, undo, refused characters, the per-profile
 * options kept outside the table, and the profile exchange buttons.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>

#include "profiles/memdata.h"
#include "profiles/profile_options.h"
#include "profiles/widgets/color_edit.h"
#include "profiles/widgets/memdata_model.h"
#include "profiles/widgets/profile_editor.h"
#include "profiles/widgets/profile_exchange_buttons.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

using testing::AnswerNextBox;

class ProfileEditorTest : public ::testing::Test {
 protected:
  // Puts the rows in, shows the editor and makes the first row current.
  void Start(const std::vector<TProfileValues>& rows) {
    // The rows are loaded before the model and editor are built on top of them. The first row is
    // current when the editor appears.
    table_.LoadRows(rows);
    model_ = std::make_unique<TMemDataModel>(table_);
    editor_ = std::make_unique<TProfileEditor>(*model_);
    editor_->resize(900, 700);
    editor_->show();
    // Key events and focus checks need an active window, so the test waits until the window
    // manager has activated the editor.
    QApplication::setActiveWindow(editor_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  }

  static TProfileValues Profile(const QString& title) {
    TProfileValues values;
    values[pfVantelTitel] = title;
    return values;
  }

  template <typename T>
  T* Control(const char* name) const {
    // Controls are found by object name, so renaming one in the editor breaks these tests.
    T* control = editor_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  void DoubleClickVariable(const QString& variable) {
    auto* list = Control<QListWidget>("FnParamListBox");
    const QList<QListWidgetItem*> items = list->findItems(variable, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    const QPoint at = list->visualItemRect(items[0]).center();
    // The first click makes the item current, and the double click then inserts it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }

  TMemData table_;
  std::unique_ptr<TMemDataModel> model_;
  std::unique_ptr<TProfileEditor> editor_;
};

TEST_F(ProfileEditorTest, AfterADoubleClickedVariableTheNextKeyGoesIntoThePatternBehindIt) {
  Start({Profile(QStringLiteral("Akten"))});
  auto* pattern = Control<QLineEdit>("AutoFileNameVarEdit");
  pattern->setFocus();
  QTest::keyClicks(pattern, QStringLiteral("Akte_"));
  DoubleClickVariable(QStringLiteral("{Datum}"));
  // After the list took the focus for the double click, the editor gives it back to the pattern
  // with the caret after the inserted variable.
  EXPECT_EQ(QApplication::focusWidget(), pattern);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("_x"));
  EXPECT_EQ(pattern->text(), QStringLiteral("Akte_{Datum}_x"));
}

TEST_F(ProfileEditorTest, VariableIntoAnEmptyPatternIsPostedAtOnce) {
  Start({Profile(QStringLiteral("Akten"))});
  auto* pattern = Control<QLineEdit>("AutoFileNameVarEdit");
  pattern->setFocus();
  // With the caret at the end of the empty pattern the variable becomes the whole text.
  pattern->end(false);
  DoubleClickVariable(QStringLiteral("{Zähler}"));
  EXPECT_EQ(table_.Value(pfAutoFileNameVar).toString(), QStringLiteral("{Zähler}"));
  // Inserting a variable posts the row at once, unlike typing.
  EXPECT_FALSE(table_.Modified());
  EXPECT_EQ(pattern->text(), QStringLiteral("{Zähler}"));
}

TEST_F(ProfileEditorTest, VariableReplacesTheSelectionTheListTookTheFocusFrom) {
  TProfileValues profile = Profile(QStringLiteral("Akten"));
  profile[pfAutoFileNameVar] = QStringLiteral("Rechnung_XXX_Ende");
  Start({profile});
  auto* pattern = Control<QLineEdit>("AutoFileNameVarEdit");
  pattern->setFocus();
  // Selects "XXX", positions 9 to 11 of the pattern, which the variable replaces.
  pattern->setSelection(9, 3);
  DoubleClickVariable(QStringLiteral("{Datum}"));
  EXPECT_EQ(table_.Value(pfAutoFileNameVar).toString(), QStringLiteral("Rechnung_{Datum}_Ende"));
}

TEST_F(ProfileEditorTest, SecondVariableLandsAfterTheFirst) {
  TProfileValues profile = Profile(QStringLiteral("Akten"));
  profile[pfAutoFileNameVar] = QStringLiteral("Brief_Ende");
  Start({profile});
  auto* pattern = Control<QLineEdit>("AutoFileNameVarEdit");
  pattern->setFocus();
  // The caret stands after "Brief_", before "Ende".
  pattern->setCursorPosition(6);
  DoubleClickVariable(QStringLiteral("{Datum}"));
  DoubleClickVariable(QStringLiteral("{Zähler}"));
  // The caret moves behind each inserted variable, so the second follows the first directly.
  EXPECT_EQ(table_.Value(pfAutoFileNameVar).toString(), QStringLiteral("Brief_{Datum}{Zähler}Ende"));
}

TEST_F(ProfileEditorTest, BatchSwitchEnablesTheWordsAndKeepsThem) {
  TProfileValues profile = Profile(QStringLiteral("Akten"));
  profile[pfStapel] = true;
  profile[pfBARCODEWORDS] = QStringLiteral("RE\nLS");
  Start({profile});
  auto* words = Control<QPlainTextEdit>("BarcodeWordsMemo");
  EXPECT_TRUE(words->isEnabled());
  QTest::mouseClick(Control<QCheckBox>("StapelCheckbox"), Qt::LeftButton);
  // Turning batch mode off only disables the words, their text stays for a later switch back.
  EXPECT_FALSE(words->isEnabled());
  EXPECT_EQ(words->toPlainText(), QStringLiteral("RE\nLS"));
  EXPECT_FALSE(table_.Value(pfStapel).toBool());
  // The switch stays in the row until something posts it.
  EXPECT_TRUE(table_.Modified()) << "a switch is not posted by itself";
}

struct ClearCase {
  const char* answer;
  bool cleared;
};

class ClearScannerSettings : public ProfileEditorTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearScannerSettings, OnlyYesClearsAndPosts) {
  TProfileValues profile = Profile(QStringLiteral("Akten"));
  profile[pfSettings] = QByteArray("driver block");
  Start({profile});
  // The answer is given before the click because the question box is modal.
  AnswerNextBox(QString::fromUtf8(GetParam().answer));
  QTest::mouseClick(Control<QPushButton>("ClearScannerSettingsButton"), Qt::LeftButton);
  // Only "Ja" removes the settings block, making the value null.
  EXPECT_EQ(table_.Value(pfSettings).isValid(), !GetParam().cleared);
  // Both answers leave nothing unposted: yes posts the cleared row, no changes nothing.
  EXPECT_FALSE(table_.Modified());
}

INSTANTIATE_TEST_SUITE_P(Answers, ClearScannerSettings,
                         ::testing::Values(ClearCase{"Ja", true}, ClearCase{"Nein", false}));

TEST_F(ProfileEditorTest, ChoosingAnotherRowPostsTheEditAndFollowsTheTitleOrder) {
  Start({Profile(QStringLiteral("Alpha")), Profile(QStringLiteral("Beta"))});
  auto* title = Control<QLineEdit>("VantelDBText");
  title->selectAll();
  QTest::keyClicks(title, QStringLiteral("Zulu"));
  // The grid shows the title typed into the edit before it is posted.
  EXPECT_EQ(model_->index(0, pfVantelTitel).data().toString(), QStringLiteral("Zulu")) << "the grid shows the edit";
  QTableView* grid = editor_->Grid();
  // Clicking Beta's row first posts Zulu for the first row.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model_->index(1, pfVantelTitel)).center());
  EXPECT_FALSE(table_.Modified());
  EXPECT_EQ(table_.Value(pfVantelTitel).toString(), QStringLiteral("Beta"));
  EXPECT_EQ(title->text(), QStringLiteral("Beta"));
  EXPECT_EQ(model_->index(1, pfVantelTitel).data().toString(), QStringLiteral("Zulu"));
  // Zulu now sorts after Beta, so Beta is shown in row 0 and stays current there.
  EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(ProfileEditorTest, CtrlDelClearsTheTileColourWithoutPosting) {
  TProfileValues profile = Profile(QStringLiteral("Akten"));
  profile[pfVantelColor] = 0x00FF00;
  Start({profile});
  auto* color = Control<TColorEdit>("VantelColorEdit");
  EXPECT_EQ(color->Color(), QColor(0, 255, 0));
  color->setFocus();
  QTest::keyClick(color, Qt::Key_Delete, Qt::ControlModifier);
  // Ctrl+Del makes the colour null instead of black, and the row is left unposted.
  EXPECT_FALSE(table_.Value(pfVantelColor).isValid());
  EXPECT_TRUE(table_.Modified());
}

// The editor's buttons write and read the same exchange file as the command
// line: an export holds every profile, an import merges by title through the
// table's writer, and a faulty file is refused whole with the profiles unchanged.
TEST_F(ProfileEditorTest, TheExchangeButtonsExportAndImportTheProfiles) {
  Start({Profile(QStringLiteral("Akten")), Profile(QStringLiteral("Post"))});
  auto* buttons = editor_->findChild<TProfileExchangeButtons*>();
  ASSERT_NE(buttons, nullptr);
  int writes = 0;
  // Counts the writes the import asks for, so an import writes the table once and a refused one
  // not at all.
  buttons->SetTableWriter([&] { ++writes; });
  QString chosen;
  // Both buttons get the path from this stub instead of a file dialog.
  buttons->SetFileChooser([&](bool) { return chosen; });
  const QString folder = testing::WidgetTestRoot() + QStringLiteral("/Austausch");
  ASSERT_TRUE(QDir().mkpath(folder));

  const QString exported = folder + QStringLiteral("/profile.json");
  QFile::remove(exported);
  chosen = exported;
  buttons->ExportProfiles();
  QFile file(exported);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray json = file.readAll();
  file.close();
  EXPECT_TRUE(json.contains("\"Akten\"") && json.contains("\"Post\"")) << json.toStdString();

  // The exported file with one title changed, merged: the other profile stays.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A renamed profile that matches no existing title is added by the merge, while the other
  // profiles stay.
  file.write(QByteArray(json).replace("\"Post\"", "\"Eingang\""));
  file.close();
  testing::AnswerNextBox(QStringLiteral("Ergänzen"));
  buttons->ImportProfiles();
  QStringList titles;
  for (const TProfileValues& row : table_.Rows()) titles << row.at(pfVantelTitel).toString();
  titles.sort();
  EXPECT_EQ(titles, (QStringList{"Akten", "Eingang", "Post"}));
  EXPECT_EQ(writes, 1);

  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // DPI is text where a number is expected, so the whole import is refused.
  file.write(R"({"format": "quorvane-profiles", "version": 1, "profiles": [{"VantelTitel": "X", "DPI": "viel"}]})");
  file.close();
  QString shown;
  testing::AnswerNextBox(QStringLiteral("OK"), &shown);
  buttons->ImportProfiles();
  EXPECT_TRUE(shown.contains(QStringLiteral("wird nicht übernommen, die Profile bleiben unverändert")))
      << shown.toStdString();
  // The refused file adds nothing: three profiles remain and no write was made.
  EXPECT_EQ(table_.RecordCount(), 3);
  EXPECT_EQ(writes, 1);
}

TEST_F(ProfileEditorTest, FolderBrowserFillsTheFolderWithoutPosting) {
  Start({Profile(QStringLiteral("Akten"))});
  const QString chosen = testing::WidgetTestRoot() + QStringLiteral("/Ablage");
  ASSERT_TRUE(QDir().mkpath(chosen));
  QElapsedTimer waited;
  waited.start();
  // ChooseFolder blocks in the dialog's own event loop, so this timer looks every 20 ms for the
  // modal file dialog and gives up after 5 seconds.
  std::function<void()> choose = [&] {
    auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!browser) {
      if (waited.elapsed() < 5000) QTimer::singleShot(20, choose);
      return;
    }
    // Checks the dialog's title as written.
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Pellidor Ablage Ordner"));
    browser->setDirectory(chosen);
    static_cast<QDialog*>(browser)->accept();
  };
  QTimer::singleShot(20, choose);
  editor_->ChooseFolder();
  // The chosen folder reaches both the table and the edit, but the row is left unposted.
  EXPECT_EQ(table_.Value(pfFolder).toString(), chosen);
  EXPECT_EQ(Control<QLineEdit>("DBFolderEdit")->text(), chosen);
  EXPECT_TRUE(table_.Modified());
}

TEST_F(ProfileEditorTest, WithoutProfilesOnlyTheAddButtonWorks) {
  Start({});
  // Without a row the field and row-bound buttons are disabled, but a profile can still be added.
  EXPECT_FALSE(Control<QLineEdit>("VantelDBText")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>("ClearScannerSettingsButton")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>("AddVantelButton")->isEnabled());
}

// Key presses that carry any character, as a keyboard layout delivers them.
void Type(QWidget* control, const QString& text) {
  // Qt::Key_unknown with a text stands for any key a layout maps to that character, so only the
  // text counts.
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST_F(ProfileEditorTest, CharacterTheProfileCannotStoreIsRefusedWhereItIsTyped) {
  TProfileValues stored = Profile(QStringLiteral("Akten"));
  stored[pfFolder] = QStringLiteral("/srv/Ablage");
  stored[pfAutoFileNameVar] = QStringLiteral("Brief");
  stored[pfBARCODEWORDS] = QStringLiteral("TRENN");
  stored[pfStapel] = true;
  Start({stored});
  struct Case {
    const char* control;
    TProfileField field;
  };
  for (const Case& c : {Case{"VantelDBText", pfVantelTitel}, Case{"DBFolderEdit", pfFolder},
                        Case{"AutoFileNameVarEdit", pfAutoFileNameVar}, Case{"BarcodeWordsMemo", pfBARCODEWORDS}}) {
    SCOPED_TRACE(c.control);
    auto* control = Control<QWidget>(c.control);
    control->setFocus();
    // Ctrl+End puts the caret at the very end of one-line edits and of the words memo alike.
    QTest::keyClick(control, Qt::Key_End, Qt::ControlModifier);
    QString shown;
    AnswerNextBox(QStringLiteral("OK"), &shown);
    // U+010C is refused with a message naming it, and neither the control nor the table takes it.
    Type(control, QStringLiteral("\u010C"));
    EXPECT_EQ(shown,
              QStringLiteral("Das Zeichen \u201E\u010C\u201C (U+010C) kann in einem Profil nicht gespeichert werden."));
    EXPECT_EQ(table_.Value(c.field), stored[c.field]);
    const QString text = c.field == pfBARCODEWORDS ? Control<QPlainTextEdit>(c.control)->toPlainText()
                                                   : Control<QLineEdit>(c.control)->text();
    EXPECT_EQ(text, stored[c.field].toString());
    // What the code page holds is taken as typed.
    Type(control, QStringLiteral("\u00C4\u20AC"));
    // Ä and € go in as typed, after the stored text.
    EXPECT_EQ(table_.Value(c.field).toString(), stored[c.field].toString() + QStringLiteral("\u00C4\u20AC"));
  }
}

TEST_F(ProfileEditorTest, ShowsWhatTheJobUsesAndShowingChangesNothing) {
  TProfileValues outside = Profile(QStringLiteral("A"));
  outside[pfID] = 1;
  // Row 0 holds values the controls may show differently: DPI above the box's maximum, CRLF line
  // breaks in the words and a null tolerance.
  outside[pfDPI] = 600;  // the job asks the scanner for 600
  outside[pfBARCODEWORDS] = QStringLiteral("EINS\r\nZWEI");
  TProfileValues inside = Profile(QStringLiteral("B"));
  inside[pfID] = 2;
  inside[pfDPI] = 200;
  inside[pfRBPToleranz] = 5;
  Start({outside, inside});
  auto* dpi = Control<QSpinBox>("DPISpinEdit");
  auto* tolerance = Control<QSpinBox>("RBPToleranzSpinEdit");
  EXPECT_EQ(dpi->value(), 600);
  EXPECT_EQ(tolerance->value(), 0) << "a null tolerance is 0 to the job";
  // Lets queued signals run so that any write-back from showing would happen before the check.
  QApplication::processEvents();
  EXPECT_FALSE(table_.Modified());

  model_->MakeCurrent(1);
  EXPECT_EQ(dpi->value(), 200);
  EXPECT_EQ(tolerance->value(), 5);
  // The DPI box's maximum is 400 here, yet row 0 showed 600.
  EXPECT_EQ(dpi->maximum(), 400);
  model_->MakeCurrent(0);
  QApplication::processEvents();
  // After both rows were shown, each row, including the CRLF words and null tolerance, is exactly
  // as loaded.
  EXPECT_EQ(table_.Rows(), (std::vector<TProfileValues>{outside, inside}));
}

TEST_F(ProfileEditorTest, TextRecognitionIsKeptPerProfileAndRefusesLanguagesNotInstalled) {
  Start({Profile(QStringLiteral("Alpha")), Profile(QStringLiteral("Beta"))});
  const int alpha = table_.Value(pfID).toInt();
  auto* ocr = Control<QCheckBox>("OcrCheckBox");
  auto* languages = Control<QLineEdit>("OcrLanguagesEdit");
  EXPECT_FALSE(ocr->isChecked());
  EXPECT_EQ(languages->text(), QStringLiteral("deu+eng"));

  ocr->click();
  // The switch is written to the options at once, apart from the table.
  EXPECT_TRUE(ReadProfileOptions(alpha).Ocr);
  EXPECT_FALSE(table_.Modified()) << "the option is not part of the profile file";

  // Languages without data on this machine would save every page without text.
  QString shown;
  AnswerNextBox(QStringLiteral("OK"), &shown);
  languages->selectAll();
  QTest::keyClicks(languages, QStringLiteral("deu+xyz"));
  // Return confirms the languages, and the check against the installed data runs then.
  QTest::keyClick(languages, Qt::Key_Return);
  EXPECT_TRUE(shown.contains(QStringLiteral("xyz"))) << shown.toStdString();
  EXPECT_EQ(ReadProfileOptions(alpha).OcrLanguages, QStringLiteral("deu+eng"));
  // The refused languages are not written, and the edit shows the stored string again.
  EXPECT_EQ(languages->text(), QStringLiteral("deu+eng"));

  QTableView* grid = editor_->Grid();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model_->index(1, pfVantelTitel)).center());
  // Switching rows loads the other profile's options into the controls.
  EXPECT_FALSE(ocr->isChecked()) << "Beta has its own option";
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model_->index(0, pfVantelTitel)).center());
  EXPECT_TRUE(ocr->isChecked());
}

TEST_F(ProfileEditorTest, TurningAndStraighteningAreKeptPerProfileBesideTheRecognition) {
  Start({Profile(QStringLiteral("Alpha")), Profile(QStringLiteral("Beta"))});
  const int alpha = table_.Value(pfID).toInt();
  auto* rotate = Control<QCheckBox>("AutoRotateCheckBox");
  auto* deskew = Control<QCheckBox>("DeskewCheckBox");
  EXPECT_FALSE(rotate->isChecked());
  EXPECT_FALSE(deskew->isChecked());
  // Each box writes only its own option, leaving the others as they were.
  rotate->click();
  EXPECT_TRUE(ReadProfileOptions(alpha).AutoRotate);
  EXPECT_FALSE(ReadProfileOptions(alpha).Deskew);
  deskew->click();
  EXPECT_TRUE(ReadProfileOptions(alpha).Deskew);
  EXPECT_FALSE(ReadProfileOptions(alpha).Ocr) << "each option on its own";
  EXPECT_FALSE(table_.Modified()) << "the options are not part of the profile file";

  QTableView* grid = editor_->Grid();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model_->index(1, pfVantelTitel)).center());
  EXPECT_FALSE(rotate->isChecked()) << "Beta has its own options";
  EXPECT_FALSE(deskew->isChecked());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model_->index(0, pfVantelTitel)).center());
  EXPECT_TRUE(rotate->isChecked());
  EXPECT_TRUE(deskew->isChecked());
}

TEST_F(ProfileEditorTest, UndoAndEscapePutTheRowBackUntilItIsPosted) {
  TProfileValues stored = Profile(QStringLiteral("Akten"));
  stored[pfDPI] = 200;
  Start({stored, Profile(QStringLiteral("Briefe"))});
  auto* title = Control<QLineEdit>("VantelDBText");
  auto* dpi = Control<QSpinBox>("DPISpinEdit");
  auto* undo = Control<QPushButton>("UndoButton");
  EXPECT_FALSE(undo->isEnabled()) << "nothing to take back yet";
  struct Case {
    const char* how;
    std::function<void()> undo;
  };
  for (const Case& c : {Case{"Rückgängig", [&] { QTest::mouseClick(undo, Qt::LeftButton); }},
                        Case{"Esc", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }}}) {
    SCOPED_TRACE(c.how);
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Zulu"));
    dpi->setFocus();
    // One step up moves the DPI from 200 to 210; the title change is still unposted at this point.
    QTest::keyClick(dpi, Qt::Key_Up);
    EXPECT_EQ(table_.Value(pfDPI).toInt(), 210);
    EXPECT_TRUE(undo->isEnabled());
    // Both ways restore the row and the controls to the stored values, and disable undo.
    c.undo();
    EXPECT_FALSE(table_.Modified());
    EXPECT_EQ(title->text(), QStringLiteral("Akten"));
    EXPECT_EQ(dpi->value(), 200);
    EXPECT_EQ(model_->index(0, pfVantelTitel).data().toString(), QStringLiteral("Akten"));
    EXPECT_FALSE(undo->isEnabled());
  }
  // Once posted (another row chosen), the change stays.
  title->selectAll();
  QTest::keyClicks(title, QStringLiteral("Zulu"));
  // Making another row current posts the edit, so there is nothing left to undo.
  model_->MakeCurrent(1);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(model_->index(1, pfVantelTitel).data().toString(), QStringLiteral("Zulu"));
}

TEST_F(ProfileEditorTest, TheWheelChangesABoxOnlyWhenItHasTheFocus) {
  TProfileValues stored = Profile(QStringLiteral("Akten"));
  stored[pfDPI] = 200;
  stored[pfInputSize] = 1;
  Start({stored});
  auto* dpi = Control<QSpinBox>("DPISpinEdit");
  auto* paper = Control<QComboBox>("InputSizeBox");
  const auto wheel = [](QWidget* control) {
    const QPointF at = QPointF(control->rect().center());
    // An angle delta of 120 is one notch of a usual mouse wheel, scrolling up.
    QWheelEvent event(at, control->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &event);
  };
  Control<QLineEdit>("VantelDBText")->setFocus();
  // With the focus on the title, the wheel must go past the DPI and paper boxes.
  wheel(dpi);
  wheel(paper);
  EXPECT_EQ(dpi->value(), 200);
  EXPECT_EQ(paper->currentIndex(), 1);
  EXPECT_FALSE(table_.Modified());
  testing::SaveScreenshot(*editor_, QStringLiteral("editor-wheel-left-boxes-alone"));
  dpi->setFocus();
  wheel(dpi);
  // A focused box takes one step of 10.
  EXPECT_EQ(dpi->value(), 210) << "chosen, the box takes the wheel";
}

struct DeleteCase {
  const char* answer;  // empty: Return, as a user in a hurry presses it
  bool deleted;
};

class DeleteProfileButton : public ProfileEditorTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteProfileButton, AsksAsTheDeleteKeyDoesAndDefaultsToNo) {
  Start({Profile(QStringLiteral("Akten")), Profile(QStringLiteral("Briefe"))});
  QString question;
  // Empty answer: Return picks the box's default button, which must be no.
  if (*GetParam().answer) {
    AnswerNextBox(QString::fromUtf8(GetParam().answer), &question);
  } else {
    testing::PressReturnInNextBox(&question);
  }
  auto* button = Control<QPushButton>("DeleteProfileButton");
  EXPECT_FALSE(button->toolTip().isEmpty());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(question, QStringLiteral("Möchten Sie den Vantel Button \"Akten\" wirklich löschen?"));
  // Only "Ja" deletes; the first row, Akten, is the one asked about.
  EXPECT_EQ(table_.RecordCount(), GetParam().deleted ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteProfileButton,
                         ::testing::Values(DeleteCase{"Ja", true}, DeleteCase{"Nein", false}, DeleteCase{"", false}));

// What a screen reader says for a control: its own text, a label that names it, or its tooltip.
bool IsNamed(QWidget* control, const QList<QLabel*>& labels) {
  // A tooltip, a button's own text or a label whose buddy is the control count as a name.
  if (!control->toolTip().isEmpty()) return true;
  if (const auto* button = qobject_cast<QAbstractButton*>(control); button && !button->text().isEmpty()) return true;
  return std::any_of(labels.begin(), labels.end(),
                     [control](const QLabel* label) { return label->buddy() == control; });
}

TEST_F(ProfileEditorTest, EveryControlHasALabelOrATooltip) {
  Start({Profile(QStringLiteral("Akten"))});
  const QList<QLabel*> labels = editor_->findChildren<QLabel*>();
  int controls = 0;
  for (QWidget* control : editor_->findChildren<QWidget*>()) {
    // The parts a composite control draws inside itself are its own.
    if (qobject_cast<QAbstractSpinBox*>(control->parentWidget()) || qobject_cast<QComboBox*>(control->parentWidget()))
      continue;
    // Only visible controls that take focus are counted, since hidden or unfocusable widgets and
    // labels are not stops for a screen reader.
    if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus || qobject_cast<QLabel*>(control)) continue;
    // Scroll bars and scroll areas of the frame, and Qt's own internal widgets, are left out too.
    if (control->inherits("QScrollBar") || control->inherits("QScrollArea") || control->objectName().startsWith("qt_"))
      continue;
    ++controls;
    EXPECT_TRUE(IsNamed(control, labels))
        << control->metaObject()->className() << " " << control->objectName().toStdString();
  }
  // The editor must show at least 24 named controls, so a filter that skips too much fails.
  EXPECT_GE(controls, 24);
}

TEST_F(ProfileEditorTest, AVariableGoesInWholeOrNotAtAll) {
  TProfileValues stored = Profile(QStringLiteral("Akten"));
  // 46 characters; {Min} has 5, which would make 51.
  const QString nearlyFull = QStringLiteral("Rechnung_{Datum}_{UID}_{Jahr}_{Monat}_{Tag}_xy");  // 46 of 50
  stored[pfAutoFileNameVar] = nearlyFull;
  Start({stored});
  auto* pattern = Control<QLineEdit>("AutoFileNameVarEdit");
  pattern->setFocus();
  pattern->end(false);
  QString told;
  AnswerNextBox(QStringLiteral("OK"), &told, QStringLiteral("editor-variable-does-not-fit"));
  DoubleClickVariable(QStringLiteral("{Min}"));
  // The variable does not fit, so no part of it goes in, and the message names it and the limit of
  // 50.
  EXPECT_EQ(pattern->text(), nearlyFull);
  EXPECT_EQ(table_.Value(pfAutoFileNameVar).toString(), nearlyFull);
  EXPECT_TRUE(told.contains(QStringLiteral("{Min}"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("50"))) << told.toStdString();
  // Two characters chosen make room for the five of {Sec}.
  QApplication::setActiveWindow(editor_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  pattern->setFocus();
  ASSERT_TRUE(pattern->hasFocus());
  // Selecting "xy" leaves 44 characters, and with {Sec} the pattern is 49.
  pattern->setSelection(44, 2);
  DoubleClickVariable(QStringLiteral("{Sec}"));
  EXPECT_EQ(table_.Value(pfAutoFileNameVar).toString(), nearlyFull.left(44) + QStringLiteral("{Sec}"));
}

TEST_F(ProfileEditorTest, OneLineFieldsRefuseLineBreaksAndControlCharacters) {
  TProfileValues stored = Profile(QStringLiteral("Akten"));
  stored[pfFolder] = QStringLiteral("/srv/Ablage");
  stored[pfAutoFileNameVar] = QStringLiteral("Brief");
  Start({stored});
  struct Case {
    const char* control;
    TProfileField field;
    const char* pasted;
  };
  for (const Case& c :
       {Case{"VantelDBText", pfVantelTitel, "Zeile eins\nZeile zwei"}, Case{"DBFolderEdit", pfFolder, "/tmp\n"},
        Case{"AutoFileNameVarEdit", pfAutoFileNameVar, "a\tb"}, Case{"TypStrEdit", pfTypStr, "\x1b"}}) {
    SCOPED_TRACE(c.control);
    auto* edit = Control<QLineEdit>(c.control);
    edit->setFocus();
    edit->end(false);
    // Ctrl+V pastes the clipboard's text, each case with a line break or control character.
    QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QString told;
    AnswerNextBox(QStringLiteral("OK"), &told,
                  c.field == pfVantelTitel ? QStringLiteral("editor-line-break-refused") : QString());
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(told.contains(QStringLiteral("Zeilenumbruch oder Steuerzeichen"))) << told.toStdString();
    // The whole paste is refused, not only its bad characters, so the edit and the table keep the
    // stored value.
    EXPECT_EQ(edit->text(), stored[c.field].toString());
    EXPECT_EQ(table_.Value(c.field), stored[c.field]);
  }
  // No refused paste left anything unposted.
  EXPECT_FALSE(table_.Modified());
}

TEST_F(ProfileEditorTest, TheHighlightFollowsTheShownProfileWhenARenameReordersTheList) {
  Start({Profile(QStringLiteral("Alpha")), Profile(QStringLiteral("Beta")), Profile(QStringLiteral("Gamma"))});
  auto* title = Control<QLineEdit>("VantelDBText");
  title->selectAll();
  // Clicking Beta below posts Zulu, and the grid sorts Zulu to the end.
  QTest::keyClicks(title, QStringLiteral("Zulu"));  // Alpha goes to the end once posted
  QTableView* grid = editor_->Grid();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model_->index(1, pfVantelTitel)).center());
  QApplication::processEvents();
  EXPECT_EQ(title->text(), QStringLiteral("Beta"));
  const QModelIndexList selected = grid->selectionModel()->selectedRows(pfVantelTitel);
  ASSERT_EQ(selected.size(), 1);
  // After the sort, Beta moved from row 1 to row 0, and the single selected row must follow it.
  EXPECT_EQ(selected[0].data().toString(), QStringLiteral("Beta")) << "the highlight is on another profile";
  EXPECT_EQ(grid->currentIndex().row(), selected[0].row());
  testing::SaveScreenshot(*editor_, QStringLiteral("editor-highlight-after-rename"));
}

}  // namespace
}  // namespace quorvane
