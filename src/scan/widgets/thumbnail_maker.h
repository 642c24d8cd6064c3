#pragma once

#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <memory>
#include <set>

#include "scan/store/stored_page.h"

namespace quorvane {

// Makes page thumbnails on a thread beside the window, each page once, and
// tells each one on the window's thread as it is done. A page that cannot be
// read gets none. Destruction drops what has not begun and waits for the page
// in hand.
class TThumbnailMaker : public QObject {
  Q_OBJECT

 public:
  explicit TThumbnailMaker(QObject* parent = nullptr);
  ~TThumbnailMaker() override;

  // Queues the page's thumbnail fitted into an `edge` square, unless it was asked for already.
  void Request(const std::shared_ptr<TStoredPage>& page, int edge);
  // Forgets every request, queued or made (the edge changed).
  void Reset();

 signals:
  void Made(const std::shared_ptr<TStoredPage>& page, int edge, const QImage& thumbnail);

 private:
  QThreadPool pool_;
  std::set<std::shared_ptr<TStoredPage>> requested_;
};

}  // namespace quorvane
