/*
 * Shows the job's pages one at a time above a thumbnail strip and applies turns, moves and
 * deletions straight to the page list. shown_ holds the index of the displayed page, or -1 when
 * none is left. Every edit updates shown_ and then goes through Changed, which syncs the strip
 * model, emits PagesChanged and redisplays the page. Display sets the position label and reads the
 * page's pixels into page_. Paint scales page_ to the viewport when fitting, and runs again on
 * resize and once after the dialog is shown. Buttons, the strip and the scroll area take no focus,
 * so the window-wide shortcuts receive every key.
 */
#include "scan/widgets/page_review_dlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

#include "scan/widgets/page_list_model.h"
#include "scan/widgets/page_thumbnail.h"
#include "shell/message_catalogue.h"
#include "shell/widgets/message_boxes.h"

namespace quorvane {
namespace {

constexpr int kStripEdge = 90;
constexpr int kDeleteQuestion = 2;  // "Möchten Sie die ausgewählten Bilder wirklich löschen?"

}  // namespace

TPageReviewDlg::TPageReviewDlg(TPageList& pages, QWidget* parent)
    : QDialog(parent), pages_(pages), stripModel_(new TPageListModel(pages, this)) {
  setObjectName(QStringLiteral("PageReviewDlg"));
  setWindowTitle(QStringLiteral("Seiten pr\u00fcfen"));
  auto* layout = new QVBoxLayout(this);

  auto* bar = new QHBoxLayout();
  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("PagePosition"));
  QFont bold = position_->font();
  bold.setBold(true);
  position_->setFont(bold);
  bar->addWidget(position_, 1);
  // Buttons take no focus: every key belongs to the shortcuts below.
  const auto addButton = [&](const char* name, const QString& text, const QString& tip, auto action) {
    // `action` may be any callable; connecting it with `this` as context drops the connection when
    // the dialog goes.
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, action);
    bar->addWidget(button);
    return button;
  };
  addButton("PreviousPageButton", QStringLiteral("\u25C0 &Zur\u00fcck"),
            QStringLiteral("Vorige Seite (\u2190, Bild \u2191, Pos1 f\u00fcr die erste)"), [this] { Step(-1); });
  addButton("NextPageButton", QStringLiteral("&Weiter \u25B6"),
            QStringLiteral("N\u00e4chste Seite (\u2192, Bild \u2193, Ende f\u00fcr die letzte)"), [this] { Step(1); });
  addButton("FitButton", QStringLiteral("&Ganze Seite"), QStringLiteral("Die Seite ins Fenster einpassen"),
            [this] { SetFitToWindow(true); });
  addButton("ActualSizeButton", QStringLiteral("&100 %"), QStringLiteral("Die Seite in Originalgr\u00f6\u00dfe"),
            [this] { SetFitToWindow(false); });
  addButton("MoveBackButton", QStringLiteral("&Nach vorn"),
            QStringLiteral("Die Seite eine Stelle nach vorn schieben (Strg+\u2190, oder im Streifen ziehen)"),
            [this] { Move(-1); });
  addButton("MoveOnButton", QStringLiteral("Nach &hinten"),
            QStringLiteral("Die Seite eine Stelle nach hinten schieben (Strg+\u2192, oder im Streifen ziehen)"),
            [this] { Move(1); });
  addButton("TurnLeftButton", QStringLiteral("\u21BA &Links"), QStringLiteral("Nach links drehen (Strg+L)"),
            [this] { Turn(false); });
  addButton("TurnRightButton", QStringLiteral("&Rechts \u21BB"), QStringLiteral("Nach rechts drehen (Strg+R)"),
            [this] { Turn(true); });
  addButton("DeletePagesButton", QStringLiteral("L\u00f6s&chen"),
            QStringLiteral("Die ausgew\u00e4hlten Seiten l\u00f6schen, sonst die gezeigte (Entf)"),
            [this] { DeleteChosenPages(); });
  layout->addLayout(bar);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("PageArea"));
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setBackgroundRole(QPalette::Dark);
  image_ = new QLabel(scroll_);
  image_->setObjectName(QStringLiteral("PageImage"));
  image_->setAlignment(Qt::AlignCenter);
  scroll_->setWidget(image_);
  layout->addWidget(scroll_, 1);

  strip_ = new QListView(this);
  strip_->setObjectName(QStringLiteral("PageStrip"));
  stripModel_->SetFramesSelection(false);
  // This is set before the first Sync, so Sync leaves every thumbnail to the maker instead of
  // reading all pages' pixels at once, and a long recovered job opens without waiting.
  stripModel_->SetThumbnailsOnDemand();
  stripModel_->SetThumbnailSize(kStripEdge);
  // Called by the model when a thumbnail is dropped. A dragged page that is being shown stays
  // shown. If another page is dragged past it, shown_ keeps its index: with page 2 shown and 0
  // moved to 3, the page now at index 2 is shown.
  stripModel_->SetPageMover([this](int from, int to) {
    pages_.MovePage(from, to);
    if (shown_ == from) shown_ = to;
    Changed();
  });
  // The model is filled before the view gets it; the ShowPage at the end needs its rows to set the
  // strip's current index.
  stripModel_->Sync();
  strip_->setModel(stripModel_);
  strip_->setViewMode(QListView::IconMode);
  strip_->setFlow(QListView::LeftToRight);
  strip_->setWrapping(false);
  // Static: in icon mode a free or snapping view would only move the picture
  // and never ask the model; the drop then goes to the model, which moves the page.
  strip_->setMovement(QListView::Static);
  strip_->setDragEnabled(true);
  strip_->setAcceptDrops(true);
  strip_->viewport()->setAcceptDrops(true);
  strip_->setDragDropMode(QAbstractItemView::InternalMove);
  strip_->setDefaultDropAction(Qt::MoveAction);
  strip_->setDropIndicatorShown(true);
  strip_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // 98 = 90 + 2 x 4, the thumbnail plus the frame the model draws around it.
  strip_->setIconSize(QSize(kStripEdge + 8, kStripEdge + 8));
  strip_->setSpacing(4);
  strip_->setFocusPolicy(Qt::NoFocus);
  // Room for a thumbnail, its page number below it and the scroll bar.
  strip_->setFixedHeight(stripModel_->ItemSize().height() + 4 * 2 + strip_->horizontalScrollBar()->sizeHint().height() +
                         8);
  // A click shows the page and leaves the strip's selection (Ctrl, Shift) as the user made it.
  connect(strip_, &QListView::clicked, this, [this](const QModelIndex& index) { Display(index.row()); });
  layout->addWidget(strip_);

  auto* close = new QPushButton(QStringLiteral("&Schlie\u00dfen"), this);
  close->setToolTip(QStringLiteral("Zur\u00fcck zum Dateinamen (Esc)"));
  close->setObjectName(QStringLiteral("CloseReviewButton"));
  close->setAutoDefault(false);
  close->setFocusPolicy(Qt::NoFocus);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);

  AddShortcut(QKeySequence(Qt::Key_Left), [this] { Step(-1); });
  AddShortcut(QKeySequence(Qt::Key_PageUp), [this] { Step(-1); });
  AddShortcut(QKeySequence(Qt::Key_Right), [this] { Step(1); });
  AddShortcut(QKeySequence(Qt::Key_PageDown), [this] { Step(1); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { Turn(false); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { Turn(true); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { Move(-1); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { Move(1); });
  AddShortcut(QKeySequence(Qt::Key_Delete), [this] { DeleteChosenPages(); });
  AddShortcut(QKeySequence(Qt::Key_Home), [this] { ShowPage(0); });
  // With no pages this asks for -1, which Display turns into the empty state; with pages,
  // Display's clamp keeps any index in range.
  AddShortcut(QKeySequence(Qt::Key_End), [this] { ShowPage(pages_.PageCount() - 1); });

  resize(900, 760);
  // With an empty list this shows "Keine Seite" and leaves the strip untouched.
  ShowPage(0);
}

void TPageReviewDlg::AddShortcut(const QKeySequence& keys, const std::function<void()>& action) {
  auto* shortcut = new QAction(this);
  shortcut->setShortcut(keys);
  // The keys work wherever the focus is inside the dialog, since no control there keeps it.
  shortcut->setShortcutContext(Qt::WindowShortcut);
  connect(shortcut, &QAction::triggered, this, action);
  addAction(shortcut);
}

QString TPageReviewDlg::PositionText() const { return position_->text(); }

// Unlike Display, this makes the page the strip's only selected and current item and scrolls to
// it; a click in the strip uses Display alone, so a Ctrl or Shift selection survives.
void TPageReviewDlg::ShowPage(int index) {
  Display(index);
  if (shown_ < 0) return;
  const QModelIndex current = stripModel_->index(shown_, 0);
  strip_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
  strip_->scrollTo(current);
}

void TPageReviewDlg::Display(int index) {
  const int count = pages_.PageCount();
  // With 12 pages, 15 becomes 11 and -1 becomes 0, so stepping past either end stays on the last
  // or first page.
  shown_ = count == 0 ? -1 : std::clamp(index, 0, count - 1);
  if (shown_ < 0) {
    position_->setText(QStringLiteral("Keine Seite"));
    page_ = QImage();
    Paint();
    return;
  }
  position_->setText(QStringLiteral("Seite %1 von %2").arg(shown_ + 1).arg(count));
  // Pixels() may read the page back from its file, and throws when that fails.
  page_ = PageImage(*pages_.StoredPage(shown_)->Pixels());
  Paint();
}

void TPageReviewDlg::Paint() {
  if (page_.isNull()) {
    image_->clear();
    // The empty label still fills the area, so the dark background shows instead of an old
    // picture.
    image_->resize(scroll_->viewport()->size());
    return;
  }
  QImage shownImage = page_;
  if (fit_) {
    const QSize room = scroll_->viewport()->size() - QSize(4, 4);
    // Before layout the viewport can be smaller than the 4 px margin; expandedTo keeps the target
    // at least 1 x 1 (a 2 x 2 viewport gives -2 x -2, which becomes 1 x 1).
    shownImage = page_.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  image_->setPixmap(QPixmap::fromImage(shownImage));
  // When fitting, the label is at least the viewport's size, so the centred picture sits in the
  // middle of the area; at 100 % it is exactly the image's size, so the scroll area can scroll
  // over it.
  image_->resize(shownImage.size().expandedTo(fit_ ? scroll_->viewport()->size() : QSize()));
}

void TPageReviewDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // At 100 % the picture does not depend on the window's size, so it is not repainted.
  if (fit_) Paint();
}

void TPageReviewDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Fitted to the room the laid-out window gives, once it has it.
  QMetaObject::invokeMethod(
      this, [this] { Paint(); }, Qt::QueuedConnection);
}

void TPageReviewDlg::SetFitToWindow(bool fit) {
  fit_ = fit;
  Paint();
}

void TPageReviewDlg::Step(int delta) {
  // With no page left, stepping does nothing.
  if (shown_ >= 0) ShowPage(shown_ + delta);
}

void TPageReviewDlg::Turn(bool clockwise) {
  if (shown_ < 0) return;
  pages_.TurnPage(shown_, clockwise);
  // Changed reads the page's pixels again, so the turned page shows turned.
  Changed();
}

void TPageReviewDlg::Move(int delta) {
  const int to = shown_ + delta;
  // For example, with 5 pages and the first one shown, Move(-1) aims at -1 and nothing happens;
  // otherwise shown_ follows the moved page.
  if (shown_ < 0 || to < 0 || to >= pages_.PageCount()) return;
  pages_.MovePage(shown_, to);
  shown_ = to;
  Changed();
}

void TPageReviewDlg::DeleteChosenPages() {
  if (shown_ < 0) return;
  std::vector<int> doomed;
  // These are the rows selected in the strip; if none are selected, only the shown page goes.
  for (const QModelIndex& index : strip_->selectionModel()->selectedIndexes()) doomed.push_back(index.row());
  if (doomed.empty()) doomed.push_back(shown_);
  // If the user says no, nothing is deleted and the shown page stays.
  if (!AskBeforeDeleting(this, GetMsgStr(kDeleteQuestion))) return;
  // Deleting from the highest index down keeps the indexes still to go valid. For rows {1, 4},
  // deleting 1 first would shift the old 5 into place 4.
  std::sort(doomed.begin(), doomed.end(), std::greater<>());
  for (const int index : doomed) pages_.DeletePage(index);
  // The page after the first deleted one takes its place.
  shown_ = std::min(doomed.back(), pages_.PageCount() - 1);
  Changed();
  // Accepting ends the review; the name dialog then finds no page and closes as well.
  if (pages_.PageCount() == 0) accept();
}

void TPageReviewDlg::Changed() {
  stripModel_->Sync();
  emit PagesChanged();
  // ShowPage makes the shown page the strip's selection again, because a reset by Sync clears it,
  // and reads the page's pixels again.
  ShowPage(shown_);
}

}  // namespace quorvane
