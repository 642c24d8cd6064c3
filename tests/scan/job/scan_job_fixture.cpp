/*
 * Implements the fixture. MakeSheetPage draws a small 1-bit page from a sheet description.
 * TFakeSource delivers those pages with scripted jams and cancels. TRecordingUi records what the
 * job shows and answers its questions from queues. ScanJobTest gives every test a temporary home,
 * an output folder and one profile row, and builds one job wired to a fixed clock and a
 * width-keyed code reader. RunScan and Recover both write the job's counter advances back to the
 * profile after the job returns.
 */
#include "scan_job_fixture.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <exception>
#include <random>
#include <thread>

#include "shell/log.h"

namespace quorvane::job_test {

TPage MakeSheetPage(const TSheet& sheet) {
  TPage page;
  // Every page is 48 pixels high at 200 dpi, 1 bit per sample.
  page.Bitmap = TPageBitmap(sheet.width, 48, pf1Bit);
  page.Params.BitsPerSample = 1;
  page.Params.SamplesPerPixel = 1;
  page.Params.DpiX = page.Params.DpiY = 200;
  if (sheet.noise) {
    // The generator is seeded with the width, so a noisy sheet gives the same bits on every run.
    std::mt19937 random(static_cast<unsigned>(sheet.width));
    for (int y = 0; y < page.Bitmap.Height(); ++y)
      for (std::size_t x = 0; x < page.Bitmap.UsedRowBytes(); ++x)
        page.Bitmap.Row(y)[x] = static_cast<std::uint8_t>(random());
  } else if (!sheet.blank) {
    // A few lines of "text": well above any blank-page tolerance.
    for (int y = 8; y < 40; y += 6)
      for (int x = 4; x < sheet.width - 4; ++x) page.Bitmap.SetWhite(x, y, false);
  }
  const int line = sheet.width - 8;
  // Ink pixels fill rows width − 8 long starting at (4, 20). For width 64, pixel 60 lands at (8,
  // 21).
  for (int k = 0; k < sheet.inkPixels; ++k) page.Bitmap.SetWhite(4 + k % line, 20 + k / line, false);
  return page;
}

TPaperState TFakeSource::PaperState() {
  TPaperState state;
  state.CanDetectPaper = true;
  state.FeederEnabled = true;
  state.FeederLoaded = !emptyFeeder;
  return state;
}

TAcquireOutcome TFakeSource::Acquire(const TPageArrived& pageArrived) {
  ++acquisitions;
  // Thrown before the counters are reset, so delivered and cancelled still describe the previous
  // acquisition.
  if (failBeforeFirstPage) throw *failBeforeFirstPage;
  ForgetCancel();
  delivered = 0;
  cancelled = false;
  TAcquireOutcome outcome;
  for (const TSheet& sheet : sheets) {
    // Checked before the cancel, so failAfterPages 0 fails before any page. Its default of −1
    // never matches.
    if (outcome.PageCount == failAfterPages) {
      outcome.Interrupted = TAcquisitionError(TAcquisitionErrorKind::DeviceError, "Document feeder jammed");
      return outcome;
    }
    if (CancelRequested()) {
      cancelled = outcome.Cancelled = true;
      return outcome;
    }
    ++delivered;
    pageArrived(MakeSheetPage(sheet));
    ++outcome.PageCount;
  }
  return outcome;
}

void TRecordingUi::ShowProgress(int done, int total) {
  progress.emplace_back(done, total);
  // cancel_ is set only inside RunAside, so cancelAtPage acts only on progress reported from work
  // run aside.
  if (cancel_ && cancelAtPage > 0 && done == cancelAtPage) cancel_();
}

void TRecordingUi::RunAside(const std::function<void()>& work, const std::function<void()>& cancel) {
  ++asides;
  cancel_ = cancel;
  std::exception_ptr error;
  // The work runs on its own thread while this one waits. An exception is carried back and
  // rethrown here after cancel_ is cleared.
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
  });
  worker.join();
  cancel_ = nullptr;
  if (error) std::rethrow_exception(error);
}

TFileNameAnswer TRecordingUi::AskFileNameDialog(const QString& fileName, bool showCustomerNumber) {
  dialogNames << fileName;
  dialogShowedCustomerNumber.push_back(showCustomerNumber);
  if (beforeAnswer) beforeAnswer();
  // An empty answer queue declines the dialog and keeps the proposed name.
  if (answers.empty()) return TFileNameAnswer{false, fileName, QString()};
  const TAnswer answer = answers.front();
  answers.pop_front();
  return TFileNameAnswer{answer.confirmed, answer.fileName.value_or(fileName), answer.customerNumber};
}

ScanJobTest::ScanJobTest() {
  // Points QUORVANE_HOME at the temporary directory before any job is built.
  qputenv("QUORVANE_HOME", home.path().toUtf8());
  QDir(home.path()).mkdir("out");
  outputDir = QDir(home.filePath("out"));
  // The single profile row starts with a title and the output folder. All other fields are null.
  dm.MemData.Insert();
  dm.MemDataTitel.SetAsString("Rechnungen");
  dm.MemDataFolder.SetAsString(outputDir.path());
  dm.MemData.Post();
}

void ScanJobTest::SetProfile(std::initializer_list<std::pair<TProfileField, QVariant>> values) {
  dm.MemData.Edit();
  for (const auto& [field, value] : values) dm.MemData.SetValue(field, value);
  dm.MemData.Post();
}

TScanJob& ScanJobTest::Job() {
  if (!job_) {
    // Built on first use and then kept, so CounterAdvances after a run reads that run's job.
    job_ = std::make_unique<TScanJob>(pages, ui, backup, [this] { return &source; });
    job_->SetClock([this] { return now; });
    job_->SetCodeReader([this](const TPageView& page) {
      const auto found = codesByWidth.find(page.width);
      return found == codesByWidth.end() ? QStringList() : found->second;
    });
  }
  return *job_;
}

TJobOutcome ScanJobTest::RunScan() {
  // Settings are read from the profile on each run, so SetProfile calls between cases take effect.
  const TJobSettings settings = ProfileJobSettings(dm);
  const TJobOutcome outcome = Job().RunScanJob(settings);
  AdvanceProfileCounter(dm, settings.ProfileId, Job().CounterAdvances());
  return outcome;
}

TJobOutcome ScanJobTest::Recover(std::unique_ptr<TPageStore> store) {
  const TJobSettings settings = RecoveredJobSettings(store->Info(), dm);
  const TJobOutcome outcome = Job().RecoverJob(settings, std::move(store));
  AdvanceProfileCounter(dm, settings.ProfileId, Job().CounterAdvances());
  return outcome;
}

QStringList ScanJobTest::OutputFiles() const { return outputDir.entryList(QDir::Files, QDir::Name); }

QStringList ScanJobTest::LogLines() const {
  QFile file(LogFileName());
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    // "[time stamp] text": keep the text.
    lines << line.mid(line.indexOf(QLatin1String("] ")) + 2);
  }
  return lines;
}

std::vector<int> ScanJobTest::TiffPageWidths(const QString& path) {
  std::vector<int> widths;
  TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
  if (!tif) return widths;
  // Reads the first directory, then each following one. A file that does not open gives an empty
  // list.
  do {
    uint32_t width = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    widths.push_back(static_cast<int>(width));
  } while (TIFFReadDirectory(tif));
  TIFFClose(tif);
  return widths;
}

int ScanJobTest::TiffPageCount(const QString& path) { return static_cast<int>(TiffPageWidths(path).size()); }

}  // namespace quorvane::job_test
