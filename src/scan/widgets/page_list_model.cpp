#include "scan/widgets/page_list_model.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <map>

#include "scan/widgets/page_thumbnail.h"
#include "scan/widgets/thumbnail_maker.h"

namespace quorvane {
namespace {

constexpr int kFrameWidth = 4;
const QColor kSelectionColor(Qt::yellow);
const QColor kThumbnailBackground(Qt::gray);
const QString kPageRowType = QStringLiteral("application/x-quorvane-page-row");

}  // namespace

TPageListModel::TPageListModel(TPageList& pages, QObject* parent) : QAbstractListModel(parent), pages_(pages) {}

int TPageListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant TPageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DecorationRole) {
    const TShown& shown = shown_[static_cast<std::size_t>(index.row())];
    if (maker_ && shown.thumbnail.isNull()) maker_->Request(shown.page, edge_);
    return Framed(shown);
  }
  // The page number below the thumbnail: the number the review and the name dialog speak of.
  if (role == Qt::DisplayRole) return QString::number(index.row() + 1);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignTop);
  if (role == Qt::SizeHintRole) return ItemSize();
  return {};
}

QSize TPageListModel::ItemSize() const {
  const int framed = edge_ + 2 * kFrameWidth;
  return {framed, framed + QFontMetrics(QGuiApplication::font()).height() + 2};
}

QImage TPageListModel::Framed(const TShown& shown) const {
  QImage framed(edge_ + 2 * kFrameWidth, edge_ + 2 * kFrameWidth, QImage::Format_RGB32);
  framed.fill(shown.selected && framesSelection_ ? kSelectionColor : kThumbnailBackground);
  QPainter painter(&framed);
  const QImage& thumbnail = shown.thumbnail;
  painter.drawImage((framed.width() - thumbnail.width()) / 2, (framed.height() - thumbnail.height()) / 2, thumbnail);
  return framed;
}

void TPageListModel::SetThumbnailSize(int edge) {
  if (edge == edge_) return;
  beginResetModel();
  edge_ = edge;
  if (maker_) maker_->Reset();
  for (TShown& shown : shown_) shown.thumbnail = maker_ ? QImage() : PageThumbnail(*shown.page->Pixels(), edge_);
  endResetModel();
}

void TPageListModel::SetThumbnailsOnDemand() {
  onDemand_ = true;
  MakeThumbnailsAside();
}

void TPageListModel::MakeThumbnailsAside() {
  if (maker_) return;
  maker_ = new TThumbnailMaker(this);
  connect(maker_, &TThumbnailMaker::Made, this, &TPageListModel::Place);
}

void TPageListModel::Place(const std::shared_ptr<TStoredPage>& page, int edge, const QImage& thumbnail) {
  if (edge != edge_) return;
  const auto shown = std::find_if(shown_.begin(), shown_.end(), [&page](const TShown& s) { return s.page == page; });
  if (shown == shown_.end()) return;
  shown->thumbnail = thumbnail;
  const QModelIndex row = index(static_cast<int>(shown - shown_.begin()));
  emit dataChanged(row, row, {Qt::DecorationRole});
}

bool TPageListModel::Sync() {
  std::map<const TStoredPage*, const TShown*> known;
  for (const TShown& shown : shown_) known.emplace(shown.page.get(), &shown);
  int newcomers = 0;
  for (int index = 0; index < pages_.PageCount(); ++index)
    newcomers += known.count(pages_.StoredPage(index).get()) ? 0 : 1;
  // A page arriving from the scanner gets its thumbnail at once, while its
  // pixels are still in memory; a crashed job's hundred pages come all at
  // once, and theirs are made beside the window as they are shown.
  const bool aside = onDemand_ || newcomers > kThumbnailsMadeAtOnce;
  if (aside) MakeThumbnailsAside();

  std::vector<TShown> next;
  next.reserve(static_cast<std::size_t>(pages_.PageCount()));
  bool changed = newcomers > 0 || static_cast<int>(shown_.size()) != pages_.PageCount();
  for (int index = 0; index < pages_.PageCount(); ++index) {
    const std::shared_ptr<TStoredPage> page = pages_.StoredPage(index);
    const bool selected = pages_.IsSelected(index);
    if (const auto found = known.find(page.get()); found != known.end()) {
      const TShown& shown = *found->second;
      changed = changed || &shown - shown_.data() != index || shown.selected != selected;
      next.push_back({page, selected, shown.thumbnail});
    } else {
      next.push_back({page, selected, aside ? QImage() : PageThumbnail(*page->Pixels(), edge_)});
    }
  }
  if (!changed) return false;
  beginResetModel();
  shown_ = std::move(next);
  endResetModel();
  return true;
}

Qt::ItemFlags TPageListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractListModel::flags(index);
  if (!move_) return flags;
  // A thumbnail takes drops too: in a strip that runs from left to right, a drop
  // on it means its place, not above or below it.
  return index.isValid() ? flags | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled : flags | Qt::ItemIsDropEnabled;
}

Qt::DropActions TPageListModel::supportedDropActions() const { return move_ ? Qt::MoveAction : Qt::IgnoreAction; }

QStringList TPageListModel::mimeTypes() const { return {kPageRowType}; }

QMimeData* TPageListModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.size() != 1) return nullptr;  // one page is moved at a time
  auto* data = new QMimeData;
  data->setData(kPageRowType, QByteArray::number(indexes.front().row()));
  return data;
}

bool TPageListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                  const QModelIndex& parent) {
  if (!move_ || action != Qt::MoveAction || !data->hasFormat(kPageRowType)) return false;
  bool ok = false;
  const int from = data->data(kPageRowType).toInt(&ok);
  if (!ok || from < 0 || from >= rowCount()) return false;
  // Dropped on a thumbnail: that place; between thumbnails: before `row`; on empty space: the end.
  int to = parent.isValid() ? parent.row() : (row < 0 ? rowCount() : row);
  if (!parent.isValid() && to > from) --to;
  move_(from, std::clamp(to, 0, rowCount() - 1));
  Sync();
  // The move is done; the view must not remove the dragged row itself.
  return false;
}

}  // namespace quorvane
