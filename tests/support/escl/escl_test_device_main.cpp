// The eSCL test scanner as a program of its own, so that SANE's backend in the
// test reaches it over a real socket: prints its port, serves until its
// standard input closes (the test ended) or ten minutes have passed.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

#include "escl_server.h"

namespace {

constexpr int kLifetimeMs = 10 * 60 * 1000;

bool ParseArguments(const QStringList& args, quorvane::testing::TEsclBehaviour* behaviour) {
  for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
    bool ok = false;
    const int value = args[i + 1].toInt(&ok);
    if (!ok) return false;
    if (args[i] == u"--sheets") {
      behaviour->Sheets = value;
    } else if (args[i] == u"--jam-after") {
      behaviour->JamAfter = value;
    } else if (args[i] == u"--vanish-after") {
      behaviour->VanishAfter = value;
    } else if (args[i] == u"--slow-first-ms") {
      behaviour->SlowFirstMs = value;
    } else if (args[i] == u"--stall-at") {
      behaviour->StallAt = value;
    } else if (args[i] == u"--png") {
      behaviour->Png = value != 0;
    } else {
      return false;
    }
  }
  return args.size() % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  quorvane::testing::TEsclBehaviour behaviour;
  if (!ParseArguments(app.arguments(), &behaviour)) {
    std::fprintf(stderr,
                 "usage: %s [--sheets N] [--jam-after N] [--vanish-after N] "
                 "[--slow-first-ms MS] [--stall-at N] [--png 0|1]\n",
                 argv[0]);
    return 64;
  }
  quorvane::testing::TEsclServer server(behaviour);
  const quint16 port = server.Listen();
  if (port == 0) return 1;
  std::printf("%u\n", port);
  std::fflush(stdout);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
    char byte;
    if (read(STDIN_FILENO, &byte, 1) <= 0) {
      input.setEnabled(false);
      QCoreApplication::quit();
    }
  });
  QTimer::singleShot(kLifetimeMs, &app, &QCoreApplication::quit);
  return app.exec();
}
