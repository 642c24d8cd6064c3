#pragma once

#include <QDialog>

#include <functional>

#include "scan/job/scan_job_ui.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class TPageList;

// The whole path of the file a name gives (with the profile's folder, prefixes
// and extension); the customer number is empty while its field is hidden.
using TTargetPath = std::function<QString(const QString& fileName, const QString& customerNumber)>;

// The small dialog that asks for a document's name and, when the profile
// shows it, a customer number. It has a title bar, so it can be moved, and
// comes up centred over the main window every time. One instance serves the
// whole run; both fields are empty whenever it is not shown. "Seiten prüfen…"
// (Alt+P) opens the job's pages for a review before they are saved.
class TFileNameDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TFileNameDlg(QWidget* parent = nullptr);

  // Shows the dialog modally with `fileName` in the name field; the customer
  // number field only when `showCustomerNumber` is set. Confirmed only by
  // "Speichern" or Enter in the name field.
  TFileNameAnswer Ask(const QString& fileName, bool showCustomerNumber);

  QLineEdit* KnrTextEdit() const { return knrTextEdit_; }
  QLineEdit* FileNameTextEdit() const { return fileNameTextEdit_; }
  QPushButton* ReviewButton() const { return reviewButton_; }

  // The line below the name shows the file that will be written there, as the user types.
  void SetTargetPath(TTargetPath path);
  // The whole path of that file; empty without a target.
  QString TargetPath() const;
  QLabel* TargetLine() const { return targetLine_; }

  // The job's pages, for "Seiten prüfen…"; without them the button is off.
  void SetPageList(TPageList* pages);
  // "Seiten prüfen…": the review opens over the dialog; the name stays as it was.
  void ReviewPages();

 signals:
  // A review changed the page list.
  void PagesChanged();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FocusFirstField();
  void CentreOverMainWindow();
  void MoveToFileName();
  void ConfirmName();
  void ShowTarget();

  QLineEdit* knrTextEdit_;
  QLineEdit* fileNameTextEdit_;
  QPushButton* saveButton_;
  QPushButton* cancelButton_;
  QPushButton* reviewButton_;
  QLabel* targetLine_;
  TTargetPath targetPath_;
  TPageList* pages_ = nullptr;
};

}  // namespace quorvane
