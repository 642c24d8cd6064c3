#include "bench_job.h"

#include <QTextStream>
#include <QThread>

#include <algorithm>

namespace quorvane::bench {

TPacedFeeder::TPacedFeeder(int count, int pagesPerMinute, std::function<TPage(int index)> makePage)
    : count_(count), pagesPerMinute_(pagesPerMinute), makePage_(std::move(makePage)) {}

TAcquireOutcome TPacedFeeder::Acquire(const TPageArrived& pageArrived) {
  TAcquireOutcome outcome;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < count_; ++i) {
    if (pagesPerMinute_ > 0) {
      // The sheet passes the sensor.
      const qint64 due = static_cast<qint64>(i + 1) * 60000 / pagesPerMinute_;
      // A scanner's reads come in small pieces, with the job's hook between them.
      while (due > clock.elapsed()) {
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(due - clock.elapsed(), 20)));
        KeepReading();
      }
    }
    pageArrived(makePage_(i));
    ++outcome.PageCount;
  }
  lastPage_.start();
  return outcome;
}

void TQuietUi::ShowMessage(const QString& text) { QTextStream(stderr) << text << Qt::endl; }

}  // namespace quorvane::bench
