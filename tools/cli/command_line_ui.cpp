#include "command_line_ui.h"

#include "command_line.h"

#include <QStringList>

#include <stdexcept>

namespace quorvane::cli {

int JobExitStatus(TJobOutcome outcome) {
  switch (outcome) {
    case TJobOutcome::Saved: return 0;
    case TJobOutcome::SavedIncomplete: return 5;
    case TJobOutcome::SaveFailed: return 1;
    case TJobOutcome::NothingToSave: return 1;
    case TJobOutcome::Cancelled: return 3;
    case TJobOutcome::Discarded: return 3;
    case TJobOutcome::Postponed: return 1;
  }
  throw std::logic_error("unknown job outcome");
}

void TCommandLineUi::ShowStatus(const QString& text) {
  if (showStatuses_) out_ << text << Qt::endl;
}

void TCommandLineUi::ShowMessage(const QString& text) { PrintError(text); }

TFileNameAnswer TCommandLineUi::AskFileNameDialog(const QString& fileName, bool showCustomerNumber) {
  ++dialogs_;
  TFileNameAnswer answer;
  answer.fileName = answer_.name.value_or(fileName);
  if (showCustomerNumber) answer.customerNumber = answer_.customerNumber;
  answer.confirmed = !answer_.cancel && dialogs_ == 1;
  return answer;
}

void TCommandLineUi::ShowProgress(int done, int total) { ShowTerminalProgress(done, total); }

void TCommandLineUi::PagesKept(int count) {
  PrintError(QStringLiteral("Die %1 Seiten bleiben erhalten: quorvane-cli recover").arg(count));
}

}  // namespace quorvane::cli
