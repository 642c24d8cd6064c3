#pragma once

#include <QWidget>

#include <functional>

#include <vector>

#include "profiles/profile_fields.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace quorvane {

class TColorEdit;
class TMemDataModel;
class TPaperSizeBox;
class TPatternEdit;
class TProfileExchangeButtons;

// The profile editor (PropertiePanel): the grid of all profiles on the left
// and an editor for every field of the current profile on the right. The
// editors change the current row without posting it; choosing another row in
// the grid posts it.
class TProfileEditor : public QWidget {
  Q_OBJECT

 public:
  explicit TProfileEditor(TMemDataModel& model, QWidget* parent = nullptr);

  // The button that adds a profile carries this action.
  void SetAddAction(QAction* action);

  // The scanner list; the window fills it and follows its changes.
  QComboBox* ScannerComboBox() const { return scannerComboBox_; }
  // Import and export of the profiles as a file.
  TProfileExchangeButtons* ExchangeButtons() const { return exchangeButtons_; }
  QTableView* Grid() const { return grid_; }

  // The event handlers, named after their controls.
  void ChooseFolder();
  void InsertChosenVariable();
  void BatchSwitchChanged();
  void ClearScannerSettings();
  // The grid's Delete key and "Profil löschen": deletes the current profile after a confirmation.
  void DeleteCurrentProfile();
  // "Rückgängig" and Esc: the current profile as it was before its unposted changes.
  void UndoChanges();

 protected:
  // The grid's Delete key, alone or with Ctrl.
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // "Öffne Scanner Einstellungen".
  void ScannerSettingsRequested();

 private:
  void BuildControls(QGroupBox* box);
  void BindText(QLineEdit* edit, TProfileField field);
  void BindCheck(QCheckBox* check, TProfileField field);
  struct TSpinLimits {
    const char* name;
    const char* label;
    TProfileField field;
    int checkRow;  // beside which check box
    int minimum;
    int maximum;
    int step;
    bool showStored;  // a stored value outside the limits is shown as it is
  };
  void BindSpin(QSpinBox* spin, const TSpinLimits& limits);
  // A text with a character the profile cannot store is refused: `restore`
  // puts the stored value back into the control, then the user is told which
  // character it was. False when the text can be stored.
  bool RefuseUnstorable(const QString& text, const std::function<void()>& restore);
  // Likewise for a line break or other control character in a one-line field.
  bool RefuseControlCharacter(const QString& text, const std::function<void()>& restore);
  // "Rückgängig" is offered while the current row has unposted changes.
  void ShowWhetherChanged();
  void BindCombo(QComboBox* combo, TProfileField field);
  // Shows the current row in every editor and the grid.
  void LoadCurrentRow();
  void SelectGridRow();
  // "Texterkennung (durchsuchbares PDF)" and its languages, in `row` of `form`.
  // The options kept beyond the profile file, from `row` on; returns the next free row.
  int BuildOptionControls(QWidget* box, QGridLayout* form, int row);
  void StoreProfileOptions();

  TMemDataModel& model_;
  QTableView* grid_ = nullptr;
  QComboBox* scannerComboBox_ = nullptr;
  TColorEdit* colorEdit_ = nullptr;
  QButtonGroup* farbeGroup_ = nullptr;
  QLineEdit* folderEdit_ = nullptr;
  TPatternEdit* patternEdit_ = nullptr;
  QCheckBox* stapelCheckbox_ = nullptr;
  QCheckBox* ocrCheck_ = nullptr;
  QLineEdit* ocrLanguages_ = nullptr;
  QCheckBox* autoRotateCheck_ = nullptr;
  QCheckBox* deskewCheck_ = nullptr;
  QCheckBox* pdfaCheck_ = nullptr;
  QPlainTextEdit* barcodeWords_ = nullptr;
  QListWidget* fnParamListBox_ = nullptr;
  QPushButton* addButton_ = nullptr;
  TProfileExchangeButtons* exchangeButtons_ = nullptr;
  QPushButton* undoButton_ = nullptr;
  QAction* undoAction_ = nullptr;
  // Controls that need a current row, and how each one shows it.
  std::vector<QWidget*> rowControls_;
  std::vector<std::function<void()>> loaders_;
  QString lastBrowsedFolder_;
  bool loading_ = false;
};

}  // namespace quorvane
