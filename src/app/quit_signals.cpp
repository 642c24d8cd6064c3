#include "app/quit_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace quorvane {

namespace {

int quitPipe[2] = {-1, -1};
constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

extern "C" void OnQuitSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a request.
  [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TQuitSignals::TQuitSignals(QObject* parent) : QObject(parent) {
  if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kQuitSignals) ::sigaction(signal, &action, nullptr);
  notifier_ = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, this);
  notifier_->setEnabled(false);
  connect(notifier_, &QSocketNotifier::activated, this, &TQuitSignals::Drain);
}

TQuitSignals::~TQuitSignals() {
  for (const int signal : kQuitSignals) std::signal(signal, SIG_DFL);
  delete notifier_;
  ::close(quitPipe[0]);
  ::close(quitPipe[1]);
  quitPipe[0] = quitPipe[1] = -1;
}

void TQuitSignals::Listen() { notifier_->setEnabled(true); }

void TQuitSignals::Drain() {
  char bytes[16];
  while (::read(quitPipe[0], bytes, sizeof bytes) > 0) {
  }
  emit QuitRequested();
}

}  // namespace quorvane
