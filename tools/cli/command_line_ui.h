#pragma once

#include <QString>
#include <QTextStream>
#include <optional>

#include "scan/job/scan_job.h"
#include "scan/job/scan_job_ui.h"

namespace quorvane::cli {

// The exit status of a job that ran: 0 saved, 1 failed or postponed with the
// pages kept, 3 cancelled or discarded by the user, 5 saved without all pages.
int JobExitStatus(TJobOutcome outcome);

// Says on stderr that `count` pages stay in their job folder and how to save them.
void PrintPagesKept(int count);

// How the file-name dialog is answered without a person: once, from the
// arguments; when it comes again (a name refused) it is cancelled, so no
// answer loops.
struct TDialogAnswer {
  std::optional<QString> name;  // nullopt: the proposed name
  QString customerNumber;
  bool cancel = false;
};

// A job's user interface on a terminal: statuses on stdout (when wanted),
// messages on stderr.
class TCommandLineUi : public TScanJobUi {
 public:
  TCommandLineUi(TDialogAnswer answer, bool showStatuses) : answer_(std::move(answer)), showStatuses_(showStatuses) {}

  void ShowStatus(const QString& text) override;
  void ShowMessage(const QString& text) override;
  void ProcessMessages() override {}
  void SetBusyCursor(bool) override {}
  TFileNameAnswer AskFileNameDialog(const QString& fileName, bool showCustomerNumber) override;
  void PagesKept(int count) override;
  // Asked only whether to discard the pages, which --cancel has answered.
  bool AskYesNo(const QString&) override { return true; }
  bool AnswersOnce() const override { return true; }
  void ShowProgress(int done, int total) override;

 private:
  TDialogAnswer answer_;
  bool showStatuses_;
  QTextStream out_{stdout};
  int dialogs_ = 0;
  QString step_ = QStringLiteral("Speichern");  // the pass the progress belongs to
};

}  // namespace quorvane::cli
