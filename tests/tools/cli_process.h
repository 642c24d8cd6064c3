#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorvane::testing {

struct CliResult {
  int exitCode = -1;  // -1 when the tool did not end normally
  QString out;
  QString err;
};

// The environment of a tool run on the data folder `home`, its settings store below it.
QProcessEnvironment CliEnvironment(const QString& home);

// Runs quorvane-cli with `args` in `home` (also its working folder).
// `inChild` runs in the child before the tool starts (limits, signals).
CliResult RunCli(const QString& home, const QStringList& args, const std::function<void()>& inChild = {});

// The pages `recover --list` offers for the data folder `home`, summed over its jobs.
int OfferedPages(const QString& home);

}  // namespace quorvane::testing
