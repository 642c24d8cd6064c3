#pragma once

#include <QAbstractListModel>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

#include "scan/pages/page_list.h"

namespace quorvane {

class TThumbnailMaker;

// The page list for the thumbnail view: one item per page, its thumbnail as
// decoration, framed in yellow while the page is selected, and its page number
// as text. The job changes
// the page list directly; Sync brings the model up to date and is called
// whenever the window lets pending events run.
class TPageListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit TPageListModel(TPageList& pages, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Thumbnails are squares of this edge (the profile's PreviewSize).
  void SetThumbnailSize(int edge);
  int ThumbnailSize() const { return edge_; }
  // An item's room: the framed thumbnail and its page number below.
  QSize ItemSize() const;

  // Thumbnails are made beside the window as their rows are first shown,
  // not by Sync: a long list opens at once (the review). Until then a row
  // shows its empty frame.
  void SetThumbnailsOnDemand();

  // More new pages than this in one Sync (a crashed job taken up) get their
  // thumbnails on demand; fewer (pages arriving from the scanner) at once.
  static constexpr int kThumbnailsMadeAtOnce = 2;
  // Follows the page list; true when pages came, went or changed selection.
  bool Sync();

  // For a view with a selection of its own: no yellow frames.
  void SetFramesSelection(bool frames) { framesSelection_ = frames; }
  // Thumbnails can be dragged to another place; `move(from, to)` moves the
  // page in the list (the model follows at the next Sync).
  void SetPageMover(std::function<void(int from, int to)> move) { move_ = std::move(move); }

  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 private:
  struct TShown {
    std::shared_ptr<TStoredPage> page;
    bool selected = false;
    QImage thumbnail;
  };
  QImage Framed(const TShown& shown) const;
  void MakeThumbnailsAside();
  // A thumbnail made beside the window arrived.
  void Place(const std::shared_ptr<TStoredPage>& page, int edge, const QImage& thumbnail);

  TPageList& pages_;
  int edge_ = 260;
  bool framesSelection_ = true;
  std::function<void(int, int)> move_;
  std::vector<TShown> shown_;
  bool onDemand_ = false;
  // Set once thumbnails were made beside the window: those still missing are asked for as their rows show.
  TThumbnailMaker* maker_ = nullptr;
};

}  // namespace quorvane
