#include "command_line_ui.h"

#include "command_line.h"
#include "interrupt_notice.h"
#include "scan/pages/page_list.h"
#include "shell/user_numbers.h"

#include <QStringList>

#include <stdexcept>

namespace quorvane::cli {
namespace {

// The step a status of the job opens, by the words it begins with; empty for other statuses.
QString ProgressStep(const QString& status) {
  if (status.startsWith(QStringLiteral("Seiten werden ausgerichtet"))) return QStringLiteral("Ausrichten");
  if (status.startsWith(QStringLiteral("Texterkennung"))) return QStringLiteral("Texterkennung");
  if (status.startsWith(QStringLiteral("Speicher Datei"))) return QStringLiteral("Speichern");
  return {};
}

// Says on stderr that `count` pages stay in their job folder and how to save them.
void PrintPagesKept(int count) {
  PrintError((count == 1 ? QStringLiteral("Die 1 Seite bleibt erhalten")
                         : QStringLiteral("Die %1 Seiten bleiben erhalten").arg(count)) +
             QStringLiteral(": quorvane-cli recover"));
}

int ExitStatus(TJobOutcome outcome) {
  switch (outcome) {
    case TJobOutcome::Saved: return 0;
    case TJobOutcome::SavedIncomplete: return 5;
    case TJobOutcome::SavedWithoutText: return 5;
    case TJobOutcome::SaveFailed: return 1;
    case TJobOutcome::NothingToSave: return 1;
    case TJobOutcome::Cancelled: return 3;
    case TJobOutcome::Discarded: return 3;
    case TJobOutcome::Postponed: return 1;
  }
  throw std::logic_error("unknown job outcome");
}

}  // namespace

int JobExitStatus(const TScanJob& job, TJobOutcome outcome) {
  // A script must not take a document that lacks part of the stack for complete.
  if (job.AcquisitionInterrupted())
    PrintError(QStringLiteral("Der Stapel ist nicht vollst\u00e4ndig: ") +
               CountedNoun(job.ScannedPages(), QStringLiteral("Seite"), QStringLiteral("Seiten")) +
               QStringLiteral(" gelesen."));
  if (const int textless = job.PagesWithoutText(); textless > 0)
    PrintError(CountedNoun(textless, QStringLiteral("Seite"), QStringLiteral("Seiten")) +
               QStringLiteral(" ohne Text gespeichert."));
  return ExitStatus(outcome);
}

void TCommandLineUi::ShowStatus(const QString& text) {
  // The job names each pass with pages in the status it shows before it (and during it).
  if (const QString step = ProgressStep(text); !step.isEmpty()) step_ = step;
  if (showStatuses_) out_ << text << Qt::endl;
}

void TCommandLineUi::ShowMessage(const QString& text) { PrintError(text); }

void TCommandLineUi::ShowPageNote(const QString& text) { PrintError(text); }

TFileNameAnswer TCommandLineUi::AskFileNameDialog(const QString& fileName, bool showCustomerNumber) {
  ++dialogs_;
  TFileNameAnswer answer;
  answer.fileName = answer_.name.value_or(fileName);
  if (showCustomerNumber) answer.customerNumber = answer_.customerNumber;
  answer.confirmed = !answer_.cancel && dialogs_ == 1;
  return answer;
}

void TCommandLineUi::ShowProgress(int done, int total) { ShowTerminalProgress(step_, done, total); }

void TCommandLineUi::PagesKept(int count) { PrintPagesKept(count); }

void TInterruptibleJobUi::PageListChanged() { TInterruptNotice::SetPagesKept(pages_.PageCount()); }

}  // namespace quorvane::cli
