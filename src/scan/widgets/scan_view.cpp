/*
 * Builds the scan view as a vertical layout. On top is a read-only icon-mode list of page
 * thumbnails, fed by a TPageListModel made from the caller's page list. Below is a status bar with
 * a fixed "Status" label, a stretching status line, and permanent widgets for the scan stop
 * button, a page progress bar and the save stop button. The owner calls SyncPages after the page
 * list changes, SetThumbnailSize when the edge changes, and the Set/Show calls around a scan or a
 * save. Clicks on the two stop buttons come back as CancelRequested and SaveCancelRequested.
 */
#include "scan/widgets/scan_view.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "scan/widgets/page_list_model.h"

namespace quorvane {
namespace {

// A floor in pixels only: a larger font can still make the bar taller.
constexpr int kStatusBarHeight = 20;
// Space in pixels that the list view keeps around each thumbnail.
constexpr int kThumbnailGap = 5;

// A hidden button for the status bar that stops a step, clicked by Esc too
// while it is shown and enabled.
QPushButton* NewStopButton(const QString& text, const QString& toolTip, QWidget* parent) {
  auto* button = new QPushButton(QIcon::fromTheme(QStringLiteral("process-stop")), text, parent);
  button->setToolTip(toolTip);
  // The Esc action is owned by the button, and Qt::WindowShortcut makes it fire anywhere in the
  // button's window, not only when the button has focus.
  auto* escape = new QAction(button);
  escape->setShortcut(QKeySequence(Qt::Key_Escape));
  escape->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(escape, &QAction::triggered, button, [button] {
    // The check means Esc does nothing for a button that is hidden or already disabled. click()
    // emits clicked, so Esc reaches the same connected signal as a mouse click.
    if (button->isVisible() && button->isEnabled()) button->click();
  });
  button->addAction(escape);
  // Stays hidden until SetCancelAvailable or SetSaveCancelAvailable shows it.
  button->hide();
  return button;
}

}  // namespace

// model_ is made in the initializer list and parented to this view, so it already exists when
// setModel runs below.
TScanView::TScanView(TPageList& pages, QWidget* parent) : QWidget(parent), model_(new TPageListModel(pages, this)) {
  setObjectName(QStringLiteral("ScanView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pageView_ = new QListView(this);
  pageView_->setObjectName(QStringLiteral("PageView"));
  pageView_->setModel(model_);
  // Static movement, no selection, no edit triggers and no focus together keep the thumbnails
  // display-only.
  pageView_->setViewMode(QListView::IconMode);
  pageView_->setMovement(QListView::Static);
  // Adjust lays the icons out again when the view is resized, so thumbnails reflow to the new
  // width.
  pageView_->setResizeMode(QListView::Adjust);
  // Uniform sizes let the view take every item's size from one item instead of asking for each.
  pageView_->setUniformItemSizes(true);
  pageView_->setSpacing(kThumbnailGap);
  pageView_->setSelectionMode(QAbstractItemView::NoSelection);
  pageView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pageView_->setFocusPolicy(Qt::NoFocus);
  pageView_->setStyleSheet(QStringLiteral("QListView { background: #f0f0f0; }"));
  // Stretch 1 gives the list all the height the status bar does not need.
  layout->addWidget(pageView_, 1);

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("StatusBar"));
  statusBar_->setMinimumHeight(kStatusBarHeight);
  statusBar_->setSizeGripEnabled(false);
  auto* fixedPanel = new QLabel(QStringLiteral("Status"), statusBar_);
  statusBar_->addWidget(fixedPanel);
  statusLine_ = new QLabel(statusBar_);
  statusLine_->setObjectName(QStringLiteral("StatusLine"));
  // A long status is cut at the window's edge rather than holding the window wide.
  statusLine_->setMinimumWidth(1);
  // Stretch 1 lets the status line take the width between the fixed panel and the permanent
  // widgets on the right.
  statusBar_->addWidget(statusLine_, 1);
  cancelButton_ =
      NewStopButton(QStringLiteral("Scan &abbrechen"), QStringLiteral("Scan abbrechen (Esc, Alt+A)"), statusBar_);
  cancelButton_->setObjectName(QStringLiteral("CancelScanButton"));
  connect(cancelButton_, &QPushButton::clicked, this, &TScanView::CancelRequested);
  // Permanent widgets sit at the right in the order added: scan stop button, progress bar, save
  // stop button.
  statusBar_->addPermanentWidget(cancelButton_);
  progressBar_ = new QProgressBar(statusBar_);
  progressBar_->setObjectName(QStringLiteral("ProgressBar"));
  // %v and %m are QProgressBar's value and maximum, so done 3 of 12 reads "Seite 3 von 12".
  progressBar_->setFormat(QStringLiteral("Seite %v von %m"));
  // Sized for the four-digit text plus 40 pixels, so the bar keeps one width as the numbers grow.
  progressBar_->setMinimumWidth(progressBar_->fontMetrics().horizontalAdvance(QStringLiteral("Seite 9999 von 9999")) +
                                40);
  progressBar_->hide();
  statusBar_->addPermanentWidget(progressBar_);
  saveCancelButton_ = NewStopButton(
      QStringLiteral("&Abbrechen"),
      QStringLiteral("Speichern abbrechen (Esc, Alt+A); die Seiten bleiben f\u00fcr sp\u00e4ter erhalten"), statusBar_);
  saveCancelButton_->setObjectName(QStringLiteral("CancelSaveButton"));
  connect(saveCancelButton_, &QPushButton::clicked, this, &TScanView::SaveCancelRequested);
  statusBar_->addPermanentWidget(saveCancelButton_);
  layout->addWidget(statusBar_);
}

void TScanView::SetThumbnailSize(int edge) {
  model_->SetThumbnailSize(edge);
  // The icon cell is 8 pixels larger than the thumbnail edge: edge 120 gives a 128 x 128 icon
  // size.
  pageView_->setIconSize(QSize(edge + 8, edge + 8));
}

void TScanView::SetCancelAvailable(bool available) {
  cancelButton_->setVisible(available);
  // Enabled again on every call, so a button that ShowCancelling disabled can be clicked again in
  // the next scan.
  cancelButton_->setEnabled(true);
}

void TScanView::SetSaveCancelAvailable(bool available) {
  saveCancelButton_->setVisible(available);
  // Enabled again on every call, so a button that ShowSaveCancelling disabled works again for the
  // next save.
  saveCancelButton_->setEnabled(true);
}

void TScanView::ShowSaveCancelling() {
  // The button is disabled rather than hidden, so it keeps its place while the save winds down,
  // and the check in NewStopButton makes Esc ignore it too.
  saveCancelButton_->setEnabled(false);
  SetStatusText(QStringLiteral("Speichern wird abgebrochen\u2026"));
}

void TScanView::ShowProgress(int done, int total) {
  // A total of 0 or less hides the bar and leaves its old range and value untouched.
  if (total <= 0) {
    progressBar_->hide();
    return;
  }
  // For example, done 3 and total 12 give the range 0 to 12 with the value 3.
  progressBar_->setRange(0, total);
  progressBar_->setValue(done);
  progressBar_->show();
}

void TScanView::ShowCancelling() {
  // Disabling the button also makes Esc ignore it, through the check in NewStopButton.
  cancelButton_->setEnabled(false);
  SetStatusText(QStringLiteral("Scan wird abgebrochen\u2026"));
  // Painted now: the next events may only run after the scanner's next read.
  statusLine_->repaint();
}

void TScanView::SetStatusText(const QString& text) { statusLine_->setText(text); }

QString TScanView::StatusText() const { return statusLine_->text(); }

void TScanView::SyncPages() {
  const int before = model_->rowCount();
  // The view follows new pages only while it shows the end: a user who
  // scrolled back to look at a page keeps it in sight.
  const QScrollBar* bar = pageView_->verticalScrollBar();
  // Taken before Sync, because new rows raise the maximum. With nothing to scroll, the value and
  // maximum are both 0, which counts as the end.
  const bool atEnd = bar->value() >= bar->maximum();
  // When Sync reports false, the method returns without scrolling.
  if (!model_->Sync()) return;
  // Scrolls only when rows were added, not when the count stayed the same or fell.
  if (atEnd && model_->rowCount() > before) pageView_->scrollToBottom();
}

}  // namespace quorvane
