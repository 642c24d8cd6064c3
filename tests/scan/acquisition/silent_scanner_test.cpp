// A scanner that falls silent in the middle of a page while its backend holds
// the read, as a network scanner's does for seconds after the cancel: the
// stack ends when the limit passes, and the device is never touched again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include <sane/saneopts.h>

#include "fake_device.h"
#include "scan/acquisition/device_source.h"
#include "shell/client_routines.h"

namespace quorvane {
namespace {

// Sends the first read of page `StallAt`, then nothing until Release(); a
// cancel meanwhile is counted but does not end the read. Tells `gone` when it
// is destroyed.
class TStallingDevice : public testing::TFakeDevice {
 public:
  explicit TStallingDevice(std::shared_ptr<std::atomic<bool>> gone) : gone_(std::move(gone)) {
    AddString(SANE_NAME_SCAN_SOURCE, {"ADF"}, "ADF");
    ReadLimit = 16;
  }
  ~TStallingDevice() override { *gone_ = true; }

  int StallAt = 3;

  void Start() override {
    TFakeDevice::Start();
    readsOnPage_ = 0;
  }
  std::optional<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
    if (Starts != StallAt || readsOnPage_++ == 0) return TFakeDevice::Read(buffer, size);
    std::unique_lock lock(mutex_);
    stalled_ = true;
    changed_.wait(lock, [this] { return released_; });
    stalled_ = false;
    throw TDeviceStatusError(SANE_STATUS_CANCELLED);
  }
  void Cancel() override {
    const std::lock_guard lock(mutex_);
    if (!stalled_) {
      TFakeDevice::Cancel();
      return;
    }
    ++cancelsWhileStalled_;
  }

  bool Stalled() const {
    const std::lock_guard lock(mutex_);
    return stalled_;
  }
  int CancelsWhileStalled() const {
    const std::lock_guard lock(mutex_);
    return cancelsWhileStalled_;
  }
  void Release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::shared_ptr<std::atomic<bool>> gone_;
  int readsOnPage_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stalled_ = false;
  bool released_ = false;
  int cancelsWhileStalled_ = 0;
};

struct TSilenceCase {
  const char* name;
  int stallAt;
  bool userCancels;   // the user stops the scan while the page waits
  int pages;          // that arrived before
  const char* error;  // the stack's interruption, or the acquisition's error when no page came
};

void PrintTo(const TSilenceCase& c, std::ostream* out) { *out << c.name; }

class SilentScanner : public ::testing::TestWithParam<TSilenceCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(DataFolder()));
    QFile ini(DataFolder() + QStringLiteral("/Vantel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SCANNER]\nSilenceSeconds=1\n");
  }
  void TearDown() override { QFile::remove(DataFolder() + QStringLiteral("/Vantel.ini")); }
};

TEST_P(SilentScanner, EndsTheStackWhileTheBackendStillHoldsTheRead) {
  const TSilenceCase& c = GetParam();
  const auto gone = std::make_shared<std::atomic<bool>>(false);
  auto owned = std::make_unique<TStallingDevice>(gone);
  TStallingDevice& device = *owned;
  device.PagesInFeeder = 5;
  device.StallAt = c.stallAt;
  auto source = std::make_unique<TDeviceSource>(std::move(owned), QStringLiteral("Netz"));
  int hookRunsWhileStalled = 0;
  source->SetWhileReading([&] {
    if (!device.Stalled()) return;
    ++hookRunsWhileStalled;
    if (c.userCancels) source->CancelAcquire();
  });

  int pages = 0;
  std::optional<TAcquireOutcome> outcome;
  QString error;
  try {
    outcome = source->Acquire([&](TPage&&) { ++pages; });
  } catch (const TAcquisitionError& thrown) {
    error = thrown.Message();
  }

  // Back while the read is still held: the wait did not end with the backend's.
  EXPECT_TRUE(device.Stalled());
  EXPECT_GE(device.CancelsWhileStalled(), 1);
  EXPECT_GE(hookRunsWhileStalled, 1) << "a window waiting for the page stays alive";
  EXPECT_EQ(pages, c.pages);
  if (outcome) {
    EXPECT_EQ(outcome->PageCount, c.pages);
    EXPECT_EQ(outcome->Cancelled, c.userCancels);
    error = outcome->Interrupted ? outcome->Interrupted->Message() : QString();
  }
  EXPECT_EQ(error, QString::fromUtf8(c.error));
  EXPECT_TRUE(source->Abandoned());

  // The reader keeps the device until the backend lets its read go; it then
  // ends by itself, lets go of the device (closing it) and starts no other page.
  source.reset();
  EXPECT_FALSE(*gone);
  EXPECT_EQ(device.Starts, c.stallAt);
  device.Release();
  for (int waited = 0; !*gone && waited < 500; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(*gone);
}

INSTANTIATE_TEST_SUITE_P(Stalls, SilentScanner,
                         ::testing::Values(TSilenceCase{"InPageThree", 3, false, 2,
                                                        "Scan Fehler: Der Scanner antwortet nicht mehr (Seite 3)"},
                                           TSilenceCase{"InThePageFirst", 1, false, 0,
                                                        "Scan Fehler: Der Scanner antwortet nicht mehr (Seite 1)"},
                                           TSilenceCase{"WhileTheUserCancels", 3, true, 2, ""}),
                         [](const ::testing::TestParamInfo<TSilenceCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace quorvane
