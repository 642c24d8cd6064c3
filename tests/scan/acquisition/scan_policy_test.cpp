// Profile values on option shapes the test backend lacks, through a fake device.
#include <gtest/gtest.h>

#include <sane/saneopts.h>

#include "fake_device.h"
#include "scan/acquisition/device_source.h"
#include "scan/acquisition/scan_policy.h"

namespace quorvane {
namespace {

using testing::TFakeDevice;

// Duplex defaults to off, so only the source and duplex tests need to pass it.
TScanSettings Settings(int farbe, int dpi, int inputSize, bool duplex = false) {
  TScanSettings settings;
  settings.Farbe = farbe;
  settings.DPI = dpi;
  settings.InputSize = inputSize;
  settings.Duplex = duplex;
  return settings;
}

QString Text(TFakeDevice& device, const char* name) {
  // Looks up the named option's index on the fake device and returns its string value.
  return QString::fromStdString(device.Value(device.IndexOf(QLatin1String(name))).Text);
}

double Number(TFakeDevice& device, const char* name) {
  const int index = device.IndexOf(QLatin1String(name));
  const SANE_Word word = device.Value(index).Words.front();
  // Fixed-point values are converted with SANE_UNFIX, so a stored SANE_FIX(210.0) reads as 210.
  // Integer and boolean words are returned unchanged.
  return device.Option(index).Type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : word;
}

struct SourceCase {
  QStringList Sources;
  bool Duplex;
  QString Expected;
};

TEST(ScanPolicy, FeederAndDuplexChooseTheSource) {
  const QStringList fujitsu = {"Flatbed", "ADF Front", "ADF Back", "ADF Duplex"};
  const QStringList simplexOnly = {"Flatbed", "ADF"};
  const QStringList flatbedOnly = {"Flatbed"};
  // Where "ADF Duplex" is offered, duplex chooses it and simplex chooses "ADF Front". A lone "ADF"
  // is chosen either way, and a flatbed-only device stays on Flatbed even when duplex is asked
  // for.
  for (const SourceCase& c : {SourceCase{fujitsu, true, "ADF Duplex"}, SourceCase{fujitsu, false, "ADF Front"},
                              SourceCase{simplexOnly, true, "ADF"}, SourceCase{simplexOnly, false, "ADF"},
                              SourceCase{flatbedOnly, true, "Flatbed"}}) {
    TFakeDevice device;
    device.AddString(SANE_NAME_SCAN_SOURCE, c.Sources, "Flatbed");
    TDeviceOptions options(device);
    ApplyScanSettings(options, Settings(1, 200, 2, c.Duplex));
    EXPECT_EQ(Text(device, SANE_NAME_SCAN_SOURCE), c.Expected) << c.Sources.join(',').toStdString() << c.Duplex;
  }
}

// The same options object is applied twice to show that the separate boolean duplex option follows
// the profile both on and off.
TEST(ScanPolicy, DuplexSwitchFollowsTheProfile) {
  TFakeDevice device;
  device.AddString(SANE_NAME_SCAN_SOURCE, {"Flatbed", "ADF"}, "Flatbed");
  device.AddNumber("duplex", SANE_TYPE_BOOL, SANE_UNIT_NONE, 0);
  TDeviceOptions options(device);
  ApplyScanSettings(options, Settings(1, 200, 2, true));
  EXPECT_EQ(Number(device, "duplex"), 1);
  ApplyScanSettings(options, Settings(1, 200, 2, false));
  EXPECT_EQ(Number(device, "duplex"), 0);
}

struct PaperCase {
  bool HasSensor;
  bool Loaded;
  const char* Source;  // nullptr: a sheet-fed device without a source option
  bool EmptyFeeder;
};

TEST(ScanPolicy, PaperSensorTellsAnEmptyFeeder) {
  for (const PaperCase& c : {PaperCase{true, false, "ADF", true}, PaperCase{true, true, "ADF", false},
                             PaperCase{true, false, "Flatbed", false}, PaperCase{false, false, "ADF", false},
                             PaperCase{true, false, nullptr, true}}) {
    TFakeDevice device;
    if (c.Source) device.AddString(SANE_NAME_SCAN_SOURCE, {"Flatbed", "ADF"}, QLatin1String(c.Source));
    if (c.HasSensor) {
      const int sensor = device.AddNumber(SANE_NAME_PAGE_LOADED, SANE_TYPE_BOOL, SANE_UNIT_NONE, c.Loaded);
      // SANE_CAP_SOFT_DETECT marks the sensor's value as readable by software.
      device.At(sensor).Descriptor.Cap = SANE_CAP_SOFT_DETECT | SANE_CAP_HARD_SELECT;
    }
    // The source receives a copy of the configured fake. "fake" is the device name that error
    // messages quote.
    TDeviceSource source(std::make_unique<TFakeDevice>(device), "fake");
    EXPECT_EQ(source.PaperState().IsEmptyFeeder(), c.EmptyFeeder)
        << c.HasSensor << c.Loaded << (c.Source ? c.Source : "sheet-fed");
  }
}

TEST(ScanPolicy, SeparateXAndYResolutionsTakeTheNearestAllowedValue) {
  auto device = std::make_unique<TFakeDevice>();
  device->AddString(SANE_NAME_SCAN_SOURCE, {"ADF"}, "ADF");
  device->AddWordList(SANE_NAME_SCAN_X_RESOLUTION, SANE_UNIT_DPI, {75, 150, 300, 600}, 300);
  device->AddWordList(SANE_NAME_SCAN_Y_RESOLUTION, SANE_UNIT_DPI, {100, 200, 400}, 400);
  device->PagesInFeeder = 2;
  TDeviceSource source(std::move(device), "fake");
  // At 190 dpi the nearest X value in {75, 150, 300, 600} is 150 (40 away) and the nearest Y value
  // in {100, 200, 400} is 200 (10 away). The page reports each axis separately.
  source.Prepare(Settings(3, 190, 2));
  std::vector<TPage> pages;
  const TAcquireOutcome outcome = source.Acquire([&](TPage&& page) { pages.push_back(std::move(page)); });
  EXPECT_EQ(outcome.PageCount, 2);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Params.DpiX, 150);
  EXPECT_EQ(pages[0].Params.DpiY, 200);
}

struct ModeCase {
  QStringList Modes;
  int Farbe;
  QString Mode;
  int Depth;
};

TEST(ScanPolicy, ColourModeChoosesModeAndDepth) {
  const QStringList withLineArt = {"Lineart", "Gray", "Color"};
  const QStringList greyAndColour = {"Gray", "Color"};
  // With Lineart offered, Farbe 1 picks it and leaves the depth at its default of 16. Without
  // Lineart it becomes Gray at depth 1. Farbe 2 gives Color at 8 and 3 gives Gray at 8, while 0
  // and 4 give Color with the depth left at 16.
  for (const ModeCase& c : {ModeCase{withLineArt, 1, "Lineart", 16}, ModeCase{greyAndColour, 1, "Gray", 1},
                            ModeCase{greyAndColour, 2, "Color", 8}, ModeCase{withLineArt, 3, "Gray", 8},
                            ModeCase{withLineArt, 0, "Color", 16}, ModeCase{withLineArt, 4, "Color", 16}}) {
    TFakeDevice device;
    device.AddString(SANE_NAME_SCAN_MODE, c.Modes, "Color");
    device.AddWordList(SANE_NAME_BIT_DEPTH, SANE_UNIT_BIT, {1, 8, 16}, 16);
    TDeviceOptions options(device);
    ApplyScanSettings(options, Settings(c.Farbe, 200, 2));
    EXPECT_EQ(Text(device, SANE_NAME_SCAN_MODE), c.Mode) << c.Farbe;
    EXPECT_EQ(Number(device, SANE_NAME_BIT_DEPTH), c.Depth) << c.Farbe;
  }
}

struct AreaCase {
  int InputSize;
  double MaxWidth, MaxHeight;
  double Width, Height;  // expected br-x, br-y and page size
};

TEST(ScanPolicy, PaperSizeSetsPageSizeAndScanAreaWithinTheDevicesRange) {
  // A4 fits a 215.9 x 355.6 device but is clamped to 200 x 280 on a smaller one. Auto (0) takes
  // the full maximum. Input size 2 keeps the defaults of 100 x 100 and leaves tl-x at 5; the other
  // sizes move tl-x to 0.
  for (const AreaCase& c : {AreaCase{1, 215.9, 355.6, 210, 297}, AreaCase{1, 200, 280, 200, 280},
                            AreaCase{0, 215.9, 355.6, 215.9, 355.6}, AreaCase{2, 215.9, 355.6, 100, 100}}) {
    TFakeDevice device;
    device.AddRange(SANE_NAME_PAGE_WIDTH, SANE_UNIT_MM, 0, c.MaxWidth, 100);
    device.AddRange(SANE_NAME_PAGE_HEIGHT, SANE_UNIT_MM, 0, c.MaxHeight, 100);
    device.AddRange(SANE_NAME_SCAN_TL_X, SANE_UNIT_MM, 0, c.MaxWidth, 5);
    device.AddRange(SANE_NAME_SCAN_TL_Y, SANE_UNIT_MM, 0, c.MaxHeight, 5);
    device.AddRange(SANE_NAME_SCAN_BR_X, SANE_UNIT_MM, 0, c.MaxWidth, 100);
    device.AddRange(SANE_NAME_SCAN_BR_Y, SANE_UNIT_MM, 0, c.MaxHeight, 100);
    TDeviceOptions options(device);
    ApplyScanSettings(options, Settings(1, 200, c.InputSize));
    EXPECT_NEAR(Number(device, SANE_NAME_PAGE_WIDTH), c.Width, 0.01) << c.InputSize;
    EXPECT_NEAR(Number(device, SANE_NAME_PAGE_HEIGHT), c.Height, 0.01) << c.InputSize;
    EXPECT_NEAR(Number(device, SANE_NAME_SCAN_BR_X), c.Width, 0.01) << c.InputSize;
    EXPECT_NEAR(Number(device, SANE_NAME_SCAN_BR_Y), c.Height, 0.01) << c.InputSize;
    EXPECT_NEAR(Number(device, SANE_NAME_SCAN_TL_X), c.InputSize == 2 ? 5 : 0, 0.01) << c.InputSize;
  }
}

struct NetworkCase {
  int Farbe;
  bool Duplex;
  int Dpi;
  QString Mode, Source;
  int ExpectedDpi;
  bool OneBit;
};

// A network scanner as sane-airscan shows it: "Color" and "Gray" only, the
// feeder as "ADF" and "ADF Duplex", resolutions from a list, the area in mm.
TEST(ScanPolicy, NetworkScannerWithoutLineArtGetsGreyThresholdedAndItsFeederNames) {
  // Without Lineart, Farbe 1 gets Gray and OneBit. From {150, 300, 600}, a request of 200 takes
  // 150 (50 away rather than 100), 400 takes 300, and 600 stays 600. Duplex picks "ADF Duplex",
  // and A4 sets br to 210 x 297.
  for (const NetworkCase& c :
       {NetworkCase{1, false, 300, "Gray", "ADF", 300, true}, NetworkCase{3, false, 200, "Gray", "ADF", 150, false},
        NetworkCase{2, true, 400, "Color", "ADF Duplex", 300, false},
        NetworkCase{1, true, 600, "Gray", "ADF Duplex", 600, true}}) {
    TFakeDevice device;
    device.AddWordList(SANE_NAME_SCAN_RESOLUTION, SANE_UNIT_DPI, {150, 300, 600}, 300);
    device.AddString(SANE_NAME_SCAN_MODE, {"Color", "Gray"}, "Color");
    device.AddString(SANE_NAME_SCAN_SOURCE, {"Flatbed", "ADF", "ADF Duplex"}, "Flatbed");
    device.AddRange(SANE_NAME_SCAN_TL_X, SANE_UNIT_MM, 0, 215.9, 0);
    device.AddRange(SANE_NAME_SCAN_TL_Y, SANE_UNIT_MM, 0, 355.6, 0);
    device.AddRange(SANE_NAME_SCAN_BR_X, SANE_UNIT_MM, 0, 215.9, 215.9);
    device.AddRange(SANE_NAME_SCAN_BR_Y, SANE_UNIT_MM, 0, 355.6, 355.6);
    TDeviceOptions options(device);
    const TScanSettings settings = Settings(c.Farbe, c.Dpi, 1, c.Duplex);
    ApplyScanSettings(options, settings);
    // Reads back the scan that the applied options and settings now describe, for the resolution,
    // one-bit and feeder checks.
    const TPreparedScan scan = CurrentScan(options, settings);
    EXPECT_EQ(Text(device, SANE_NAME_SCAN_MODE), c.Mode) << c.Farbe;
    EXPECT_EQ(Text(device, SANE_NAME_SCAN_SOURCE), c.Source) << c.Duplex;
    EXPECT_EQ(scan.DpiX, c.ExpectedDpi) << c.Dpi;
    EXPECT_EQ(scan.OneBit, c.OneBit) << c.Farbe;
    EXPECT_TRUE(scan.Feeder);
    EXPECT_NEAR(Number(device, SANE_NAME_SCAN_BR_X), 210, 0.01);
    EXPECT_NEAR(Number(device, SANE_NAME_SCAN_BR_Y), 297, 0.01);
  }
}

// With Flatbed as the only source and no feeder pages set, one Acquire yields exactly one page.
TEST(DeviceSource, FlatbedDeliversOnePage) {
  auto device = std::make_unique<TFakeDevice>();
  device->AddString(SANE_NAME_SCAN_SOURCE, {"Flatbed"}, "Flatbed");
  TDeviceSource source(std::move(device), "fake");
  source.Prepare(Settings(3, 200, 2));
  EXPECT_EQ(source.Acquire([](TPage&&) {}).PageCount, 1);
}

TEST(DeviceSource, FailureBeforeTheFirstPageEndsTheJobAndAfterItKeepsThePages) {
  for (int failingPage : {1, 3}) {
    auto device = std::make_unique<TFakeDevice>();
    device->AddString(SANE_NAME_SCAN_SOURCE, {"ADF"}, "ADF");
    device->PagesInFeeder = 5;
    // Failing on page 1 means no page arrives, so Acquire throws. Failing on page 3 keeps two
    // pages and reports the error in Interrupted. The check arrived == failingPage - 1 covers
    // both, with 0 and 2.
    device->FailAtPage = failingPage;
    device->FailWith = SANE_STATUS_COVER_OPEN;
    TDeviceSource source(std::move(device), "fake");
    int arrived = 0;
    if (failingPage == 1) {
      try {
        source.Acquire([&](TPage&&) { ++arrived; });
        ADD_FAILURE() << "no page arrived, the acquisition must fail";
      } catch (const TAcquisitionError& error) {
        EXPECT_EQ(error.Message(),
                  QString::fromUtf8("Scan Fehler: Die Abdeckung des Scanners \u201efake\u201c ist offen."));
      }
    } else {
      const TAcquireOutcome outcome = source.Acquire([&](TPage&&) { ++arrived; });
      EXPECT_EQ(outcome.PageCount, 2);
      ASSERT_TRUE(outcome.Interrupted.has_value());
      EXPECT_EQ(outcome.Interrupted->Message(),
                QString::fromUtf8("Scan Fehler: Die Abdeckung des Scanners \u201efake\u201c ist offen."));
    }
    EXPECT_EQ(arrived, failingPage - 1);
  }
}

}  // namespace
}  // namespace quorvane
