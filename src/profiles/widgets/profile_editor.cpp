/*
 * Builds the profile page: a grid of profile titles on the left and, in a scroll area, a form of
 * editors bound to the current row of a TMemDataModel. Each Bind helper connects a control's
 * user-edit signal to SetFieldValue, lists the control in rowControls_ and appends a loader.
 * LoadCurrentRow runs every loader under loading_, so that programmatic changes write nothing
 * back, and it enables the controls only when a row is current. The OCR, rotation, deskew and
 * PDF/A options are not table fields: they are read from and written to the options store under
 * the profile ID, at once and without a post. Typed or chosen text is rolled back with a message
 * when it holds a control character or a character outside Windows-1252.
 */
#include "profiles/widgets/profile_editor.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <limits>

#include "shell/widgets/message_boxes.h"
#include "profiles/profile_file_error.h"
#include "profiles/profile_ocr_option.h"
#include "profiles/profile_options.h"
#include "shell/message_catalogue.h"
#include "profiles/widgets/color_edit.h"
#include "profiles/widgets/memdata_model.h"
#include "profiles/widgets/profile_exchange_buttons.h"
#include "profiles/widgets/paper_size_box.h"
#include "profiles/widgets/pattern_edit.h"
#include "profiles/widgets/windows_color.h"
#include "profiles/windows1252.h"

namespace quorvane {
namespace {

// The grid shows only the title column, which stretches to fill this fixed width.
constexpr int kGridWidth = 184;

// There are twelve entries, which fill the two-column, six-row list box sized in BuildControls.
// Another entry would not fit unless that size changes.
const QStringList kFileNameVariables = {
    QStringLiteral("{BarCode}"), QStringLiteral("{Datum}"), QStringLiteral("{Host}"), QStringLiteral("{Jahr}"),
    QStringLiteral("{Min}"),     QStringLiteral("{Monat}"), QStringLiteral("{Sec}"),  QStringLiteral("{Std}"),
    QStringLiteral("{Tag}"),     QStringLiteral("{UID}"),   QStringLiteral("{User}"), QStringLiteral("{Zähler}")};

const QString kToleranceHint = QStringLiteral(
    "Wie viel Inhalt eine leere Seite haben darf, in Promille ihrer Fläche: bei 25 gilt eine Seite als leer, "
    "wenn h\u00f6chstens 2,5 % ihrer Punkte von der Papierfarbe abweichen.\n"
    "Gr\u00f6\u00dfere Werte l\u00f6schen mehr Seiten, kleinere weniger.");

// The first control character (a line break among them) in `text`, empty when there is none.
QString FirstControlCharacter(const QString& text) {
  // Other_Control covers tab, CR and LF. The two separator categories add U+2028 and U+2029, which
  // break lines without being control characters.
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      return QString(c);
  }
  return {};
}

// Spin boxes and drop-downs take the wheel only once the user has chosen them:
// turning the wheel over the form scrolls it and changes nothing.
class TWheelNeedsFocus : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true keeps the control from acting on the wheel. Because the event is also ignored,
  // Qt offers it to the parent widgets in turn, up to the scroll area.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    auto* control = qobject_cast<QWidget*>(watched);
    // A focused control handles the wheel itself, and objects that are not widgets are left alone.
    if (!control || control->hasFocus()) return false;
    // Passed on to the scroll area around the form.
    event->ignore();
    return true;
  }
};

// The form's scroll area takes the arrow keys, with any modifier; with Alt they
// belong to the window (Alt+Left goes back to the board).
class TAltKeysPassOn : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Any key pressed with Alt is passed up, not only the arrows. Returning true keeps the scroll
  // area from using the key, and the ignored event moves on to the parent widgets.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier))
      return false;
    event->ignore();
    return true;
  }
};

}  // namespace

TProfileEditor::TProfileEditor(TMemDataModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("ProfileEditor"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("ProfileGrid"));
  grid_->setFixedWidth(kGridWidth);
  // The caption is stored in the model, so every view of it shows this header.
  model_.SetColumnCaption(pfVantelTitel, QStringLiteral("Button"));
  grid_->setModel(&model_);
  // The other columns stay in the model for the editors but are hidden.
  for (int column = 0; column < kProfileFieldCount; ++column) grid_->setColumnHidden(column, column != pfVantelTitel);
  grid_->horizontalHeader()->setSectionResizeMode(pfVantelTitel, QHeaderView::Stretch);
  grid_->horizontalHeader()->setSectionsClickable(false);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->setShowGrid(false);
  grid_->setSortingEnabled(false);
  grid_->setWordWrap(false);
  grid_->setTextElideMode(Qt::ElideRight);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Delete and Ctrl+Delete on the grid are caught in eventFilter and delete the current profile.
  grid_->installEventFilter(this);
  grid_->setToolTip(QStringLiteral("Alle Profile; Entf l\u00f6scht das gew\u00e4hlte"));
  layout->addWidget(grid_);

  // The form scrolls when the window is smaller than it.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("SettingsScrollArea"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->installEventFilter(new TAltKeysPassOn(scroll));
  auto* holder = new QWidget(scroll);
  auto* box = new QGroupBox(QStringLiteral("Einstellungen"), holder);
  box->setObjectName(QStringLiteral("SettingsGroupBox"));
  auto* boxHolder = new QVBoxLayout(holder);
  boxHolder->setContentsMargins(10, 10, 10, 10);
  boxHolder->addWidget(box, 0, Qt::AlignLeft | Qt::AlignTop);
  boxHolder->addStretch();
  scroll->setWidget(holder);
  layout->addWidget(scroll, 1);
  // Must come before the loop below, which looks for the spin boxes and combo boxes this call
  // creates.
  BuildControls(box);
  auto* wheelNeedsFocus = new TWheelNeedsFocus(this);
  for (QWidget* control : box->findChildren<QWidget*>()) {
    if (!qobject_cast<QAbstractSpinBox*>(control) && !qobject_cast<QComboBox*>(control)) continue;
    // StrongFocus lets a click or Tab focus them, but not the wheel, so the filter sees them as
    // unfocused until the user picks one.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(wheelNeedsFocus);
  }

  undoAction_ = new QAction(this);
  undoAction_->setShortcut(QKeySequence(Qt::Key_Escape));
  // Scoped to this editor and its children. ShowWhetherChanged disables it while the row is
  // unchanged, so Esc then reaches other handlers.
  undoAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(undoAction_, &QAction::triggered, this, &TProfileEditor::UndoChanges);
  addAction(undoAction_);
  connect(&model_, &TMemDataModel::FieldChanged, this, &TProfileEditor::ShowWhetherChanged);

  // Every Refresh emits CurrentChanged, so posts, cancels, deletes and row switches all reload the
  // form.
  connect(&model_, &TMemDataModel::CurrentChanged, this, &TProfileEditor::LoadCurrentRow);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    // loading_ is set while SelectGridRow moves the selection itself, so that move does not call
    // MakeCurrent again.
    if (loading_ || !current.isValid()) return;
    model_.MakeCurrent(current.row());
    // A click selects the row under the mouse after this, and the post may
    // have moved another profile there: the highlight goes back to the one shown.
    QTimer::singleShot(0, this, [this] {
      loading_ = true;
      SelectGridRow();
      loading_ = false;
    });
  });
  // A reset gives the view a new selection model only when the model
  // changes; the one connected above stays.
  LoadCurrentRow();
}

void TProfileEditor::BuildControls(QGroupBox* box) {
  // Laid out by Qt's layouts in the order of the design, so that every text
  // keeps the room its font needs at any font size and scale.
  auto* columns = new QHBoxLayout(box);
  columns->setContentsMargins(15, 15, 15, 15);
  columns->setSpacing(24);
  auto* form = new QGridLayout();
  form->setHorizontalSpacing(8);
  form->setVerticalSpacing(5);
  form->setColumnStretch(0, 1);
  // The form takes three parts of the width, and the right column, added at the end, takes two.
  columns->addLayout(form, 3);
  int row = 0;
  // Spans all three grid columns and advances row. The check-box rows use only column 0, leaving
  // columns 1 and 2 for addRowEditor.
  const auto addWide = [&](QWidget* widget) { form->addWidget(widget, row++, 0, 1, 3); };

  scannerComboBox_ = new QComboBox(box);
  scannerComboBox_->setObjectName(QStringLiteral("ScannerComboBox"));
  scannerComboBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  scannerComboBox_->setMinimumContentsLength(20);
  scannerComboBox_->setToolTip(QStringLiteral("Der Scanner, mit dem die Profile scannen"));
  addWide(scannerComboBox_);

  auto* title = new QLineEdit(box);
  title->setObjectName(QStringLiteral("VantelDBText"));
  title->setToolTip(QStringLiteral("Titel der Kachel"));
  title->setPlaceholderText(QStringLiteral("Titel der Kachel"));
  BindText(title, pfVantelTitel);
  addWide(title);

  auto* colorLabel = new QLabel(QStringLiteral("&Kachel Farbe"), box);
  form->addWidget(colorLabel, row, 0);
  colorEdit_ = new TColorEdit(box);
  colorEdit_->setObjectName(QStringLiteral("VantelColorEdit"));
  colorEdit_->setToolTip(QStringLiteral("Farbe der Kachel w\u00e4hlen (Strg+Entf: keine)"));
  colorLabel->setBuddy(colorEdit_);
  connect(colorEdit_, &TColorEdit::ColorChosen, this,
          [this](const QColor& color) { model_.SetFieldValue(pfVantelColor, ToWindowsColor(color)); });
  connect(colorEdit_, &TColorEdit::ColorCleared, this, [this] { model_.SetFieldValue(pfVantelColor, QVariant()); });
  rowControls_.push_back(colorEdit_);
  loaders_.push_back([this] {
    const QVariant color = model_.FieldValue(pfVantelColor);
    colorEdit_->SetColor(color.isValid() ? FromWindowsColor(color.toInt()) : QColor());
  });
  form->addWidget(colorEdit_, row++, 1, 1, 2);

  auto* farbeBox = new QGroupBox(QStringLiteral("Scan Color"), box);
  auto* farbeLayout = new QHBoxLayout(farbeBox);
  farbeGroup_ = new QButtonGroup(farbeBox);
  const QStringList colorModes = {QStringLiteral("Schwarz&weiß"), QStringLiteral("&Farbe"), QStringLiteral("&Grau")};
  // Button IDs 1 to 3 are the values stored in pfFarbe, in the order of colorModes.
  for (int mode = 1; mode <= 3; ++mode) {
    auto* radio = new QRadioButton(colorModes[mode - 1], farbeBox);
    farbeGroup_->addButton(radio, mode);
    farbeLayout->addWidget(radio);
  }
  // idClicked comes only from a user click, never from the loader's setChecked.
  connect(farbeGroup_, &QButtonGroup::idClicked, this, [this](int id) { model_.SetFieldValue(pfFarbe, id); });
  rowControls_.push_back(farbeBox);
  loaders_.push_back([this] {
    const int mode = model_.FieldValue(pfFarbe).toInt();
    // An exclusive group cannot show no choice, so exclusivity is lifted while checking. A value
    // outside 1 to 3, such as null read as 0, leaves all three unchecked.
    farbeGroup_->setExclusive(false);
    for (QAbstractButton* radio : farbeGroup_->buttons()) radio->setChecked(farbeGroup_->id(radio) == mode);
    farbeGroup_->setExclusive(true);
  });
  addWide(farbeBox);

  auto* folderLabel = new QLabel(QStringLiteral("Ablage Verzeichnis"), box);
  addWide(folderLabel);
  folderEdit_ = new QLineEdit(box);
  folderEdit_->setObjectName(QStringLiteral("DBFolderEdit"));
  folderEdit_->setToolTip(QStringLiteral("Der Ordner, in den die Dokumente gespeichert werden"));
  folderLabel->setBuddy(folderEdit_);
  QAction* browse = folderEdit_->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browse->setObjectName(QStringLiteral("DBFolderEditButton"));
  browse->setToolTip(QStringLiteral("Ordner w\u00e4hlen\u2026"));
  connect(browse, &QAction::triggered, this, &TProfileEditor::ChooseFolder);
  BindText(folderEdit_, pfFolder);
  addWide(folderEdit_);

  auto* nameLabel = new QLabel(QStringLiteral("Dateiname"), box);
  addWide(nameLabel);
  auto* nameRow = new QHBoxLayout();
  auto* typStr = new QLineEdit(box);
  typStr->setObjectName(QStringLiteral("TypStrEdit"));
  typStr->setToolTip(QStringLiteral("Vorsilbe, die vor jeden Dateinamen dieses Profils gesetzt wird"));
  BindText(typStr, pfTypStr);
  // Sized for five M's plus a margin; the pattern edit takes the rest of the row.
  typStr->setFixedWidth(typStr->fontMetrics().horizontalAdvance(QStringLiteral("MMMMM")) + 12);
  nameRow->addWidget(typStr);
  auto* dash = new QLabel(QStringLiteral("-"), box);
  QFont bold = dash->font();
  bold.setBold(true);
  dash->setFont(bold);
  nameRow->addWidget(dash);
  patternEdit_ = new TPatternEdit(box);
  patternEdit_->setObjectName(QStringLiteral("AutoFileNameVarEdit"));
  patternEdit_->setToolTip(
      QStringLiteral("Muster des Dateinamens; ein Doppelklick in der Liste der Variablen f\u00fcgt eine ein"));
  nameLabel->setBuddy(patternEdit_);
  BindText(patternEdit_, pfAutoFileNameVar);
  nameRow->addWidget(patternEdit_, 1);
  form->addLayout(nameRow, row++, 0, 1, 3);

  // A check box on the left, and on some rows a labelled editor on the right.
  const auto addRowEditor = [&](int checkRow, const QString& label, QWidget* editor) {
    auto* named = new QLabel(label, box);
    named->setBuddy(editor);
    form->addWidget(named, checkRow, 1, Qt::AlignRight);
    form->addWidget(editor, checkRow, 2);
  };
  struct TCheckRow {
    const char* name;
    const char* text;
    TProfileField field;
  };
  // Order matters: each spin or size editor sits beside the check box at index checkRow, for
  // example Toleranz at 5, beside the blank-page check box.
  const TCheckRow checks[] = {
      {"Delete1StPageCheckBox", "Lösche &Barcode Seite", pfDelete1StPage},
      {"DuplexCheckBox", "D&uplex", pfDuplex},
      {"ShowPrefixCheckBox", "Zeige &Prefix", pfShowPrefix},
      {"ScanBarCodeCheckBox", "Scan Barcode als &Dateiname", pfScanBarCode},
      {"StapelCheckbox", "Barcode &Stapel Bearbeitung", pfStapel},
      {"BlankPagesCheckBox", "L&ösche Leerseiten", pfRemoveBlankPage},
      {"SaveAsTifCheckBox", "Speicher als &Tiff", pfSaveAsTif},
      {"ShowFilenameCheckBox", "Zeige Date&iname", pfShowFilename},
  };
  const int firstCheckRow = row;
  for (const TCheckRow& check : checks) {
    auto* checkBox = new QCheckBox(QString::fromUtf8(check.text), box);
    checkBox->setObjectName(QString::fromLatin1(check.name));
    BindCheck(checkBox, check.field);
    // The BatchSwitchChanged connection below relies on pfStapel being among the checks.
    if (check.field == pfStapel) stapelCheckbox_ = checkBox;
    form->addWidget(checkBox, row++, 0);
  }
  connect(stapelCheckbox_, &QCheckBox::toggled, this, &TProfileEditor::BatchSwitchChanged);
  // Four option rows follow the eight check rows, and the returned row is the next free one.
  row = BuildOptionControls(box, form, row);

  constexpr int kNoLimit = std::numeric_limits<int>::max();
  // The thumbnail size is used within its limits; the other values as stored.
  const TSpinLimits spins[] = {
      {"DPISpinEdit", "DPI", pfDPI, 0, 70, 400, 10, true},
      {"PreviewSizeSpinEdit", "Thumb", pfPreviewSize, 1, 60, 600, 20, false},
      {"FileCount", "Zähler", pfFileCount, 2, -kNoLimit - 1, kNoLimit, 1, true},
      {"RBPToleranzSpinEdit", "Toleranz", pfRBPToleranz, 5, 1, 100, 1, true},
  };
  for (const TSpinLimits& spinRow : spins) {
    auto* spin = new QSpinBox(box);
    spin->setObjectName(QString::fromLatin1(spinRow.name));
    spin->setRange(spinRow.minimum, spinRow.maximum);
    spin->setSingleStep(spinRow.step);
    BindSpin(spin, spinRow);
    if (spinRow.field == pfRBPToleranz) spin->setToolTip(kToleranceHint);
    addRowEditor(firstCheckRow + spinRow.checkRow, QString::fromUtf8(spinRow.label), spin);
  }
  auto* inputSize = new TPaperSizeBox({QStringLiteral("Auto"), QStringLiteral("A4"), QStringLiteral("Scanner")}, box);
  inputSize->setObjectName(QStringLiteral("InputSizeBox"));
  BindCombo(inputSize, pfInputSize);
  // Rows 6 and 7 put the size boxes beside the Tiff and file-name check boxes.
  addRowEditor(firstCheckRow + 6, QStringLiteral("Papiergröße"), inputSize);
  auto* outputSize = new TPaperSizeBox({QStringLiteral("Auto"), QStringLiteral("A4")}, box);
  outputSize->setObjectName(QStringLiteral("OutputSizeBox"));
  BindCombo(outputSize, pfOutputSize);
  addRowEditor(firstCheckRow + 7, QStringLiteral("Seitengröße"), outputSize);

  form->setRowMinimumHeight(row++, 12);
  auto* scannerRow = new QHBoxLayout();
  auto* captureButton = new QPushButton(QStringLiteral("Öffne S&canner Einstellungen"), box);
  captureButton->setToolTip(QStringLiteral("Die Einstellungen des Scanners f\u00fcr dieses Profil w\u00e4hlen"));
  captureButton->setObjectName(QStringLiteral("CaptureScannerSettingsButton"));
  connect(captureButton, &QPushButton::clicked, this, &TProfileEditor::ScannerSettingsRequested);
  rowControls_.push_back(captureButton);
  scannerRow->addWidget(captureButton, 1);
  auto* clearButton = new QPushButton(box);
  clearButton->setObjectName(QStringLiteral("ClearScannerSettingsButton"));
  clearButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete"), style()->standardIcon(QStyle::SP_TrashIcon)));
  clearButton->setToolTip(QStringLiteral("Scanner Einstellungen löschen"));
  connect(clearButton, &QPushButton::clicked, this, &TProfileEditor::ClearScannerSettings);
  rowControls_.push_back(clearButton);
  scannerRow->addWidget(clearButton);
  form->addLayout(scannerRow, row++, 0, 1, 3);
  // Gets its text and action from SetAddAction. It is not in rowControls_, so it stays usable when
  // no row is current.
  addButton_ = new QPushButton(box);
  addButton_->setObjectName(QStringLiteral("AddVantelButton"));
  addButton_->setToolTip(QStringLiteral("Ein neues Profil mit den Einstellungen des gew\u00e4hlten anlegen"));
  form->addWidget(addButton_, row++, 0, 1, 2);
  exchangeButtons_ = new TProfileExchangeButtons(model_, box);
  form->addWidget(exchangeButtons_, row++, 0, 1, 3);
  auto* profileRow = new QHBoxLayout();
  // Not in rowControls_: its enabled state follows Modified through ShowWhetherChanged.
  undoButton_ = new QPushButton(QStringLiteral("&R\u00fcckg\u00e4ngig"), box);
  undoButton_->setObjectName(QStringLiteral("UndoButton"));
  undoButton_->setToolTip(
      QStringLiteral("Die noch nicht \u00fcbernommenen \u00c4nderungen dieses Profils verwerfen (Esc)"));
  connect(undoButton_, &QPushButton::clicked, this, &TProfileEditor::UndoChanges);
  profileRow->addWidget(undoButton_);
  auto* deleteButton =
      new QPushButton(QIcon::fromTheme(QStringLiteral("edit-delete"), style()->standardIcon(QStyle::SP_TrashIcon)),
                      QStringLiteral("Profil &l\u00f6schen"), box);
  deleteButton->setObjectName(QStringLiteral("DeleteProfileButton"));
  deleteButton->setToolTip(QStringLiteral("Das gew\u00e4hlte Profil l\u00f6schen (Entf in der Liste)"));
  connect(deleteButton, &QPushButton::clicked, this, &TProfileEditor::DeleteCurrentProfile);
  rowControls_.push_back(deleteButton);
  profileRow->addWidget(deleteButton);
  profileRow->addStretch(1);
  form->addLayout(profileRow, row++, 0, 1, 3);
  form->setRowStretch(row, 1);

  auto* right = new QVBoxLayout();
  right->setSpacing(5);
  columns->addLayout(right, 2);
  auto* wordsBox = new QGroupBox(QStringLiteral("Nur Barcodes mit.."), box);
  auto* wordsLayout = new QVBoxLayout(wordsBox);
  barcodeWords_ = new QPlainTextEdit(wordsBox);
  barcodeWords_->setObjectName(QStringLiteral("BarcodeWordsMemo"));
  barcodeWords_->setToolTip(QStringLiteral("Nur Barcodes mit einem dieser W\u00f6rter z\u00e4hlen; ein Wort je Zeile"));
  wordsLayout->addWidget(barcodeWords_);
  connect(barcodeWords_, &QPlainTextEdit::textChanged, this, [this] {
    if (loading_) return;
    const QString text = barcodeWords_->toPlainText();
    // Only the Windows-1252 check applies here, because line breaks separate the words.
    if (!RefuseUnstorable(text, [this, text] {
          const int cursor = barcodeWords_->textCursor().position();
          const QString stored = model_.FieldValue(pfBARCODEWORDS).toString();
          // setPlainText fires textChanged again, and loading_ makes this handler ignore it.
          loading_ = true;
          barcodeWords_->setPlainText(stored);
          loading_ = false;
          QTextCursor restored = barcodeWords_->textCursor();
          // The caret moves back by what the refused text added. With 12 characters typed, 10
          // stored and the caret at 8, it goes to 6, clamped to the stored text.
          restored.setPosition(std::clamp<int>(cursor - static_cast<int>(text.size() - stored.size()), 0,
                                               static_cast<int>(stored.size())));
          barcodeWords_->setTextCursor(restored);
        })) {
      model_.SetFieldValue(pfBARCODEWORDS, text);
    }
  });
  rowControls_.push_back(wordsBox);
  loaders_.push_back([this] { barcodeWords_->setPlainText(model_.FieldValue(pfBARCODEWORDS).toString()); });
  wordsBox->setMinimumHeight(191);
  right->addWidget(wordsBox);
  right->addSpacing(12);

  auto* variablesLabel = new QLabel(QStringLiteral("Dateinamen Variablen"), box);
  right->addWidget(variablesLabel);
  fnParamListBox_ = new QListWidget(box);
  fnParamListBox_->setObjectName(QStringLiteral("FnParamListBox"));
  fnParamListBox_->setToolTip(
      QStringLiteral("Ein Doppelklick f\u00fcgt die Variable in das Muster des Dateinamens ein"));
  variablesLabel->setBuddy(fnParamListBox_);
  fnParamListBox_->setFlow(QListView::TopToBottom);
  fnParamListBox_->setWrapping(true);
  fnParamListBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fnParamListBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont underlined = fnParamListBox_->font();
  underlined.setUnderline(true);
  fnParamListBox_->setFont(underlined);
  fnParamListBox_->addItems(kFileNameVariables);
  // Two columns of six rows, each cell as big as the widest variable needs.
  const QFontMetrics metrics(underlined);
  int widest = 0;
  for (const QString& variable : kFileNameVariables) widest = std::max(widest, metrics.horizontalAdvance(variable));
  const QSize cell(widest + 12, metrics.height() + 2);
  fnParamListBox_->setGridSize(cell);
  // With 80 by 18 pixel cells and a 1-pixel frame, frame is 6 and the box is 166 by 114, just room
  // for the twelve variables.
  const int frame = 2 * fnParamListBox_->frameWidth() + 4;
  fnParamListBox_->setFixedSize(2 * cell.width() + frame, 6 * cell.height() + frame);
  connect(fnParamListBox_, &QListWidget::itemDoubleClicked, this, &TProfileEditor::InsertChosenVariable);
  rowControls_.push_back(fnParamListBox_);
  right->addWidget(fnParamListBox_);
  right->addStretch(1);
}

void TProfileEditor::BindText(QLineEdit* edit, TProfileField field) {
  // The field's stored size caps the length, which InsertVariable then respects too.
  edit->setMaxLength(kProfileFields[field].size);
  // textEdited comes only from the user, so the loaders' setText calls write nothing back and need
  // no loading_ check.
  connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString& text) {
    const auto restore = [this, edit, field, text] {
      const int cursor = edit->cursorPosition();
      const QString stored = model_.FieldValue(field).toString();
      edit->setText(stored);
      // setText puts the caret at the end, so the position is read first, then moved back by the
      // characters the refused text added.
      edit->setCursorPosition(cursor - static_cast<int>(text.size() - stored.size()));
    };
    // A line break pasted into a title, folder or pattern would be stored and split the tile's text or the path.
    const bool refused = RefuseControlCharacter(text, restore) || RefuseUnstorable(text, restore);
    // The control-character check short-circuits the other, so only one message appears and only
    // accepted text reaches the model.
    if (!refused) model_.SetFieldValue(field, text);
  });
  rowControls_.push_back(edit);
  loaders_.push_back([this, edit, field] { edit->setText(model_.FieldValue(field).toString()); });
}

void TProfileEditor::BindCheck(QCheckBox* check, TProfileField field) {
  // clicked, unlike toggled, is not emitted by setChecked, so loading a row writes nothing.
  connect(check, &QCheckBox::clicked, this, [this, field](bool checked) { model_.SetFieldValue(field, checked); });
  rowControls_.push_back(check);
  loaders_.push_back([this, check, field] { check->setChecked(model_.FieldValue(field).toBool()); });
}

void TProfileEditor::BindSpin(QSpinBox* spin, const TSpinLimits& limits) {
  const TProfileField field = limits.field;
  connect(spin, &QSpinBox::valueChanged, this, [this, field](int value) {
    // valueChanged also fires on setValue and on the loader's range changes, hence the loading_
    // check.
    if (!loading_) model_.SetFieldValue(field, value);
  });
  rowControls_.push_back(spin);
  loaders_.push_back([this, spin, limits] {
    // Null reads as 0, as the job reads it; a value the job takes as stored
    // widens the limits rather than being shown as the nearest one.
    const int value = model_.FieldValue(limits.field).toInt();
    if (limits.showStored) {
      // Computed from the fixed limits each time, so a range widened for one profile narrows again
      // for the next; a stored DPI of 600 gives 70 to 600. Thumb is not widened: a stored 1000
      // shows as 600, and nothing is written while loading.
      spin->setRange(std::min(limits.minimum, value), std::max(limits.maximum, value));
    }
    spin->setValue(value);
  });
}

bool TProfileEditor::RefuseUnstorable(const QString& text, const std::function<void()>& restore) {
  const QString character = FirstCharacterOutsideWindows1252(text);
  if (character.isEmpty()) return false;
  // Restored before the message, so the field already shows the stored text behind it.
  restore();
  ShowMessageBox(this, NotStorableCharacterMessage(character));
  return true;
}

bool TProfileEditor::RefuseControlCharacter(const QString& text, const std::function<void()>& restore) {
  const QString character = FirstControlCharacter(text);
  if (character.isEmpty()) return false;
  restore();
  // The code point is shown as four upper-case hex digits, for example a line feed as U+000A.
  ShowMessageBox(this, QStringLiteral("Ein Zeilenumbruch oder Steuerzeichen (U+%1) kann hier nicht stehen: "
                                      "das Feld nimmt nur eine Zeile Text.")
                           .arg(QString::number(character.front().unicode(), 16).toUpper().rightJustified(4, u'0')));
  return true;
}

void TProfileEditor::BindCombo(QComboBox* combo, TProfileField field) {
  // activated comes only from the user, never from setCurrentIndex.
  connect(combo, &QComboBox::activated, this, [this, field](int index) { model_.SetFieldValue(field, index); });
  rowControls_.push_back(combo);
  loaders_.push_back([this, combo, field] {
    const int index = model_.FieldValue(field).toInt();
    // A value outside the items shows the first one: a stored 2 in the two-item output box shows
    // index 0.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
  });
}

bool TProfileEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a bare Delete or Ctrl+Delete counts; other keys and events go on to the base handling.
    if (key->key() == Qt::Key_Delete &&
        (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ControlModifier)) {
      DeleteCurrentProfile();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TProfileEditor::SetAddAction(QAction* action) {
  addButton_->setText(action->text());
  // Each call adds a connection, so the button triggers every action it has been given.
  connect(addButton_, &QPushButton::clicked, action, &QAction::trigger);
}

int TProfileEditor::BuildOptionControls(QWidget* box, QGridLayout* form, int row) {
  ocrCheck_ = new QCheckBox(QStringLiteral("Te&xterkennung (durchsuchbares PDF)"), box);
  ocrCheck_->setObjectName(QStringLiteral("OcrCheckBox"));
  ocrLanguages_ = new QLineEdit(box);
  ocrLanguages_->setObjectName(QStringLiteral("OcrLanguagesEdit"));
  ocrLanguages_->setToolTip(QStringLiteral("Sprachen der Texterkennung, z. B. deu+eng"));
  form->addWidget(ocrCheck_, row, 0);
  auto* languagesLabel = new QLabel(QStringLiteral("Sprachen"), box);
  languagesLabel->setBuddy(ocrLanguages_);
  form->addWidget(languagesLabel, row, 1);
  form->addWidget(ocrLanguages_, row, 2);
  autoRotateCheck_ = new QCheckBox(QStringLiteral("Seiten automatisch dre&hen"), box);
  autoRotateCheck_->setObjectName(QStringLiteral("AutoRotateCheckBox"));
  autoRotateCheck_->setToolTip(QStringLiteral("Seiten, die auf dem Kopf oder quer eingezogen wurden, aufrecht drehen"));
  deskewCheck_ = new QCheckBox(QStringLiteral("Seiten gerade &ausrichten"), box);
  deskewCheck_->setObjectName(QStringLiteral("DeskewCheckBox"));
  deskewCheck_->setToolTip(QStringLiteral("Schief eingezogene Seiten (bis 5\u00b0) gerade ausrichten"));
  pdfaCheck_ = new QCheckBox(QStringLiteral("PDF/A f\u00fcr die Archi&vierung"), box);
  pdfaCheck_->setObjectName(QStringLiteral("PdfACheckBox"));
  pdfaCheck_->setToolTip(
      QStringLiteral("PDF-Dokumente als PDF/A-2b speichern, wie Archive und Dokumentenverwaltungen sie verlangen"));
  form->addWidget(autoRotateCheck_, row + 1, 0);
  form->addWidget(deskewCheck_, row + 2, 0);
  form->addWidget(pdfaCheck_, row + 3, 0);
  for (QWidget* control :
       {static_cast<QWidget*>(ocrCheck_), static_cast<QWidget*>(ocrLanguages_), static_cast<QWidget*>(autoRotateCheck_),
        static_cast<QWidget*>(deskewCheck_), static_cast<QWidget*>(pdfaCheck_)})
    rowControls_.push_back(control);
  // Kept per profile beside the profile file, not in it.
  loaders_.push_back([this] {
    // Read from the options store under the current row's ID, not from the table.
    const TProfileOptions options = ReadProfileOptions(model_.FieldValue(pfID).toInt());
    ocrCheck_->setChecked(options.Ocr);
    ocrLanguages_->setText(options.OcrLanguages);
    autoRotateCheck_->setChecked(options.AutoRotate);
    deskewCheck_->setChecked(options.Deskew);
    pdfaCheck_->setChecked(options.PdfA);
  });
  for (QCheckBox* check : {ocrCheck_, autoRotateCheck_, deskewCheck_, pdfaCheck_}) {
    // toggled also fires on setChecked during loading, hence the loading_ check. Each real toggle
    // writes the options at once, without a post.
    connect(check, &QCheckBox::toggled, this, [this] {
      if (!loading_) StoreProfileOptions();
    });
  }
  // The languages are stored when editing finishes, not on every keystroke.
  connect(ocrLanguages_, &QLineEdit::editingFinished, this, [this] {
    if (!loading_) StoreProfileOptions();
  });
  return row + 4;
}

void TProfileEditor::StoreProfileOptions() {
  // Without a current row there is no ID to store the options under.
  if (model_.CurrentRow() < 0) return;
  const int profileId = model_.FieldValue(pfID).toInt();
  // Starting from the stored options keeps any member these boxes do not set, and the copy in
  // stored is what the boxes fall back to on failure.
  TProfileOptions options = ReadProfileOptions(profileId);
  const TProfileOptions stored = options;
  options.AutoRotate = autoRotateCheck_->isChecked();
  options.Deskew = deskewCheck_->isChecked();
  options.PdfA = pdfaCheck_->isChecked();
  options.Ocr = ocrCheck_->isChecked();
  options.OcrLanguages = ocrLanguages_->text().trimmed();
  // Empty languages are stored as kDefaultOcrLanguages, which the next load then shows.
  if (options.OcrLanguages.isEmpty()) options.OcrLanguages = kDefaultOcrLanguages;
  // Switched on with languages this machine cannot read, every scan would save without text.
  QString problem = options.Ocr ? CheckOcrLanguages(options.OcrLanguages) : QString();
  if (problem.isEmpty()) {
    try {
      WriteProfileOptions(profileId, options);
      return;
    } catch (const TProfileWriteError& error) {
      // A write failure takes the same path as rejected languages: the boxes are reset and the
      // message is shown.
      problem = QString::fromUtf8(error.what());
    }
  }
  // The boxes show what is stored.
  loading_ = true;
  ocrCheck_->setChecked(stored.Ocr);
  ocrLanguages_->setText(stored.OcrLanguages);
  autoRotateCheck_->setChecked(stored.AutoRotate);
  deskewCheck_->setChecked(stored.Deskew);
  pdfaCheck_->setChecked(stored.PdfA);
  loading_ = false;
  ShowMessageBox(this, problem);
}

void TProfileEditor::LoadCurrentRow() {
  loading_ = true;
  const bool hasRow = model_.CurrentRow() >= 0;
  // When no row is current the controls are disabled rather than cleared, and the loaders still
  // run.
  for (QWidget* control : rowControls_) control->setEnabled(hasRow);
  for (const auto& load : loaders_) load();
  // The remembered caret belonged to the previous pattern. InsertChosenVariable sets its own caret
  // after its post.
  patternEdit_->ForgetPosition();
  // Runs under loading_, so the grid handler does not call MakeCurrent.
  SelectGridRow();
  loading_ = false;
  // Runs after the loaders because it reads the Stapel box they just set. barcodeWords_ stays
  // disabled along with wordsBox when no row is current.
  BatchSwitchChanged();
  ShowWhetherChanged();
}

void TProfileEditor::ShowWhetherChanged() {
  const bool changed = model_.Table().Modified();
  undoButton_->setEnabled(changed);
  // Without changes, Esc goes back to the board.
  undoAction_->setEnabled(changed);
}

void TProfileEditor::UndoChanges() {
  // With nothing to cancel, returning early avoids a Refresh that would reset the grid and reload
  // the form.
  if (!model_.Table().Modified()) return;
  model_.Cancel();
}

void TProfileEditor::SelectGridRow() {
  const int row = model_.CurrentRow();
  if (row < 0) {
    grid_->selectionModel()->clear();
    return;
  }
  // Setting the current index emits currentRowChanged, which the constructor's handler ignores
  // because both callers set loading_.
  grid_->setCurrentIndex(model_.index(row, pfVantelTitel));
  // Keeps the row visible after a post has moved it in title order.
  grid_->scrollTo(grid_->currentIndex());
}

void TProfileEditor::ChooseFolder() {
  const QString typed = folderEdit_->text();
  // Starts in the typed folder if it exists, and otherwise in the last folder chosen in this
  // dialog.
  const QString start = !typed.isEmpty() && QDir(typed).exists() ? typed : lastBrowsedFolder_;
  const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Pellidor Ablage Ordner"), start,
                                                           QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return;
  // Remembered before the checks, so even a refused folder is where the next browse starts.
  lastBrowsedFolder_ = chosen;
  // Nothing has been changed yet, so there is nothing to restore.
  if (RefuseControlCharacter(chosen, [] {}) || RefuseUnstorable(chosen, [] {})) return;
  model_.SetFieldValue(pfFolder, chosen);
  // Shown as the model holds it. setText does not emit textEdited, so BindText's handler does not
  // run.
  folderEdit_->setText(model_.FieldValue(pfFolder).toString());
}

void TProfileEditor::InsertChosenVariable() {
  QListWidgetItem* item = fnParamListBox_->currentItem();
  // Also refused without a current row, when the pattern box is disabled anyway.
  if (!item || model_.CurrentRow() < 0) return;
  {
    // Blocks the box's signals while inserting, so the BindText handler does not react; the text
    // is stored explicitly below.
    const QSignalBlocker holdBack(patternEdit_);
    // InsertVariable changes nothing when it returns false, so only the message follows.
    if (!patternEdit_->InsertVariable(item->text())) {
      // Cut off, it would be no variable at all.
      ShowMessageBox(this, QStringLiteral("Die Variable %1 passt nicht mehr in das Muster: es darf h\u00f6chstens "
                                          "%2 Zeichen lang sein.")
                               .arg(item->text())
                               .arg(patternEdit_->maxLength()));
      return;
    }
  }
  const int caret = patternEdit_->cursorPosition();
  // The post below commits every pending change of the row, not only the pattern.
  model_.SetFieldValue(pfAutoFileNameVar, patternEdit_->text());
  // Posting reloads the row, which puts the caret at the end; the next
  // variable belongs after this one.
  model_.Post();
  // The next key the user types belongs to the pattern, after the variable.
  patternEdit_->setFocus(Qt::OtherFocusReason);
  patternEdit_->RestoreCaret(caret);
}

// The words box is editable only while the Stapel check box is checked. This also runs on that
// box's toggled signal.
void TProfileEditor::BatchSwitchChanged() { barcodeWords_->setEnabled(stapelCheckbox_->isChecked()); }

void TProfileEditor::ClearScannerSettings() {
  if (model_.CurrentRow() < 0) return;
  // Confirmed first; the null settings are then posted at once, together with any other pending
  // change of the row.
  if (!AskBeforeDeleting(this, GetMsgStr(3))) return;
  model_.SetFieldValue(pfSettings, QVariant());
  model_.Post();
}

void TProfileEditor::DeleteCurrentProfile() {
  if (model_.CurrentRow() < 0) return;
  // The title shown is the current value, including an unposted edit.
  if (!AskBeforeDeleting(this, QStringLiteral("Möchten Sie den Vantel Button \"%1\" wirklich löschen?")
                                   .arg(model_.FieldValue(pfVantelTitel).toString()))) {
    return;
  }
  // The delete goes to the table itself, so Refresh is what updates the grid and, through
  // CurrentChanged, the form.
  model_.Table().Delete();
  model_.Refresh();
}

}  // namespace quorvane
