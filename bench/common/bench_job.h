#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

#include "scan/acquisition/acquisition_source.h"
#include "scan/job/scan_job_ui.h"

namespace quorvane::bench {

// A feeder for job benchmarks: `count` pages made by `makePage(i)`, at
// `pagesPerMinute` like a real feeder (0: as fast as they are made).
// LastPage() runs from the moment the last page was handed over.
class TPacedFeeder : public TAcquisitionSource {
 public:
  TPacedFeeder(int count, int pagesPerMinute, std::function<TPage(int index)> makePage);
  QString Description() const override { return QStringLiteral("paced feeder"); }
  void RefreshCapabilities() override {}
  TPaperState PaperState() override { return {}; }
  void Prepare(const TScanSettings&) override {}
  TAcquireOutcome Acquire(const TPageArrived& pageArrived) override;
  const QElapsedTimer& LastPage() const { return lastPage_; }

 private:
  int count_;
  int pagesPerMinute_;
  std::function<TPage(int index)> makePage_;
  QElapsedTimer lastPage_;
};

// Statuses go nowhere, messages to stderr; the dialog is confirmed with `name`.
class TQuietUi : public TScanJobUi {
 public:
  explicit TQuietUi(QString name) : name_(std::move(name)) {}
  void ShowStatus(const QString&) override {}
  void ShowMessage(const QString& text) override;
  void ProcessMessages() override {}
  void SetBusyCursor(bool) override {}
  TFileNameAnswer AskFileNameDialog(const QString&, bool) override { return {true, name_, {}}; }
  bool AskYesNo(const QString&) override { return false; }
  void PagesKept(int) override {}

 private:
  QString name_;
};

}  // namespace quorvane::bench
