/*
 * Gives every subcommand the same argument handling and the same stderr output. Errors and a
 * self-overwriting progress line go to stderr, and the progress line appears only when stderr is a
 * terminal. A TCommandLine is built with its usage texts, given options through AddOption, then
 * run once through Parse. After a Parse that returns nullopt, IsSet, Value and Positional read the
 * parsed result. options_ keeps each added option in the order it was added, for Usage and for the
 * missing-value check.
 */
#include "command_line.h"

#include <QTextStream>

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace quorvane::cli {

namespace {

// The constructor adds this option first, so every subcommand accepts -h and --help, and Usage
// lists it before the others.
const QCommandLineOption kHelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                     QStringLiteral("Zeigt diese Hilfe."));

// Renders an option as the user types it: one-letter names get one dash, longer ones two, and the
// value name follows, e.g. {"h","help"} gives "-h, --help" and export with DATEI gives "--export
// DATEI".
QString OptionNames(const QCommandLineOption& option) {
  QStringList names;
  for (const QString& name : option.names()) names << (name.size() == 1 ? u'-' + name : QStringLiteral("--") + name);
  QString text = names.join(QStringLiteral(", "));
  if (!option.valueName().isEmpty()) text += u' ' + option.valueName();
  return text;
}

// isatty is asked once and the answer is kept in the static for the rest of the process.
bool StderrIsTerminal() {
  static const bool terminal = ::isatty(STDERR_FILENO) == 1;
  return terminal;
}

}  // namespace

// Each line of text gets its own prefix, so "a\nb" prints as two prefixed lines. On a terminal the
// line is erased first.
void PrintError(const QString& text) {
  QTextStream err(stderr);
  // A progress line shown meanwhile gives way to the message.
  if (StderrIsTerminal()) err << "\r\x1b[K";
  for (const QString& line : text.split(u'\n')) err << "quorvane-cli: " << line << '\n';
  err.flush();
}

// With total 0 only the erase sequence is written, which clears the line. The count is clamped
// into 1..total, e.g. done 0 of 5 shows "Seite 1 von 5" and done 7 of 5 shows 5.
void ShowTerminalProgress(const QString& step, int done, int total) {
  if (!StderrIsTerminal()) return;
  QTextStream err(stderr);
  // Carriage return and erase to the end of the line: the next report replaces this one.
  err << "\r\x1b[K";
  // A step that reports the pages it has finished starts at 0; the user counts from page 1.
  if (total > 0) err << "quorvane-cli: " << step << " Seite " << std::clamp(done, 1, total) << " von " << total;
  err.flush();
}

// step is captured by value, so the callback stays usable after the caller's string is gone.
std::function<void(int, int)> TerminalProgress(const QString& step) {
  return [step](int done, int total) { ShowTerminalProgress(step, done, total); };
}

void ClearTerminalProgress() { ShowTerminalProgress(QString(), 0, 0); }

TCommandLine::TCommandLine(QString command, QString synopsis, QString summary)
    : command_(std::move(command)), synopsis_(std::move(synopsis)), summary_(std::move(summary)) {
  // "-o" is an option of its own, not the letters of "--o".
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  AddOption(kHelpOption);
}

// The option goes both to the parser and to options_, and AddOption order is the order Usage
// prints.
void TCommandLine::AddOption(const QCommandLineOption& option) {
  options_ << option;
  parser_.addOption(option);
}

// nullopt means the command should go on. A value means it ends with that exit status.
std::optional<int> TCommandLine::Parse(const QStringList& args) {
  // The parser expects the program's name first.
  if (!parser_.parse(QStringList{QStringLiteral("quorvane-cli")} + args)) {
    // The parser reports names without dashes, so the prefix is rebuilt from the length, e.g. "x"
    // shows as "-x" and "foo" as "--foo".
    if (const QStringList unknown = parser_.unknownOptionNames(); !unknown.isEmpty()) {
      const QString& name = unknown.front();
      return UsageError(QStringLiteral("Unbekannte Option \"%1%2\".")
                            .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
    }
    if (const QString option = MissingValueOption(args); !option.isEmpty())
      return UsageError(QStringLiteral("Die Option \"%1\" braucht einen Wert.").arg(option));
    // Any other failure falls back to the parser's own wording.
    return UsageError(parser_.errorText());
  }
  // --help is looked at only after a successful parse. The usage goes to stdout and the status is
  // 0.
  if (parser_.isSet(kHelpOption)) {
    QTextStream(stdout) << Usage();
    return kExitDone;
  }
  return std::nullopt;
}

// Only the last argument is checked, since only there can an option be left without a following
// value, e.g. args {"-o"} with a valued option "o" returns "-o". Both dash forms match, as the
// single-dash long mode allows.
QString TCommandLine::MissingValueOption(const QStringList& args) const {
  if (args.isEmpty()) return {};
  const QString last = args.back();
  for (const QCommandLineOption& option : options_) {
    if (option.valueName().isEmpty()) continue;
    for (const QString& name : option.names()) {
      if (last == u'-' + name || last == QStringLiteral("--") + name) return last;
    }
  }
  return {};
}

int TCommandLine::UsageError(const QString& problem) const {
  PrintError(problem);
  QTextStream(stderr) << "Aufruf: quorvane-cli " << command_ << ' ' << synopsis_ << "\n"
                      << "\"quorvane-cli " << command_ << " --help\" zeigt alle Optionen.\n";
  return kExitUsage;
}

// Descriptions start at column width+4: two spaces of indent plus names padded to width+2.
// Continuation lines of a multi-line description are indented by the same width+4, so with width
// 14 every description line starts at column 18.
QString TCommandLine::Usage() const {
  QString text = QStringLiteral("Aufruf: quorvane-cli %1 %2\n\n%3\n\nOptionen:\n").arg(command_, synopsis_, summary_);
  qsizetype width = 0;
  for (const QCommandLineOption& option : options_) width = std::max(width, OptionNames(option).size());
  for (const QCommandLineOption& option : options_) {
    const QStringList lines = option.description().split(u'\n');
    text += QStringLiteral("  ") + OptionNames(option).leftJustified(width + 2) + lines.front() + u'\n';
    for (qsizetype i = 1; i < lines.size(); ++i) text += QString(width + 4, u' ') + lines[i] + u'\n';
  }
  return text;
}

}  // namespace quorvane::cli
