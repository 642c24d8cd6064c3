#include "scan/widgets/file_name_dlg.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

#include <utility>

#include "scan/document_saver.h"
#include "scan/pages/page_list.h"
#include "scan/widgets/page_review_dlg.h"
#include "shell/widgets/message_boxes.h"

namespace quorvane {
namespace {

QFont PixelFont(const QFont& base, int pixels) {
  QFont font = base;
  font.setPixelSize(pixels);
  return font;
}

constexpr int kTargetLineHeight = 20;

}  // namespace

TFileNameDlg::TFileNameDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FileNameDlg"));
  setWindowTitle(QStringLiteral("Dokument speichern"));
  // The design's 453 x 135, and one line below the name for the file that will be written.
  setFixedSize(453, 135 + kTargetLineHeight);
  setFont(PixelFont(font(), 11));

  auto* label = new QLabel(QStringLiteral("Dateiname"), this);
  label->move(16, 8);

  knrTextEdit_ = new QLineEdit(this);
  knrTextEdit_->setObjectName(QStringLiteral("KnrTextEdit"));
  knrTextEdit_->setFont(PixelFont(font(), 13));
  knrTextEdit_->setGeometry(16, 34, 55, 23);

  fileNameTextEdit_ = new QLineEdit(this);
  fileNameTextEdit_->setObjectName(QStringLiteral("FileNameTextEdit"));
  fileNameTextEdit_->setFont(PixelFont(font(), 13));
  fileNameTextEdit_->setGeometry(16, 61, 417, 23);

  targetLine_ = new QLabel(this);
  targetLine_->setObjectName(QStringLiteral("TargetLine"));
  targetLine_->setGeometry(16, 88, 417, kTargetLineHeight - 2);
  targetLine_->setForegroundRole(QPalette::PlaceholderText);
  connect(knrTextEdit_, &QLineEdit::textChanged, this, &TFileNameDlg::ShowTarget);
  connect(fileNameTextEdit_, &QLineEdit::textChanged, this, &TFileNameDlg::ShowTarget);

  cancelButton_ =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Abbrechen"), this);
  cancelButton_->setObjectName(QStringLiteral("CancelButton"));
  cancelButton_->setGeometry(216, 91 + kTargetLineHeight, 107, 25);
  saveButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("&Speichern"), this);
  saveButton_->setObjectName(QStringLiteral("SaveButton"));
  saveButton_->setGeometry(329, 91 + kTargetLineHeight, 104, 25);
  reviewButton_ = new QPushButton(QStringLiteral("Seiten &pr\u00fcfen\u2026"), this);
  reviewButton_->setObjectName(QStringLiteral("ReviewPagesButton"));
  reviewButton_->setToolTip(
      QStringLiteral("Die Seiten gro\u00df ansehen, drehen, l\u00f6schen oder verschieben (Alt+P)"));
  reviewButton_->setGeometry(16, 91 + kTargetLineHeight, 130, 25);
  reviewButton_->setEnabled(false);
  connect(reviewButton_, &QPushButton::clicked, this, &TFileNameDlg::ReviewPages);
  // Enter belongs to the text fields (their own rules below), never to a default button.
  for (QPushButton* button : {saveButton_, cancelButton_, reviewButton_}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  setTabOrder(knrTextEdit_, fileNameTextEdit_);
  setTabOrder(fileNameTextEdit_, saveButton_);
  setTabOrder(saveButton_, cancelButton_);
  setTabOrder(cancelButton_, reviewButton_);

  connect(saveButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(knrTextEdit_, &QLineEdit::returnPressed, this, &TFileNameDlg::MoveToFileName);
  connect(fileNameTextEdit_, &QLineEdit::returnPressed, this, &TFileNameDlg::ConfirmName);
}

void TFileNameDlg::SetTargetPath(TTargetPath path) {
  targetPath_ = std::move(path);
  ShowTarget();
}

QString TFileNameDlg::TargetPath() const {
  if (!targetPath_) return {};
  return targetPath_(fileNameTextEdit_->text(), knrTextEdit_->isVisibleTo(this) ? knrTextEdit_->text() : QString());
}

void TFileNameDlg::ShowTarget() {
  const QString path = QDir::toNativeSeparators(TargetPath());
  targetLine_->setToolTip(path);
  // A long folder gives way in its middle; the name at the end stays readable.
  targetLine_->setText(path.isEmpty()
                           ? QString()
                           : targetLine_->fontMetrics().elidedText(QStringLiteral("Wird gespeichert als: ") + path,
                                                                   Qt::ElideMiddle, targetLine_->width()));
}

TFileNameAnswer TFileNameDlg::Ask(const QString& fileName, bool showCustomerNumber) {
  knrTextEdit_->setVisible(showCustomerNumber);
  fileNameTextEdit_->setText(fileName);
  ShowTarget();
  CentreOverMainWindow();
  TFileNameAnswer answer;
  answer.confirmed = exec() == QDialog::Accepted;
  answer.fileName = fileNameTextEdit_->text();
  answer.customerNumber = knrTextEdit_->text();
  knrTextEdit_->clear();
  fileNameTextEdit_->clear();
  return answer;
}

void TFileNameDlg::SetPageList(TPageList* pages) {
  pages_ = pages;
  reviewButton_->setEnabled(pages_ != nullptr);
}

void TFileNameDlg::ReviewPages() {
  if (!pages_ || pages_->PageCount() == 0) return;
  QWidget* focused = focusWidget();
  {
    TPageReviewDlg review(*pages_, this);
    connect(&review, &TPageReviewDlg::PagesChanged, this, &TFileNameDlg::PagesChanged);
    review.exec();
  }
  if (pages_->PageCount() == 0) {
    // Nothing left to name: said as the job says it, and the dialog closes.
    ShowMessageBox(this, kNoPageLeft);
    reject();
    return;
  }
  activateWindow();
  // Back to the name, so that Enter saves at once; the button the review was opened with would take Enter for nothing.
  (focused && focused != reviewButton_ ? focused : fileNameTextEdit_)->setFocus();
}

void TFileNameDlg::CentreOverMainWindow() {
  const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  if (!main || !main->isVisible()) return;
  // The dialog's own frame is known after its first show; before that the
  // main window's frame is the best guess for what the window manager adds.
  QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  if (frame.isNull() && main->windowHandle()) frame = main->windowHandle()->frameMargins();
  QRect outer(QPoint(), size().grownBy(frame));
  outer.moveCenter(main->frameGeometry().center());
  // On a window, move() places the outer frame.
  move(outer.topLeft());
}

void TFileNameDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The name is typed at once: ask the window manager for the keyboard even
  // when the job was started by a click long ago.
  activateWindow();
  FocusFirstField();
}

void TFileNameDlg::FocusFirstField() {
  if (knrTextEdit_->isVisibleTo(this)) {
    knrTextEdit_->setFocus();
  } else {
    fileNameTextEdit_->setFocus();
  }
}

void TFileNameDlg::MoveToFileName() { fileNameTextEdit_->setFocus(); }

void TFileNameDlg::ConfirmName() { accept(); }

}  // namespace quorvane
