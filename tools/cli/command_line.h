#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One subcommand's arguments: its options, its usage and its errors, the same
// for every subcommand. Exit statuses that end a call before it runs:
namespace quorvane::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitUsage = 64;

// Writes "quorvane-cli: TEXT" to stderr, one prefix per line.
void PrintError(const QString& text);
// "STEP Seite n von N" on one line of stderr that each call overwrites (n
// from 1 on), and cleared by total 0; only on a terminal, never into a pipe or a file.
void ShowTerminalProgress(const QString& step, int done, int total);
// The progress callback of one step ("Texterkennung", "Speichern").
std::function<void(int, int)> TerminalProgress(const QString& step);
// The progress line is gone, so that nothing of it stays on the terminal.
void ClearTerminalProgress();

class TCommandLine {
 public:
  // synopsis: what follows the command's name in the usage ("-o ZIEL BILD...").
  TCommandLine(QString command, QString synopsis, QString summary);

  void AddOption(const QCommandLineOption& option);
  // Parses the arguments after the command's name. Returns the exit status when
  // the call ends here: --help printed (0), or a wrong call explained (64).
  std::optional<int> Parse(const QStringList& args);

  bool IsSet(const QString& name) const { return parser_.isSet(name); }
  QString Value(const QString& name) const { return parser_.value(name); }
  QStringList Positional() const { return parser_.positionalArguments(); }

  // Names the problem and shows the usage on stderr; returns 64.
  int UsageError(const QString& problem) const;
  QString Usage() const;

 private:
  QString MissingValueOption(const QStringList& args) const;

  QString command_;
  QString synopsis_;
  QString summary_;
  QList<QCommandLineOption> options_;
  QCommandLineParser parser_;
};

}  // namespace quorvane::cli
