// The test backend as a real scanner: feeder runs, modes, resolutions, scan
// areas, the empty feeder and the error statuses it can be told to answer.
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

#include "scan/acquisition/scanner_sources.h"
#include "shell/log.h"
#include "test_scanner.h"

namespace quorvane {
namespace {

using testing::AcquireAll;
using testing::OpenTestScanner;
using testing::SetOption;

// The empty-feeder test counts on this number: ten single-page runs use up the sheets, and the
// eleventh start finds the feeder empty.
constexpr int kFeederSheets = 10;  // the test backend's feeder holds ten sheets

// Converts millimetres to pixels at 25.4 mm per inch and truncates the result. For example, 20 mm
// at 100 dpi is 78.74, which becomes 78. The tests allow one pixel either way for the backend's
// own rounding.
int Pixels(double mm, int dpi) { return static_cast<int>(mm / 25.4 * dpi); }

// Reads the whole file named by LogFileName. If the file cannot be opened it returns an empty
// string, so a later contains() check fails instead of crashing.
QString LogText() {
  QFile log(LogFileName());
  return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Only colour mode, resolution and paper size are set; every other field keeps its default. With
// input size 2 the device's scan area is left as it stands (see ScanPolicy's area test), while 1
// and 0 overwrite it.
TScanSettings Settings(int farbe, int dpi, int inputSize) {
  TScanSettings settings;
  settings.Farbe = farbe;
  settings.DPI = dpi;
  settings.InputSize = inputSize;
  return settings;
}

// A small area keeps the runs fast where the size does not matter.
std::unique_ptr<TDeviceSource> SmallAreaScanner() {
  // With top-left left as it is, setting the bottom-right corner to 20 x 15 mm gives pages of
  // about 78 x 59 pixels at 100 dpi.
  auto source = OpenTestScanner();
  SetOption(*source, "br-x", 20.0);
  SetOption(*source, "br-y", 15.0);
  return source;
}

// A colour-mode value paired with the pixel format and the SANE bits and samples that every page
// scanned in that mode must report.
struct ModeCase {
  int Farbe;
  TPagePixelFormat Format;
  int BitsPerSample;
  int SamplesPerPixel;
};

class FeederRunInMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(FeederRunInMode, DeliversEverySheetInThePagesFormat) {
  const ModeCase mode = GetParam();
  auto source = SmallAreaScanner();
  // The grid picture has black lines on white, which the pixel check after the loop depends on.
  SetOption(*source, "test-picture", QStringLiteral("Grid"));
  // Input size 2 keeps the 20 x 15 mm area set by SmallAreaScanner, so the size checks below hold.
  source->Prepare(Settings(mode.Farbe, 100, 2));

  const testing::TAcquired run = AcquireAll(*source);

  // A full run is neither interrupted nor short: the outcome's count must equal the feeder's
  // sheets.
  EXPECT_FALSE(run.Outcome.Interrupted.has_value());
  EXPECT_EQ(run.Outcome.PageCount, kFeederSheets);
  ASSERT_EQ(run.Pages.size(), static_cast<std::size_t>(kFeederSheets));
  for (const TPage& page : run.Pages) {
    EXPECT_EQ(page.Bitmap.PixelFormat(), mode.Format);
    EXPECT_EQ(page.Params.BitsPerSample, mode.BitsPerSample);
    EXPECT_EQ(page.Params.SamplesPerPixel, mode.SamplesPerPixel);
    EXPECT_EQ(page.Params.DpiX, 100);
    EXPECT_EQ(page.Params.DpiY, 100);
    EXPECT_NEAR(page.Bitmap.Width(), Pixels(20, 100), 1);
    EXPECT_NEAR(page.Bitmap.Height(), Pixels(15, 100), 1);
  }
  // The grid's lines are black, the squares white: both must arrive the right way round.
  const TPageBitmap& page = run.Pages.front().Bitmap;
  // Converting to RGB24 lets the 1-bit, grey and colour pages be inspected the same way, three
  // bytes per pixel.
  const TPageBitmap rgb = page.ToRGB24();
  bool black = false, white = false, equalGrey = true;
  for (int y = 0; y < rgb.Height(); ++y) {
    const std::uint8_t* row = rgb.Row(y);
    for (int x = 0; x < rgb.Width(); ++x) {
      // Black and white are judged on the red byte alone. equalGrey requires all three bytes of
      // every pixel to match, and only the non-colour modes are held to that.
      black |= row[3 * x] == 0;
      white |= row[3 * x] == 255;
      equalGrey &= row[3 * x] == row[3 * x + 1] && row[3 * x + 1] == row[3 * x + 2];
    }
  }
  EXPECT_TRUE(black);
  EXPECT_TRUE(white);
  if (mode.Farbe != 2) {
    EXPECT_TRUE(equalGrey);
  }
}

// Farbe 1 is 1-bit with one sample, 2 is 8-bit RGB with three samples, and 3 is 8-bit grey with
// one sample.
INSTANTIATE_TEST_SUITE_P(Modes, FeederRunInMode,
                         ::testing::Values(ModeCase{1, pf1Bit, 1, 1}, ModeCase{2, pf24RGB, 8, 3},
                                           ModeCase{3, pf8Grey, 8, 1}));

// Each resolution gets a fresh scanner, so no setting carries over. A 10 mm width gives 27 pixels
// at 70 dpi, 59 at 150 and 157 at 400.
TEST(SaneAcquisition, ScansAtTheProfilesResolution) {
  for (int dpi : {70, 150, 400}) {
    auto source = OpenTestScanner();
    SetOption(*source, "br-x", 10.0);
    SetOption(*source, "br-y", 10.0);
    source->Prepare(Settings(3, dpi, 2));
    const testing::TAcquired run = AcquireAll(*source);
    ASSERT_FALSE(run.Pages.empty());
    const TPage& page = run.Pages.front();
    EXPECT_EQ(page.Params.DpiX, dpi);
    EXPECT_EQ(page.Params.DpiY, dpi);
    EXPECT_NEAR(page.Bitmap.Width(), Pixels(10, dpi), 1) << dpi;
  }
}

// At 20 dpi, A4 is 165 x 233 pixels and the 300 mm Auto area is 236 x 236, which keeps these
// whole-area scans small.
TEST(SaneAcquisition, ScanAreaFollowsThePaperSize) {
  struct Case {
    int InputSize;
    double WidthMm, HeightMm;
  };
  // A4, and Auto: the whole area the device offers (300 x 300 mm in our configuration).
  for (const Case c : {Case{1, 210, 297}, Case{0, 300, 300}}) {
    auto source = OpenTestScanner();
    source->Prepare(Settings(1, 20, c.InputSize));
    const testing::TAcquired run = AcquireAll(*source);
    ASSERT_FALSE(run.Pages.empty());
    EXPECT_NEAR(run.Pages.front().Bitmap.Width(), Pixels(c.WidthMm, 20), 1) << c.InputSize;
    EXPECT_NEAR(run.Pages.front().Bitmap.Height(), Pixels(c.HeightMm, 20), 1) << c.InputSize;
  }
}

TEST(SaneAcquisition, EmptyFeederAtTheFirstPageAsksForPaper) {
  // The backend's feeder is empty at every eleventh start, flatbed starts included.
  auto source = SmallAreaScanner();
  // These ten runs have no Prepare and each delivers one page, using up the backend's count. The
  // eleventh start, after Prepare with a feeder input size, fails before any page arrives, so the
  // run throws instead of returning an outcome.
  for (int sheet = 0; sheet < kFeederSheets; ++sheet) ASSERT_EQ(AcquireAll(*source).Pages.size(), 1u);
  source->Prepare(Settings(1, 50, 2));
  try {
    AcquireAll(*source);
    FAIL() << "a scan from an empty feeder must fail";
  } catch (const TAcquisitionError& error) {
    // An empty feeder gets its own kind, NoPaper, apart from DeviceError, together with a plain
    // request for paper.
    EXPECT_EQ(error.Kind(), TAcquisitionErrorKind::NoPaper);
    EXPECT_EQ(error.Message(), QStringLiteral("Bitte legen Sie Papier ein."));
  }
}

// Each case gives the status name the backend is told to answer on reads, the error kind it must
// become, and the user's message.
struct StatusCase {
  const char* ReadReturnValue;
  TAcquisitionErrorKind Kind;
  const char* Message;
};

class ReadStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ReadStatus, BecomesTheUsersMessage) {
  const StatusCase c = GetParam();
  auto source = OpenTestScanner();
  SetOption(*source, "br-x", 20.0);
  source->Prepare(Settings(3, 50, 2));
  // The status is set after Prepare, so the run fails before its first page and the error is
  // thrown rather than kept in the outcome.
  SetOption(*source, "read-return-value", QString::fromLatin1(c.ReadReturnValue));
  try {
    AcquireAll(*source);
    FAIL() << c.ReadReturnValue;
  } catch (const TAcquisitionError& error) {
    EXPECT_EQ(error.Kind(), c.Kind);
    EXPECT_EQ(error.Message(), QString::fromUtf8(c.Message));
  }
}

// Every listed status except NO_DOCS becomes a DeviceError that names the device test:0 in German
// quotes. NO_DOCS becomes NoPaper with the same message as the empty feeder.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ReadStatus,
    ::testing::Values(StatusCase{"SANE_STATUS_JAMMED", TAcquisitionErrorKind::DeviceError,
                                 "Scan Fehler: Papierstau im Scanner \u201etest:0\u201c."},
                      StatusCase{"SANE_STATUS_COVER_OPEN", TAcquisitionErrorKind::DeviceError,
                                 "Scan Fehler: Die Abdeckung des Scanners \u201etest:0\u201c ist offen."},
                      StatusCase{"SANE_STATUS_IO_ERROR", TAcquisitionErrorKind::DeviceError,
                                 "Scan Fehler: Die Verbindung zum Scanner \u201etest:0\u201c ist gest\u00f6rt."},
                      StatusCase{"SANE_STATUS_DEVICE_BUSY", TAcquisitionErrorKind::DeviceError,
                                 "Scan Fehler: Der Scanner \u201etest:0\u201c ist belegt."},
                      StatusCase{"SANE_STATUS_NO_MEM", TAcquisitionErrorKind::DeviceError,
                                 "Scan Fehler: F\u00fcr den Scanner \u201etest:0\u201c reicht der Speicher nicht."},
                      StatusCase{"SANE_STATUS_ACCESS_DENIED", TAcquisitionErrorKind::DeviceError,
                                 "Scan Fehler: Kein Zugriff auf den Scanner \u201etest:0\u201c."},
                      StatusCase{"SANE_STATUS_NO_DOCS", TAcquisitionErrorKind::NoPaper,
                                 "Bitte legen Sie Papier ein."}));

TEST(ReadStatusMidStack, JamKeepsThePagesThatArrived) {
  auto source = OpenTestScanner();
  SetOption(*source, "br-x", 20.0);
  source->Prepare(Settings(1, 50, 2));
  std::vector<TPage> pages;
  const TAcquireOutcome outcome = source->Acquire([&](TPage&& page) {
    pages.push_back(std::move(page));
    // The status is switched from inside the callback of the fourth page, so the next read fails.
    // With pages already delivered, the error goes into Interrupted instead of being thrown, and
    // the four pages are kept.
    if (pages.size() == 4) SetOption(*source, "read-return-value", QStringLiteral("SANE_STATUS_JAMMED"));
  });
  EXPECT_EQ(outcome.PageCount, 4);
  EXPECT_EQ(pages.size(), 4u);
  ASSERT_TRUE(outcome.Interrupted.has_value());
  EXPECT_EQ(outcome.Interrupted->Message(),
            QString::fromUtf8("Scan Fehler: Papierstau im Scanner \u201etest:0\u201c."));
  EXPECT_TRUE(LogText().contains("Scanner test:0: Document feeder jammed")) << "SANE's own words go to the log";
}

TEST(OpenScanner, ANameThatIsNotAttachedIsNamedWithTheScannersThatAre) {
  // Both a bare device name and the "model (device)" form must fail. The message repeats the asked
  // text as given and lists each attached device, with its name and model separated by a tab, one
  // per line.
  for (const QString& asked : {QStringLiteral("nichtda"), QStringLiteral("Hersteller Modell (nichtda:0)")}) {
    try {
      OpenScanner(asked);
      ADD_FAILURE() << asked.toStdString();
    } catch (const TAcquisitionError& error) {
      EXPECT_EQ(error.Message(), QString::fromUtf8("Scan Fehler: Der Scanner \u201e%1\u201c wurde nicht gefunden. "
                                                   "Angeschlossen sind:\n"
                                                   "test:0\tNoname frontend-tester\n"
                                                   "test:1\tNoname frontend-tester")
                                     .arg(asked));
    }
  }
}

TEST(CancelMidStack, StopsTheFeederAndKeepsThePagesScannedBefore) {
  auto source = OpenTestScanner();
  SetOption(*source, "br-x", 20.0);
  source->Prepare(Settings(1, 50, 2));
  std::vector<TPage> pages;
  const TAcquireOutcome outcome = source->Acquire([&](TPage&& page) {
    pages.push_back(std::move(page));
    // The cancel is requested from inside the third page's callback. The run ends with Cancelled
    // set and Interrupted empty, which keeps a cancel apart from a failure.
    if (pages.size() == 3) source->CancelAcquire();
  });
  EXPECT_TRUE(outcome.Cancelled);
  EXPECT_FALSE(outcome.Interrupted.has_value());
  EXPECT_EQ(outcome.PageCount, 3);
  EXPECT_EQ(pages.size(), 3u);
  // The request belongs to that run: the next one scans on.
  EXPECT_FALSE(AcquireAll(*source).Outcome.Cancelled);
}

TEST(CancelMidStack, InTheMiddleOfAPageStopsTheScannerAtOnceAndDropsThatPage) {
  auto source = OpenTestScanner();
  SetOption(*source, "br-x", 20.0);
  // Small reads, so a page takes many of them.
  SetOption(*source, "read-limit", true);
  // Reads of at most 64 bytes, so the hook below runs many times during a single page.
  SetOption(*source, "read-limit-size", 64);
  source->Prepare(Settings(1, 50, 2));
  int pages = 0;
  int readsOnSecondPage = 0;
  source->SetWhileReading([&] {
    // When pages is 1 the second page is being read; the cancel falls on its third read. The
    // expectation of exactly three reads shows that no read follows the cancel.
    if (pages == 1 && ++readsOnSecondPage == 3) source->CancelAcquire();
  });
  const TAcquireOutcome outcome = source->Acquire([&](TPage&&) { ++pages; });
  EXPECT_TRUE(outcome.Cancelled);
  EXPECT_FALSE(outcome.Interrupted.has_value());
  EXPECT_EQ(outcome.PageCount, 1);
  EXPECT_EQ(pages, 1) << "the page being read when the user cancelled is dropped";
  EXPECT_EQ(readsOnSecondPage, 3) << "the scanner was read on after the cancel";
  // The next run scans the whole stack again.
  source->SetWhileReading(nullptr);
  EXPECT_FALSE(AcquireAll(*source).Outcome.Cancelled);
}

}  // namespace
}  // namespace quorvane
