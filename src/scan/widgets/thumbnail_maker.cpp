#include "scan/widgets/thumbnail_maker.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>

#include "scan/widgets/page_thumbnail.h"

namespace quorvane {

TThumbnailMaker::TThumbnailMaker(QObject* parent) : QObject(parent) {
  // One page at a time: the other core stays free for the window and the job.
  pool_.setMaxThreadCount(1);
}

TThumbnailMaker::~TThumbnailMaker() {
  pool_.clear();
  pool_.waitForDone();
}

void TThumbnailMaker::Request(const std::shared_ptr<TStoredPage>& page, int edge) {
  if (!requested_.insert(page).second) return;
  pool_.start([self = QPointer<TThumbnailMaker>(this), page, edge] {
    QImage thumbnail;
    try {
      thumbnail = PageThumbnail(*page->Pixels(), edge);
    } catch (const std::exception&) {
      return;  // its frame stays empty
    }
    // Told on the window's thread, and only while the maker is still there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, page, edge, thumbnail] {
          if (self) emit self->Made(page, edge, thumbnail);
        },
        Qt::QueuedConnection);
  });
}

void TThumbnailMaker::Reset() {
  pool_.clear();
  requested_.clear();
}

}  // namespace quorvane
