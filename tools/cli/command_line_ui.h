#pragma once

#include <QString>
#include <QTextStream>
#include <optional>

#include "scan/job/scan_job.h"
#include "scan/job/scan_job_ui.h"

namespace quorvane::cli {

// The exit status of a job that ran: 0 saved, 1 failed or postponed with the
// pages kept, 3 cancelled or discarded by the user, 5 saved without all pages
// or without some pages' text, which it then says on stderr.
int JobExitStatus(const TScanJob& job, TJobOutcome outcome);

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
  void ShowPageNote(const QString& text) override;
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

// The same, keeping the count that an interrupt reports (TInterruptNotice)
// up to date with the job's pages.
class TInterruptibleJobUi : public TCommandLineUi {
 public:
  TInterruptibleJobUi(TDialogAnswer answer, bool showStatuses, const TPageList& pages)
      : TCommandLineUi(std::move(answer), showStatuses), pages_(pages) {}
  void PageListChanged() override;

 private:
  const TPageList& pages_;
};

}  // namespace quorvane::cli
