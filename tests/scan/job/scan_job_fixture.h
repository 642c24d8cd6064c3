#pragma once

#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "profiles/profile_store.h"
#include "scan/acquisition/acquisition_source.h"
#include "scan/job/profile_job_settings.h"
#include "scan/job/scan_job.h"
#include "scan/store/page_store.h"
#include "scan/pages/page_list.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace quorvane::job_test {

// A sheet of the stack a fake scanner delivers. Each sheet has its own width,
// which is how the stand-in barcode reader tells the sheets apart.
struct TSheet {
  int width = 64;
  bool blank = false;
  int inkPixels = 0;   // on a blank sheet: a few dark pixels, as a signature or a speck
  bool noise = false;  // random pixels, which no coder can make small
};

TPage MakeSheetPage(const TSheet& sheet);

class TFakeSource : public TAcquisitionSource {
 public:
  std::vector<TSheet> sheets;
  bool emptyFeeder = false;
  std::optional<TAcquisitionError> failBeforeFirstPage;
  int failAfterPages = -1;  // >= 0: the device fails after this many sheets
  TScanSettings prepared;
  int acquisitions = 0;
  int delivered = 0;       // sheets drawn in the last acquisition
  bool cancelled = false;  // the last acquisition was cancelled, the rest left in the feeder

  QString Description() const override { return "Fake scanner (fake:0)"; }
  void RefreshCapabilities() override {}
  TPaperState PaperState() override;
  void Prepare(const TScanSettings& settings) override { prepared = settings; }
  TAcquireOutcome Acquire(const TPageArrived& pageArrived) override;
};

// Answers the file-name dialog from a queue and records everything shown.
class TRecordingUi : public TScanJobUi {
 public:
  struct TAnswer {
    bool confirmed = true;
    std::optional<QString> fileName;  // nullopt: keep the proposed name
    QString customerNumber;
  };
  std::deque<TAnswer> answers;
  QStringList statuses;
  QStringList messages;
  QStringList dialogNames;  // the name each dialog opened with
  std::vector<bool> dialogShowedCustomerNumber;
  std::function<void()> beforeAnswer;            // runs as each dialog opens
  std::function<void(const QString&)> onStatus;  // runs as each status shows
  std::vector<std::pair<int, int>> progress;     // (done, total) as reported
  int closed = 0;
  int keptPages = 0;  // what the job said it kept, 0 when it said nothing

  void ShowStatus(const QString& text) override {
    statuses << text;
    if (onStatus) onStatus(text);
  }
  void ShowMessage(const QString& text) override { messages << text; }
  void ProcessMessages() override {}
  void SetBusyCursor(bool) override {}
  TFileNameAnswer AskFileNameDialog(const QString& fileName, bool showCustomerNumber) override;
  // Questions asked, answered from `yesNoAnswers` ("Ja" once it is empty).
  QStringList questions;
  std::deque<bool> yesNoAnswers;
  bool AskYesNo(const QString& question) override {
    questions << question;
    if (yesNoAnswers.empty()) return true;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }
  void JobClosed() override { ++closed; }
  void ShowProgress(int done, int total) override;
  // As the window does: on a thread of its own, this one waiting.
  void RunAside(const std::function<void()>& work, const std::function<void()>& cancel) override;
  int asides = 0;
  // > 0: the save is cancelled as it reaches this page ("Abbrechen").
  int cancelAtPage = 0;
  void PagesKept(int count) override { keptPages = count; }

 private:
  std::function<void()> cancel_;
};

// A data folder, an output folder, one profile and a job over a fake scanner.
class ScanJobTest : public ::testing::Test {
 protected:
  ScanJobTest();

  // Fills the one profile row; null fields read as 0, false or empty.
  void SetProfile(std::initializer_list<std::pair<TProfileField, QVariant>> values);
  TScanJob& Job();
  // Runs a job with the profile as the window would, the counter written back.
  TJobOutcome RunScan();
  // Takes up a crashed job's folder with the settings it kept.
  TJobOutcome Recover(std::unique_ptr<TPageStore> store);
  QString OutputPath(const QString& fileName) const { return outputDir.filePath(fileName); }
  QStringList OutputFiles() const;
  QStringList LogLines() const;
  // Pages of a TIFF document, counted by libtiff.
  static int TiffPageCount(const QString& path);
  // Widths of the pages of a TIFF document, in page order.
  static std::vector<int> TiffPageWidths(const QString& path);

  QTemporaryDir home;
  QDir outputDir;
  TProfileStore dm;
  TPageList pages;
  TRecordingUi ui;
  TFakeSource source;
  TBackupSettings backup;
  std::map<int, QStringList> codesByWidth;  // what the stand-in reader finds on a sheet
  const QDateTime now{QDate(2020, 3, 7), QTime(14, 2, 9)};

 private:
  std::unique_ptr<TScanJob> job_;
};

}  // namespace quorvane::job_test
