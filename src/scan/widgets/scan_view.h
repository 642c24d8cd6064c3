#pragma once

#include <QWidget>

#include "scan/pages/page_list.h"

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace quorvane {

class TPageListModel;

// The scan view (Panel1): the thumbnails of the page list and, along the
// bottom, the status bar with the fixed panel "Status" and the status line.
// It only shows: the user cannot select, move or delete thumbnails. While
// pages arrive, "Scan abbrechen" (or Esc) asks to stop the feeder; during a
// save, "Abbrechen" beside its progress (or Esc) asks to stop the save.
class TScanView : public QWidget {
  Q_OBJECT

 public:
  explicit TScanView(TPageList& pages, QWidget* parent = nullptr);

  void SetThumbnailSize(int edge);
  void SetStatusText(const QString& text);
  QString StatusText() const;

  // Shows the page list as it is now; when pages came, the newest one is
  // scrolled into view.
  void SyncPages();

  // Shows or hides "Scan abbrechen".
  void SetCancelAvailable(bool available);
  // The user asked to stop: said at once, and "Scan abbrechen" is not offered twice.
  void ShowCancelling();
  // "Seite n von N" in a progress bar beside the status line; total 0 hides it.
  void ShowProgress(int done, int total);
  QProgressBar* ProgressBar() const { return progressBar_; }
  // Shows or hides "Abbrechen" beside the progress bar.
  void SetSaveCancelAvailable(bool available);
  // The user asked to stop the save: said at once, and "Abbrechen" is not offered twice.
  void ShowSaveCancelling();

  QListView* PageView() const { return pageView_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QPushButton* SaveCancelButton() const { return saveCancelButton_; }
  TPageListModel& Model() const { return *model_; }

 signals:
  void CancelRequested();
  void SaveCancelRequested();

 private:
  TPageListModel* model_;
  QListView* pageView_;
  QStatusBar* statusBar_;
  QLabel* statusLine_;
  QPushButton* cancelButton_;
  QProgressBar* progressBar_;
  QPushButton* saveCancelButton_;
};

}  // namespace quorvane
