#include "scan/widgets/scan_view.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "scan/widgets/page_list_model.h"

namespace quorvane {
namespace {

constexpr int kStatusBarHeight = 20;
constexpr int kThumbnailGap = 5;

}  // namespace

TScanView::TScanView(TPageList& pages, QWidget* parent) : QWidget(parent), model_(new TPageListModel(pages, this)) {
  setObjectName(QStringLiteral("ScanView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pageView_ = new QListView(this);
  pageView_->setObjectName(QStringLiteral("PageView"));
  pageView_->setModel(model_);
  pageView_->setViewMode(QListView::IconMode);
  pageView_->setMovement(QListView::Static);
  pageView_->setResizeMode(QListView::Adjust);
  pageView_->setUniformItemSizes(true);
  pageView_->setSpacing(kThumbnailGap);
  pageView_->setSelectionMode(QAbstractItemView::NoSelection);
  pageView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pageView_->setFocusPolicy(Qt::NoFocus);
  pageView_->setStyleSheet(QStringLiteral("QListView { background: #f0f0f0; }"));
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
  statusBar_->addWidget(statusLine_, 1);
  cancelButton_ =
      new QPushButton(QIcon::fromTheme(QStringLiteral("process-stop")), QStringLiteral("Scan &abbrechen"), statusBar_);
  cancelButton_->setObjectName(QStringLiteral("CancelScanButton"));
  cancelButton_->setToolTip(QStringLiteral("Scan abbrechen (Esc, Alt+A)"));
  // Esc beside the button's own Alt+A; only while the button is shown and enabled.
  auto* escape = new QAction(cancelButton_);
  escape->setShortcut(QKeySequence(Qt::Key_Escape));
  escape->setShortcutContext(Qt::WindowShortcut);
  connect(escape, &QAction::triggered, cancelButton_, [this] {
    if (cancelButton_->isVisible() && cancelButton_->isEnabled()) cancelButton_->click();
  });
  cancelButton_->addAction(escape);
  cancelButton_->hide();
  connect(cancelButton_, &QPushButton::clicked, this, &TScanView::CancelRequested);
  statusBar_->addPermanentWidget(cancelButton_);
  progressBar_ = new QProgressBar(statusBar_);
  progressBar_->setObjectName(QStringLiteral("ProgressBar"));
  progressBar_->setFormat(QStringLiteral("Seite %v von %m"));
  progressBar_->setMinimumWidth(progressBar_->fontMetrics().horizontalAdvance(QStringLiteral("Seite 9999 von 9999")) +
                                40);
  progressBar_->hide();
  statusBar_->addPermanentWidget(progressBar_);
  layout->addWidget(statusBar_);
}

void TScanView::SetThumbnailSize(int edge) {
  model_->SetThumbnailSize(edge);
  pageView_->setIconSize(QSize(edge + 8, edge + 8));
}

void TScanView::SetCancelAvailable(bool available) {
  cancelButton_->setVisible(available);
  cancelButton_->setEnabled(true);
}

void TScanView::ShowProgress(int done, int total) {
  if (total <= 0) {
    progressBar_->hide();
    return;
  }
  progressBar_->setRange(0, total);
  progressBar_->setValue(done);
  progressBar_->show();
}

void TScanView::ShowCancelling() {
  cancelButton_->setEnabled(false);
  SetStatusText(QStringLiteral("Scan wird abgebrochen\u2026"));
  // Painted now: the next events may only run after the scanner's next read.
  statusLine_->repaint();
}

void TScanView::SetStatusText(const QString& text) { statusLine_->setText(text); }

QString TScanView::StatusText() const { return statusLine_->text(); }

void TScanView::SyncPages() {
  const int before = model_->rowCount();
  if (!model_->Sync()) return;
  if (model_->rowCount() > before) pageView_->scrollToBottom();
}

}  // namespace quorvane
