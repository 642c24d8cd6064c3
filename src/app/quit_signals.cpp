/*
 * Turns the quit signals into a Qt signal. BlockQuitSignals masks them, so the kernel queues them
 * instead of running a handler. TQuitSignals reads that queue through a signalfd, watched by a
 * socket notifier that stays off until Listen.
 */
#include "app/quit_signals.h"

#include <QSocketNotifier>

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace quorvane {

namespace {

sigset_t QuitSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
  return set;
}

}  // namespace

void BlockQuitSignals() {
  const sigset_t set = QuitSignalSet();
  if (const int error = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0)
    throw std::system_error(error, std::generic_category(), "pthread_sigmask");
}

TQuitSignals::TQuitSignals(QObject* parent) : QObject(parent) {
  // Blocked again here for a caller that forgot; threads started earlier keep their mask.
  BlockQuitSignals();
  const sigset_t set = QuitSignalSet();
  // Non-blocking, so Drain's read loop ends with an error once the queue is empty instead of
  // waiting.
  fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  notifier_->setEnabled(false);
  connect(notifier_, &QSocketNotifier::activated, this, &TQuitSignals::Drain);
}

TQuitSignals::~TQuitSignals() {
  delete notifier_;
  ::close(fd_);
}

void TQuitSignals::Listen() { notifier_->setEnabled(true); }

void TQuitSignals::Drain() {
  signalfd_siginfo info{};
  bool received = false;
  while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) received = true;
  if (received) emit QuitRequested();
}

}  // namespace quorvane
