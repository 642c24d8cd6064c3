#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

#include "scan/pages/page_list.h"

class QLabel;
class QListView;
class QScrollArea;

namespace quorvane {

class TPageListModel;

// The job's pages large, before they are saved: "Seite 3 von 12", one page at
// a time, fitted to the window or at 100 %, and a strip of thumbnails below.
// Arrow keys and Page Up/Down go through the pages, Ctrl+L and Ctrl+R turn
// the shown page, Del deletes the pages chosen in the strip (else the shown
// one) after asking, Ctrl+arrow or a drag in the strip moves a page. Every
// change goes straight into the page list, and with it into the job's store.
class TPageReviewDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TPageReviewDlg(TPageList& pages, QWidget* parent = nullptr);

  // -1 when no page is left.
  int ShownPage() const { return shown_; }
  QString PositionText() const;
  bool FitsToWindow() const { return fit_; }
  QListView* Strip() const { return strip_; }

  void ShowPage(int index);
  void Step(int delta);
  void Turn(bool clockwise);
  void Move(int delta);
  // Deletes after the catalogue's question; the review ends when no page is left.
  void DeleteChosenPages();
  void SetFitToWindow(bool fit);

 signals:
  // The page list changed (the scan view's thumbnails follow).
  void PagesChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void AddShortcut(const QKeySequence& keys, const std::function<void()>& action);
  void Changed();
  // Shows the page without touching the strip's selection.
  void Display(int index);
  void Paint();

  TPageList& pages_;
  TPageListModel* stripModel_;
  QLabel* position_;
  QScrollArea* scroll_;
  QLabel* image_;
  QListView* strip_;
  QImage page_;
  int shown_ = -1;
  bool fit_ = true;
};

}  // namespace quorvane
