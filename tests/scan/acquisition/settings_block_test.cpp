// The driver settings block: captured from a device, stored in a profile,
// replayed before a scan, with the options that no longer fit skipped and logged.
#include <gtest/gtest.h>

#include <QFile>

#include "shell/log.h"
#include "fake_device.h"
#include "profiles/profile_file_reader.h"
#include "profiles/profile_file_writer.h"
#include "scan/acquisition/settings_block.h"
#include "test_scanner.h"

namespace quorvane {
namespace {

using testing::OpenTestScanner;
using testing::SetOption;
using testing::TFakeDevice;

// Finds the option by name in the source's option list and returns its current value as text;
// Number below does the same for numeric options.
QString Text(TDeviceSource& source, const char* name) {
  return source.Options().Text(source.Options().Find(QLatin1String(name)));
}

double Number(TDeviceSource& source, const char* name) {
  return source.Options().Number(source.Options().Find(QLatin1String(name)));
}

// Opens a freshly reset test scanner and moves three options off their reset values before
// capturing. A replay onto another freshly reset scanner can therefore only show these values if
// the block brought them back.
QByteArray CapturedTestBackendBlock() {
  auto source = OpenTestScanner();
  SetOption(*source, "test-picture", QStringLiteral("Grid"));
  SetOption(*source, "mode", QStringLiteral("Color"));
  SetOption(*source, "br-x", 33.0);
  return CaptureSettingsBlock(source->Options());
}

TEST(SettingsBlock, ReplayRestoresWhatWasCaptured) {
  const QByteArray block = CapturedTestBackendBlock();
  ASSERT_FALSE(block.isEmpty());
  auto source = OpenTestScanner();
  // This precondition proves that the later "Grid" can only come from the replay and not from the
  // scanner's start state.
  ASSERT_EQ(Text(*source, "test-picture"), QStringLiteral("Solid black"));

  // An empty returned list means that no option was skipped.
  EXPECT_TRUE(ReplaySettingsBlock(source->Options(), block).isEmpty());
  EXPECT_EQ(Text(*source, "test-picture"), QStringLiteral("Grid"));
  EXPECT_EQ(Text(*source, "mode"), QStringLiteral("Color"));
  EXPECT_DOUBLE_EQ(Number(*source, "br-x"), 33.0);
}

// Prepare replays the block and then applies the profile's own fields. The block's "Grid" survives
// because the profile does not set the picture. Farbe 3 here ends as mode "Gray", replacing the
// block's "Color", and DPI 60 ends as resolution 60.
TEST(SettingsBlock, ProfileValuesWinOverTheBlockBeforeAScan) {
  TScanSettings settings;
  settings.Farbe = 3;
  settings.DPI = 60;
  settings.InputSize = 2;
  settings.Settings = CapturedTestBackendBlock();
  auto source = OpenTestScanner();
  source->Prepare(settings);
  EXPECT_EQ(Text(*source, "test-picture"), QStringLiteral("Grid"));
  EXPECT_EQ(Text(*source, "mode"), QStringLiteral("Gray"));
  EXPECT_DOUBLE_EQ(Number(*source, "resolution"), 60.0);
}

// Two blocks go through a profile write and read: a real capture, which the assertion requires to
// contain a zero byte, and all 256 byte values. Each must come back unchanged.
TEST(SettingsBlock, SurvivesTheProfileFileByteForByte) {
  QByteArray everyByte;
  for (int b = 0; b < 256; ++b) everyByte.append(static_cast<char>(b));
  const QByteArray captured = CapturedTestBackendBlock();
  ASSERT_TRUE(captured.contains('\0'));
  for (const QByteArray& block : {captured, everyByte}) {
    TProfileValues row;
    row[pfID] = 1;
    row[pfVantelTitel] = QStringLiteral("Eingang");
    row[pfSettings] = ToFieldValue(pfSettings, block);
    const TProfileFileContents read = ReadProfileFile(WriteProfileFile({row}));
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows.front()[pfSettings].toByteArray(), block);
  }
}

// The block is captured from four string options that are all set to "b". The new device lacks
// "gone", marks "sleeping" inactive and refuses "b" for "picky". Only "kept" takes the replayed
// value, and each skipped option writes its own line to the log file.
TEST(SettingsBlock, OptionsThatNoLongerFitAreSkippedAndLogged) {
  TFakeDevice before;
  before.AddString("gone", {"a", "b"}, "b");
  before.AddString("sleeping", {"a", "b"}, "b");
  before.AddString("picky", {"a", "b"}, "b");
  before.AddString("kept", {"a", "b"}, "b");
  TDeviceOptions beforeOptions(before);
  const QByteArray block = CaptureSettingsBlock(beforeOptions);

  auto after = std::make_unique<TFakeDevice>();
  const int sleeping = after->AddString("sleeping", {"a", "b"}, "a");
  after->At(sleeping).Descriptor.Cap |= SANE_CAP_INACTIVE;
  const int picky = after->AddString("picky", {"a", "b"}, "a");
  after->At(picky).Refused.push_back(TOptionValue{{}, "b"});
  const int kept = after->AddString("kept", {"a", "b"}, "a");
  // A raw pointer is kept for the checks below, because ownership of the device moves into the
  // source on the next line.
  TFakeDevice* device = after.get();
  TDeviceSource source(std::move(after), "fake");
  TScanSettings settings;
  settings.Farbe = 0;
  settings.InputSize = 2;
  settings.Settings = block;
  source.Prepare(settings);

  EXPECT_EQ(device->Value(kept).Text, "b");
  // "picky" keeps its default "a" because the device refused the replayed "b".
  EXPECT_EQ(device->Value(picky).Text, "a");
  QFile log(LogFileName());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains("Scanner option gone no longer exists, skipped"));
  EXPECT_TRUE(text.contains("Scanner option sleeping is inactive, skipped"));
  EXPECT_TRUE(text.contains("Scanner option picky refused the value (Invalid argument), skipped"));
}

// A block that cannot be read is rejected whole: neither foreign bytes nor a valid capture cut
// short by one byte may change "kept".
TEST(SettingsBlock, ABlockThatIsNotOursChangesNothing) {
  TFakeDevice device;
  const int kept = device.AddString("kept", {"a", "b"}, "a");
  TDeviceOptions options(device);
  QByteArray captured;
  {
    // The other device lives only in this scope; the captured block outlives it as plain bytes.
    TFakeDevice other;
    other.AddString("kept", {"a", "b"}, "b");
    TDeviceOptions otherOptions(other);
    captured = CaptureSettingsBlock(otherOptions);
  }
  for (const QByteArray& block : {QByteArray("\x01\x02twain\xff", 8), captured.left(captured.size() - 1)}) {
    EXPECT_EQ(ReplaySettingsBlock(options, block), QStringList{"Scanner settings block not readable, ignored"});
    EXPECT_EQ(device.Value(kept).Text, "a");
  }
}

}  // namespace
}  // namespace quorvane
