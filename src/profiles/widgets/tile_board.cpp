/*
 * A two-page stacked widget: page 0 is the board with a title, a hint shown while group 0 has no
 * tiles, a scrolling flow of tiles, and a status line whose document paths are links. Page 1 shows
 * the detail page of the clicked tile under a back button. TTileFlow positions its tiles by hand
 * in wrapping rows, group after group, and reports a height for each width so the scroll area can
 * size it; arrow keys move the focus between tiles. Only one tile is active at a time: activation
 * calls its OnActivateDetail hook, and leaving asks OnDeactivateDetail, which can refuse.
 */
#include "profiles/widgets/tile_board.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace quorvane {

// Places the tiles in rows, group after group, and wraps them at its width.
class TTileFlow : public QWidget {
 public:
  // kGroupGap replaces kSpacing between the last tile of one group and the first of the next.
  static constexpr int kMargin = 16;
  static constexpr int kSpacing = 8;
  static constexpr int kGroupGap = 32;

  // With height-for-width, the resizable scroll area asks heightForWidth for the width it gives
  // the flow.
  explicit TTileFlow(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  // Direct children, so unlike order_ this still holds tiles removed but not yet deleted.
  QList<TTileItem*> Tiles() const { return findChildren<TTileItem*>(Qt::FindDirectChildrenOnly); }

  // Keeps group order; within a group, the order of creation.
  QList<TTileItem*> OrderedTiles() const {
    QList<TTileItem*> tiles;
    for (TTileItem* tile : order_) tiles << tile;
    // A stable sort keeps creation order within a group: tiles made as A(group 1), B(0), C(1),
    // D(0) come out B, D, A, C.
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const TTileItem* a, const TTileItem* b) { return a->Group() < b->Group(); });
    return tiles;
  }

  void Add(TTileItem* tile) {
    order_ << tile;
    // A child made after its parent is shown stays hidden until shown.
    tile->show();
    Arrange();
  }
  void Remove(TTileItem* tile) {
    order_.removeOne(tile);
    Arrange();
  }

  bool hasHeightForWidth() const override { return true; }
  // Measures only; no tile moves.
  int heightForWidth(int width) const override { return Place(width, false); }
  QSize sizeHint() const override { return {4 * TTileItem::kCellSize, heightForWidth(4 * TTileItem::kCellSize)}; }
  // One column of cells plus margins; no minimum height.
  QSize minimumSizeHint() const override { return {TTileItem::kCellSize + 2 * kMargin, 0}; }

  void Arrange() {
    Place(width(), true);
    // Makes the scroll area ask heightForWidth again for the new tile count.
    updateGeometry();
    // Tab follows the tiles as they are shown, not the order they were made in.
    const QList<TTileItem*> tiles = OrderedTiles();
    for (qsizetype i = 1; i < tiles.size(); ++i) setTabOrder(tiles[i - 1], tiles[i]);
  }

 protected:
  // A new width can change how many tiles fit in a row.
  void resizeEvent(QResizeEvent*) override { Place(width(), true); }

  void keyPressEvent(QKeyEvent* event) override {
    const QList<TTileItem*> tiles = OrderedTiles();
    // When the focus is not on a tile, or the key is no arrow with a neighbour, the base class
    // handles the key.
    const auto from = std::find(tiles.begin(), tiles.end(), focusWidget());
    TTileItem* to = from == tiles.end() ? nullptr : Neighbour(tiles, *from, event->key());
    if (!to) {
      QWidget::keyPressEvent(event);
      return;
    }
    // Tab reason, so the tile shows focus as for keyboard navigation.
    to->setFocus(Qt::TabFocusReason);
    ScrollTo(to);
  }

 private:
  // The tile beside `from` in the direction of an arrow key; null at the edge.
  static TTileItem* Neighbour(const QList<TTileItem*>& tiles, TTileItem* from, int key) {
    const qsizetype at = tiles.indexOf(from);
    // Left and Right step through the ordered list, so they cross row ends and group gaps.
    if (key == Qt::Key_Left) return at > 0 ? tiles[at - 1] : nullptr;
    if (key == Qt::Key_Right) return at + 1 < tiles.size() ? tiles[at + 1] : nullptr;
    if (key != Qt::Key_Up && key != Qt::Key_Down) return nullptr;
    // The nearest tile of the next row up or down, closest in x.
    TTileItem* best = nullptr;
    for (TTileItem* tile : tiles) {
      // Only tiles strictly above or below count, so tiles in the same row are skipped.
      const bool inDirection = key == Qt::Key_Down ? tile->y() > from->y() : tile->y() < from->y();
      if (!inDirection) continue;
      if (!best) {
        best = tile;
        continue;
      }
      // The nearer row wins first, then the smaller x distance: from (136,16), a tile at (136,y1)
      // beats one at (16,y1), and any tile on a row beyond y1 loses.
      const int rowDistance = std::abs(tile->y() - from->y()) - std::abs(best->y() - from->y());
      if (rowDistance < 0 || (rowDistance == 0 && std::abs(tile->x() - from->x()) < std::abs(best->x() - from->x())))
        best = tile;
    }
    return best;
  }

  // The flow is the scroll area's widget, so its parent is the viewport and the viewport's parent
  // the area; outside a scroll area nothing scrolls.
  void ScrollTo(QWidget* tile) {
    // The flow sits in the scroll area's viewport.
    if (auto* area = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
      area->ensureWidgetVisible(tile);
  }

  // Lays the tiles out for `width`; returns the height they need.
  int Place(int width, bool move) const {
    const int cell = TTileItem::kCellSize;
    int x = kMargin;
    int y = kMargin;
    int lastGroup = -1;
    for (TTileItem* tile : OrderedTiles()) {
      // After a tile, x already carries kSpacing; adding kGroupGap - kSpacing (24) makes the gap
      // 32. At a row start no gap is added.
      if (lastGroup >= 0 && tile->Group() != lastGroup && x > kMargin) x += kGroupGap - kSpacing;
      // The x > kMargin test keeps a tile wider than the space on its own row instead of wrapping
      // before every tile.
      if (x > kMargin && x + cell + kMargin > width) {
        x = kMargin;
        y += cell + kSpacing;
      }
      if (move) tile->move(x, y);
      x += cell + kSpacing;
      lastGroup = tile->Group();
    }
    // Even with no tiles the height includes one row of cells and both margins.
    return y + cell + kMargin;
  }

  QList<TTileItem*> order_;
};

// The board is added first and so has index 0, which DeactivateDetail returns to.
TTileBoard::TTileBoard(const QString& title, QWidget* parent) : QStackedWidget(parent) {
  auto* board = new QWidget(this);
  auto* boardLayout = new QVBoxLayout(board);
  boardLayout->setContentsMargins(0, 0, 0, 0);
  auto* titleLabel = new QLabel(title, board);
  QFont titleFont = titleLabel->font();
  titleFont.setPointSize(20);
  titleLabel->setFont(titleFont);
  // Indents the title like the tiles.
  titleLabel->setContentsMargins(TTileFlow::kMargin, 12, TTileFlow::kMargin, 0);
  boardLayout->addWidget(titleLabel);

  // Only while there is no profile: what one is, and the way to the first.
  emptyHint_ = new QWidget(board);
  emptyHint_->setObjectName(QStringLiteral("EmptyBoardHint"));
  auto* hintLayout = new QHBoxLayout(emptyHint_);
  hintLayout->setContentsMargins(TTileFlow::kMargin, 8, TTileFlow::kMargin, 0);
  auto* hintText = new QLabel(
      QStringLiteral("Ein Profil ist eine Kachel: ein Klick darauf scannt und speichert den Stapel."), emptyHint_);
  hintText->setObjectName(QStringLiteral("EmptyBoardHintText"));
  hintLayout->addWidget(hintText);
  auto* firstProfile = new QPushButton(QStringLiteral("&Erstes Profil anlegen"), emptyHint_);
  firstProfile->setObjectName(QStringLiteral("FirstProfileButton"));
  firstProfile->setToolTip(QStringLiteral("Ein Profil anlegen und in den Einstellungen bearbeiten"));
  // The board only signals the request; making the profile is left to the receiver.
  connect(firstProfile, &QPushButton::clicked, this, &TTileBoard::AddProfileRequested);
  hintLayout->addWidget(firstProfile, 0, Qt::AlignVCenter);
  hintLayout->addStretch(1);
  boardLayout->addWidget(emptyHint_);

  scrollArea_ = new QScrollArea(board);
  scrollArea_->setFrameShape(QFrame::NoFrame);
  // The flow takes the viewport's width and the horizontal bar is off, so tiles wrap rather than
  // scroll sideways.
  scrollArea_->setWidgetResizable(true);
  scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  flow_ = new TTileFlow(scrollArea_);
  scrollArea_->setWidget(flow_);
  boardLayout->addWidget(scrollArea_, 1);

  auto* actionBar = new QWidget(board);
  actionBar->setObjectName(QStringLiteral("ActionBar"));
  auto* actionLayout = new QHBoxLayout(actionBar);
  statusLine_ = new QLabel(actionBar);
  statusLine_->setObjectName(QStringLiteral("BoardStatusLine"));
  // Rich text, so the document lines can be links.
  statusLine_->setTextFormat(Qt::RichText);
  statusLine_->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // A document's link opens it with the desktop's program for its type.
  statusLine_->setOpenExternalLinks(true);
  // Long paths wrap: the board narrows with the window.
  statusLine_->setWordWrap(true);
  statusLine_->setMinimumWidth(1);
  actionLayout->addWidget(statusLine_, 1);
  openFolderButton_ = new QPushButton(QIcon::fromTheme(QStringLiteral("folder-open")),
                                      QStringLiteral("&Ordner \u00f6ffnen"), actionBar);
  openFolderButton_->setObjectName(QStringLiteral("OpenFolderButton"));
  openFolderButton_->setToolTip(QStringLiteral("Den Ordner des Dokuments in der Dateiverwaltung \u00f6ffnen"));
  // Shown only while the status lists a document.
  openFolderButton_->hide();
  connect(openFolderButton_, &QPushButton::clicked, this, &TTileBoard::OpenLastFolder);
  actionLayout->addWidget(openFolderButton_);
  auto* closeButton = new QPushButton(QStringLiteral("&Close"), actionBar);
  closeButton->setToolTip(QStringLiteral("Quorvane beenden"));
  closeButton->setObjectName(QStringLiteral("CloseButton"));
  connect(closeButton, &QPushButton::clicked, this, &TTileBoard::CloseRequested);
  actionLayout->addWidget(closeButton);
  boardLayout->addWidget(actionBar);
  addWidget(board);

  detail_ = new QWidget(this);
  auto* detailLayout = new QVBoxLayout(detail_);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  auto* header = new QHBoxLayout();
  header->setContentsMargins(8, 8, 8, 0);
  backButton_ = new QToolButton(detail_);
  backButton_->setObjectName(QStringLiteral("BackButton"));
  backButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  backButton_->setToolTip(QStringLiteral("Zurück (Esc, Alt+\u2190)"));
  backButton_->setAutoRaise(true);
  backButton_->setIconSize(QSize(28, 28));
  // The result is dropped: when the page refuses to close, the detail stays.
  connect(backButton_, &QToolButton::clicked, this, [this] { DeactivateDetail(); });
  header->addWidget(backButton_);
  detailCaption_ = new QLabel(detail_);
  detailCaption_->setFont(titleFont);
  detailCaption_->setMinimumWidth(1);  // a long title does not hold the window wide
  header->addWidget(detailCaption_, 1);
  detailLayout->addLayout(header);
  detailPages_ = new QStackedWidget(detail_);
  detailLayout->addWidget(detailPages_, 1);
  addWidget(detail_);
}

TTileItem* TTileBoard::AddTile(int group) {
  auto* tile = new TTileItem(group, flow_);
  connect(tile, &TTileItem::clicked, this, [this, tile] { ActivateDetail(*tile); });
  flow_->Add(tile);
  ShowWhetherEmpty();
  return tile;
}

// Only group 0 tiles count; tiles of other groups leave the hint visible.
void TTileBoard::ShowWhetherEmpty() { emptyHint_->setVisible(GroupTiles(0).isEmpty()); }

void TTileBoard::RemoveGroupTiles(int group) {
  for (TTileItem* tile : flow_->Tiles()) {
    if (tile->Group() != group) continue;
    // Clears active_ so it never points at a deleted tile.
    if (tile == active_) active_ = nullptr;
    flow_->Remove(tile);
    // Hidden at once, since deleteLater removes the tile only later.
    tile->hide();
    tile->deleteLater();
  }
  flow_->update();
  ShowWhetherEmpty();
}

QList<TTileItem*> TTileBoard::GroupTiles(int group) const {
  QList<TTileItem*> tiles;
  for (TTileItem* tile : flow_->OrderedTiles()) {
    if (tile->Group() == group) tiles << tile;
  }
  return tiles;
}

void TTileBoard::SetStatusText(const QString& text, const QStringList& documents) {
  statusText_ = text;
  // Escaped before the line breaks become <br>, so only those tags survive.
  QString html = text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
  for (const QString& document : documents) {
    const QString shown = QDir::toNativeSeparators(document);
    statusText_ += u'\n' + shown;
    html += QStringLiteral("<br><a href=\"%1\">%2</a>")
                .arg(QUrl::fromLocalFile(document).toString(QUrl::FullyEncoded).toHtmlEscaped(), shown.toHtmlEscaped());
  }
  statusHtml_ = html;
  statusLine_->setText(html);
  lastFolder_ = documents.isEmpty() ? QString() : QFileInfo(documents.last()).absolutePath();
  openFolderButton_->setVisible(!lastFolder_.isEmpty());
}

QString TTileBoard::StatusText() const { return statusText_; }

void TTileBoard::OpenLastFolder() {
  // When the folder opens, the status stays as it is.
  if (QFileInfo(lastFolder_).isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(lastFolder_))) return;
  // Said below the outcome, which stays as it was.
  const QString text = QFileInfo(lastFolder_).isDir()
                           ? QStringLiteral(
                                 "Der Ordner %1 konnte nicht ge\u00f6ffnet werden: kein Programm zum "
                                 "Anzeigen von Ordnern gefunden.")
                           : QStringLiteral("Der Ordner %1 konnte nicht ge\u00f6ffnet werden: es gibt ihn nicht mehr.");
  const QString line = text.arg(QDir::toNativeSeparators(lastFolder_));
  // Repeated clicks add the same line only once.
  if (statusText_.endsWith(line)) return;
  statusText_ += u'\n' + line;
  // Appended to the stored HTML, so the document links stay.
  statusHtml_ += QStringLiteral("<br>") + line.toHtmlEscaped();
  statusLine_->setText(statusHtml_);
}

void TTileBoard::ActivateDetail(TTileItem& tile) {
  // A second click while a tile is active does nothing.
  if (active_) return;
  active_ = &tile;
  SetStatusText(QString());
  detailCaption_->setText(tile.DetailCaption());
  if (QWidget* page = tile.DetailPage()) {
    // Each page is added to the stack once and reused; a tile without a page leaves the previous
    // page current.
    if (detailPages_->indexOf(page) < 0) detailPages_->addWidget(page);
    detailPages_->setCurrentWidget(page);
  }
  setCurrentWidget(detail_);
  // The hook runs after the detail page is already shown.
  if (tile.OnActivateDetail) tile.OnActivateDetail(tile);
}

void TTileBoard::keyPressEvent(QKeyEvent* event) {
  // Keys no control of the page took: Esc and Alt+Left go back like the arrow.
  const bool back = (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
                    (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
  // Without an active tile, Esc and Alt+Left go to the base class.
  if (active_ && back) {
    DeactivateDetail();
    return;
  }
  QStackedWidget::keyPressEvent(event);
}

bool TTileBoard::DeactivateDetail() {
  if (!active_) return true;
  TTileItem* leaving = active_;
  // A false hook keeps the detail page open and active_ set.
  if (leaving->OnDeactivateDetail && !leaving->OnDeactivateDetail(*leaving)) return false;
  active_ = nullptr;
  setCurrentIndex(0);
  // Back on the board, the keyboard is where the user left it (the tiles may have been made anew).
  if (flow_->OrderedTiles().contains(leaving)) {
    leaving->setFocus(Qt::OtherFocusReason);
  } else {
    // When the tile left is gone, the first tile gets the focus instead.
    FocusFirstTile();
  }
  return true;
}

void TTileBoard::FocusFirstTile() {
  const QList<TTileItem*> tiles = flow_->OrderedTiles();
  if (!tiles.isEmpty()) tiles.front()->setFocus(Qt::OtherFocusReason);
}

}  // namespace quorvane
