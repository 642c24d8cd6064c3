/*
 * Handles SIGINT and SIGTERM for as long as a TInterruptNotice exists. The constructor installs
 * the handlers and the destructor restores the previous ones. The handler builds its message in a
 * stack buffer from the atomic count set by SetPagesKept, writes it with write(2), then resets the
 * signal to its default action and raises it again, so the process ends as that signal would end
 * it.
 */
#include "interrupt_notice.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace quorvane::cli {
namespace {

// The handler reads this, so it must be lock-free, which the static_assert checks at compile time.
std::atomic<int> pagesKept{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction previousInt {};
struct sigaction previousTerm {};

// Copies text without its terminating NUL, and used moves past it.
void Append(char* buffer, std::size_t& used, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(buffer + used, text, length);
  used += length;
}

// Only what a signal handler may call: no allocation, no stdio, no locks.
void SayAndEnd(int signal) {
  char buffer[160];
  std::size_t used = 0;
  const int count = pagesKept.load();
  if (count <= 0) {
    Append(buffer, used, "quorvane-cli: Abgebrochen, es ist keine Seite gescannt.\n");
  } else {
    char digits[12];
    int length = 0;
    // Digits come out least significant first, e.g. 42 gives '2','4', and the loop below writes
    // them back in reverse.
    for (int rest = count; rest > 0; rest /= 10) digits[length++] = static_cast<char>('0' + rest % 10);
    Append(buffer, used, "quorvane-cli: Abgebrochen. Die ");
    while (length > 0) buffer[used++] = digits[--length];
    Append(buffer, used, count == 1 ? " Seite bleibt" : " Seiten bleiben");
    Append(buffer, used, " erhalten: quorvane-cli recover\n");
  }
  // The result of write is ignored because nothing further could be reported.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, buffer, used);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

TInterruptNotice::TInterruptNotice() {
  struct sigaction action {};
  action.sa_handler = SayAndEnd;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &previousInt);
  ::sigaction(SIGTERM, &action, &previousTerm);
}

TInterruptNotice::~TInterruptNotice() {
  ::sigaction(SIGINT, &previousInt, nullptr);
  ::sigaction(SIGTERM, &previousTerm, nullptr);
}

void TInterruptNotice::SetPagesKept(int count) { pagesKept.store(count); }

}  // namespace quorvane::cli
