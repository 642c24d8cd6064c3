#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorvane {

// Blocks SIGTERM, SIGINT and SIGHUP (logout, shutdown, Ctrl+C, a closed
// terminal) in the calling thread and so in every thread started after it.
// Called first in main, before any library starts a thread: a blocked signal
// waits for TQuitSignals whatever a library does to its handler (SANE's test
// backend puts SIGTERM back to its default at every scan).
void BlockQuitSignals();

// The blocked quit signals as a Qt signal on the user-interface thread, read
// through a signalfd; a signal that comes before Listen waits there. One
// instance at a time.
class TQuitSignals : public QObject {
  Q_OBJECT

 public:
  explicit TQuitSignals(QObject* parent = nullptr);
  ~TQuitSignals() override;

  // From now on each signal received emits QuitRequested.
  void Listen();

 signals:
  void QuitRequested();

 private:
  void Drain();

  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quorvane
