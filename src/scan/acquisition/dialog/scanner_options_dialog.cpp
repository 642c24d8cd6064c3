/*
 * Builds a scrollable form of editors for a device's options and sends every edit to the device at
 * once. Rebuild empties the form and walks the options, opening a group box at each group option
 * and asking EditorFor for one editor per other option. Each editor's signal hands its change to
 * Apply, which reports a refused value and queues a fresh Rebuild, so options that depend on the
 * change show their new state. FitWidth then widens the scroll area to the widest row.
 */
#include "scan/acquisition/dialog/scanner_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "shell/log.h"
#include "scan/acquisition/dialog/sane_text.h"

namespace quorvane {
namespace {

// Units with no entry here get an empty suffix, so the number stands alone.
QString UnitSuffix(SANE_Unit unit) {
  switch (unit) {
    case SANE_UNIT_PIXEL: return QStringLiteral(" Pixel");
    case SANE_UNIT_BIT: return QStringLiteral(" Bit");
    case SANE_UNIT_MM: return QStringLiteral(" mm");
    case SANE_UNIT_DPI: return QStringLiteral(" dpi");
    case SANE_UNIT_PERCENT: return QStringLiteral(" %");
    case SANE_UNIT_MICROSECOND: return QStringLiteral(" µs");
    default: return {};
  }
}

// Fixed words are turned into their real value by SANE_UNFIX; integer words are taken as they are.
double Unfixed(const TOptionDescriptor& option, SANE_Word word) {
  return option.Type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : word;
}

// The 'g' format drops trailing zeros, so a fixed 1.5 shows as "1.5", not "1.500000".
QString NumberText(double value) { return QString::number(value, 'g', 10); }

}  // namespace

TScannerOptionsDialog::TScannerOptionsDialog(TDeviceOptions& options, QWidget* parent)
    : QDialog(parent), options_(options) {
  setWindowTitle(QStringLiteral("Scanner Einstellungen"));
  auto* layout = new QVBoxLayout(this);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  // Long forms scroll down, never sideways: the dialog is as wide as its widest row.
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(scroll_);
  groups_ = new QWidget(scroll_);
  groupsLayout_ = new QVBoxLayout(groups_);
  scroll_->setWidget(groups_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  Rebuild();
  // At least 520 pixels wide and 600 tall; wider when the form that Rebuild just built asks for
  // more.
  resize(std::max(520, sizeHint().width()), 600);
}

void TScannerOptionsDialog::FitWidth() {
  // adjustSize comes first so that the minimum size hint counts the rows just built.
  groups_->adjustSize();
  // With horizontal scrolling off, the area needs the form's own width, plus the vertical scroll
  // bar, plus the frame on both sides.
  const int needed =
      groups_->minimumSizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width() + 2 * scroll_->frameWidth();
  scroll_->setMinimumWidth(needed);
}

void TScannerOptionsDialog::Rebuild() {
  // Deleting a group box also deletes its form, labels and editors, which are its children. The
  // stretch item has no widget, and deleting a null pointer does nothing.
  while (QLayoutItem* item = groupsLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  editorCount_ = 0;
  // Stays null until a group option comes, so options listed before any group get a default
  // "Allgemein" box.
  QFormLayout* form = nullptr;
  const auto startGroup = [&](const QString& title) {
    auto* box = new QGroupBox(title, groups_);
    form = new QFormLayout(box);
    groupsLayout_->addWidget(box);
  };
  // Starts at 1: in SANE, option 0 holds the number of options and is not shown.
  for (int i = 1; i < static_cast<int>(options_.All().size()); ++i) {
    const TOptionDescriptor& option = options_.All()[static_cast<std::size_t>(i)];
    if (option.Type == SANE_TYPE_GROUP) {
      startGroup(option.Title.isEmpty() ? QStringLiteral("Allgemein") : SaneText(option.Title));
      continue;
    }
    QWidget* editor = EditorFor(i);
    // Options without an editor get no row and are not counted in editorCount_.
    if (!editor) continue;
    if (!form) startGroup(QStringLiteral("Allgemein"));
    // Inactive or read-only options are still shown, but greyed out.
    editor->setEnabled(option.IsActive() && option.IsSettable());
    editor->setToolTip(SaneText(option.Description));
    auto* label = new QLabel(option.Title.isEmpty() ? option.Name : SaneText(option.Title));
    label->setToolTip(SaneText(option.Description));
    form->addRow(label, editor);
    ++editorCount_;
  }
  groupsLayout_->addStretch();
  FitWidth();
}

// Only TDeviceStatusError is caught here; any other exception passes to the caller. Rebuild is
// queued even after a refusal, so the editor shows the device's value again.
void TScannerOptionsDialog::Apply(const std::function<void()>& change) {
  try {
    change();
  } catch (const TDeviceStatusError& error) {
    // SANE's own words are for the log.
    WriteLogMsg(QStringLiteral("Scanner option refused: ") + QString::fromUtf8(error.what()));
    QMessageBox box(QMessageBox::Warning, windowTitle(), QStringLiteral("Der Scanner nimmt den Wert nicht an."),
                    QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
  }
  // The change may alter other options; the form follows once the editor's signal has returned.
  QMetaObject::invokeMethod(
      this, [this] { Rebuild(); }, Qt::QueuedConnection);
}

QWidget* TScannerOptionsDialog::EditorFor(int index) {
  // The lambdas below keep only the index and look the option up anew through options_ when they
  // act.
  const TOptionDescriptor option = options_.All()[static_cast<std::size_t>(index)];
  // Options that cannot be read show false, an empty text or 0.
  const bool readable = option.IsActive() && option.IsReadable();
  if (option.Type == SANE_TYPE_BUTTON) {
    auto* button = new QPushButton(SaneText(option.Title));
    connect(button, &QPushButton::clicked, this, [this, index] {
      Apply([this, index] {
        // options_ is reloaded after the press, before the queued Rebuild reads it.
        options_.Device().Press(index);
        options_.Reload();
      });
    });
    return button;
  }
  // Arrays such as gamma tables keep their values; they have no editor here.
  if (option.Type != SANE_TYPE_STRING && option.WordCount() > 1) return nullptr;

  if (option.Type == SANE_TYPE_BOOL) {
    auto* box = new QCheckBox;
    box->setChecked(readable && options_.Number(index) != 0);
    connect(box, &QCheckBox::toggled, this,
            [this, index](bool on) { Apply([this, index, on] { options_.SetNumber(index, on ? 1 : 0); }); });
    return box;
  }
  if (option.Type == SANE_TYPE_STRING) {
    const QString current = readable ? options_.Text(index) : QString();
    if (option.Constraint == SANE_CONSTRAINT_STRING_LIST) {
      auto* combo = new QComboBox;
      combo->addItems(option.StringList);
      // When the current text is not in the list, indexOf gives -1 and the combo shows no
      // selection.
      combo->setCurrentIndex(static_cast<int>(option.StringList.indexOf(current)));
      // textActivated fires only on a choice by the user, so filling the combo sends nothing back
      // to the device.
      connect(combo, &QComboBox::textActivated, this,
              [this, index](const QString& text) { Apply([this, index, text] { options_.SetText(index, text); }); });
      return combo;
    }
    auto* edit = new QLineEdit(current);
    // Fires on Return or when focus leaves the field; the text is read at that moment.
    connect(edit, &QLineEdit::editingFinished, this, [this, index, edit] {
      const QString text = edit->text();
      Apply([this, index, text] { options_.SetText(index, text); });
    });
    return edit;
  }
  const double current = readable ? options_.Number(index) : 0;
  if (option.Constraint == SANE_CONSTRAINT_WORD_LIST) {
    auto* combo = new QComboBox;
    for (SANE_Word word : option.WordList) {
      const double value = Unfixed(option, word);
      combo->addItem(NumberText(value) + UnitSuffix(option.Unit), value);
      // Only an exact match selects an entry. Otherwise the combo keeps its first entry, which Qt
      // selects when the first item is added.
      if (value == current) combo->setCurrentIndex(combo->count() - 1);
    }
    // The item data holds the already unfixed value, so SetNumber gets the value in real units.
    connect(combo, &QComboBox::activated, this, [this, index, combo](int item) {
      const double value = combo->itemData(item).toDouble();
      Apply([this, index, value] { options_.SetNumber(index, value); });
    });
    return combo;
  }
  const bool ranged = option.Constraint == SANE_CONSTRAINT_RANGE;
  if (option.Type == SANE_TYPE_FIXED) {
    auto* spin = new QDoubleSpinBox;
    // Values finer than 0.01 are rounded in the box.
    spin->setDecimals(2);
    // Without a range, the box spans about what a SANE fixed word can hold.
    spin->setRange(ranged ? SANE_UNFIX(option.RangeMin) : -32768.0, ranged ? SANE_UNFIX(option.RangeMax) : 32767.0);
    // A quant of 0 allows any value, so the default step of 1 stays.
    if (ranged && option.RangeQuant > 0) spin->setSingleStep(SANE_UNFIX(option.RangeQuant));
    spin->setSuffix(UnitSuffix(option.Unit));
    spin->setValue(current);
    connect(spin, &QDoubleSpinBox::editingFinished, this, [this, index, spin] {
      const double value = spin->value();
      Apply([this, index, value] { options_.SetNumber(index, value); });
    });
    return spin;
  }
  auto* spin = new QSpinBox;
  // Integer options without a range accept any int.
  spin->setRange(ranged ? option.RangeMin : std::numeric_limits<int>::min(),
                 ranged ? option.RangeMax : std::numeric_limits<int>::max());
  if (ranged && option.RangeQuant > 0) spin->setSingleStep(option.RangeQuant);
  spin->setSuffix(UnitSuffix(option.Unit));
  // The value is cut to an int for the integer spin box.
  spin->setValue(static_cast<int>(current));
  connect(spin, &QSpinBox::editingFinished, this, [this, index, spin] {
    const int value = spin->value();
    Apply([this, index, value] { options_.SetNumber(index, value); });
  });
  return spin;
}

}  // namespace quorvane
