// quorvane-cli against a network scanner: the eSCL test device on 127.0.0.1,
// reached through SANE's airscan backend as an office scanner would be.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>

#include "cli_process.h"
#include "escl_pages.h"
#include "escl_test_device.h"
#include "libtiff_oracle.h"
#include "profiles/profile_store.h"
#include "scan/acquisition/scanner_list.h"
#include "scan/acquisition/scanner_sources.h"

namespace quorvane {
namespace {

using testing::CliResult;
using testing::TDecodedPage;
using testing::TEsclBehaviour;
using testing::TEsclTestDevice;

constexpr char kProfile[] = "Netz";
constexpr int kDpi = 300;
// A4 at 300 dpi as the device cuts it: whole 1/300 inch.
constexpr int kA4Width = 2480;
constexpr int kA4Height = 3508;

enum Farbe { kBlackWhite = 1, kColour = 2, kGrey = 3 };

class CliEsclScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("QUORVANE_HOME", home_.path().toUtf8());
    ASSERT_TRUE(QDir(home_.path()).mkpath("out"));
  }

  void WriteProfile(int farbe, bool duplex, const std::optional<QByteArray>& settings = std::nullopt) {
    TProfileStore dm;
    dm.LoadProfiles();
    dm.MemData.Insert();
    dm.MemDataTitel.SetAsString(kProfile);
    dm.MemDataFileName.SetAsString("Stapel");
    dm.MemDataFolder.SetAsString(home_.filePath("out"));
    dm.MemDataShowPrefix.SetAsBoolean(false);
    dm.MemDataFarbe.SetAsInteger(farbe);
    dm.MemDataDPI.SetAsInteger(kDpi);
    dm.MemDataInputSize.SetAsInteger(1);  // A4
    dm.MemDataDuplex.SetAsBoolean(duplex);
    dm.MemDataSaveAsTif.SetAsBoolean(true);
    if (settings) dm.MemDataSettings.SetAsBytes(*settings);
    dm.MemData.Post();
    dm.SaveProfiles();
  }

  // As the window leaves it: the scanner list's item text.
  void RememberScanner(const QString& item) {
    QSettings store(home_.filePath("config/Kestrow/Quorvane.ini"), QSettings::IniFormat);
    store.setValue("Scanner/LastScanner", item);
  }

  CliResult Run(const TEsclTestDevice& device, const QStringList& args) {
    qputenv("SANE_CONFIG_DIR", device.SaneConfigDir().toUtf8());
    const CliResult result = testing::RunCli(home_.path(), args);
    qunsetenv("SANE_CONFIG_DIR");
    return result;
  }

  CliResult Scan(const TEsclTestDevice& device) {
    return Run(device, {"scan", "--profile", kProfile, "--source", TEsclTestDevice::kSaneName});
  }

  std::vector<TDecodedPage> SavedPages(const QString& name = "Stapel") const {
    return testing::DecodeFileWithLibtiff(home_.filePath("out/" + name + ".tif").toStdString());
  }

  QTemporaryDir home_;
};

// How dark the page is at (x, y), 0 white to 255 black, whatever its layout.
int Darkness(const TDecodedPage& page, std::uint32_t x, std::uint32_t y) {
  const std::vector<std::uint8_t>& row = page.rows[y];
  if (page.bitsPerSample == 1) {
    const bool bit = row[x / 8] & (0x80 >> (x % 8));
    const bool black = page.photometric == 0 ? bit : !bit;  // 0: min-is-white
    return black ? 255 : 0;
  }
  const std::uint8_t sample = row[x * page.samplesPerPixel];
  return page.photometric == 0 ? sample : 255 - sample;
}

// The index the device drew on the page: where its black band begins.
int MarkedIndex(const TDecodedPage& page) {
  const std::uint32_t x = page.width / 2;
  for (std::uint32_t y = 0; y < page.height; ++y) {
    if (Darkness(page, x, y) > 128) return testing::MarkIndex(static_cast<double>(y) / page.height);
  }
  return -1;
}

struct TStackCase {
  const char* name;
  int farbe;
  bool duplex;
  TEsclBehaviour device;
  int exitCode;
  int pages;
  const char* message;     // on stderr, after "quorvane-cli: "
  int silenceSeconds = 0;  // how long a page may receive nothing; 0: as the program has it
};

void PrintTo(const TStackCase& c, std::ostream* out) { *out << c.name; }

class CliEsclStackTest : public CliEsclScanTest, public ::testing::WithParamInterface<TStackCase> {};

TEST_P(CliEsclStackTest, SavesThePagesThatArrivedInOrderAtTheirSizeAndResolution) {
  const TStackCase& c = GetParam();
  const TEsclTestDevice device(c.device);
  ASSERT_TRUE(device.IsReady()) << device.Error().toStdString();
  WriteProfile(c.farbe, c.duplex);
  if (c.silenceSeconds > 0) {
    QFile ini(home_.filePath("Vantel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[SCANNER]\nSilenceSeconds=%1\n").arg(c.silenceSeconds).toUtf8());
  }
  const CliResult result = Scan(device);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
  if (c.message) {
    EXPECT_TRUE(result.err.contains(QString("quorvane-cli: ") + c.message)) << result.err.toStdString();
  }
  if (c.pages == 0) {
    EXPECT_FALSE(QFile::exists(home_.filePath("out/Stapel.tif")));
    return;
  }
  const std::vector<TDecodedPage> pages = SavedPages();
  ASSERT_EQ(static_cast<int>(pages.size()), c.pages) << result.err.toStdString();
  for (int i = 0; i < c.pages; ++i) {
    const TDecodedPage& page = pages[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(MarkedIndex(page), i);
    EXPECT_EQ(page.width, static_cast<std::uint32_t>(kA4Width));
    EXPECT_EQ(page.height, static_cast<std::uint32_t>(kA4Height));
    EXPECT_FLOAT_EQ(page.xResolution, kDpi);
    EXPECT_FLOAT_EQ(page.yResolution, kDpi);
    EXPECT_EQ(page.bitsPerSample, c.farbe == kBlackWhite ? 1 : 8);
    EXPECT_EQ(page.samplesPerPixel, c.farbe == kColour ? 3 : 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, CliEsclStackTest,
    ::testing::Values(
        TStackCase{"BlackAndWhite", kBlackWhite, false, {}, 0, 12, nullptr},
        TStackCase{"Grey", kGrey, false, {}, 0, 12, nullptr}, TStackCase{"Colour", kColour, false, {}, 0, 12, nullptr},
        TStackCase{"GreyAsPng", kGrey, false, {.Png = true}, 0, 12, nullptr},
        TStackCase{"DuplexBothSides", kGrey, true, {}, 0, 24, nullptr},
        TStackCase{"SlowFirstPage", kBlackWhite, false, {.SlowFirstMs = 4000}, 0, 12, nullptr},
        TStackCase{"EmptyFeeder", kBlackWhite, false, {.Sheets = 0}, 1, 0, "Bitte legen Sie Papier ein."},
        TStackCase{"JamAfterFive", kGrey, false, {.JamAfter = 5}, 5, 5, "Scan Fehler: Papierstau im Scanner"},
        TStackCase{
            "VanishesAfterFive", kColour, false, {.VanishAfter = 5}, 5, 5, "Scan Fehler: Die Verbindung zum Scanner"},

        TStackCase{"FallsSilentInSheetThree",
                   kGrey,
                   false,
                   {.StallAt = 3},
                   5,
                   2,
                   "Scan Fehler: Der Scanner antwortet nicht mehr (Seite 3)",
                   2}),
    [](const ::testing::TestParamInfo<TStackCase>& param) { return std::string(param.param.name); });

// Page files in the job folders below the data folder.
int StoredPageFiles(const QString& home) {
  const QDir jobs(QDir(home).filePath("jobs"));
  int files = 0;
  for (const QString& job : jobs.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    files += static_cast<int>(QDir(jobs.filePath(job)).entryList({"*.qvp"}, QDir::Files).size());
  return files;
}

// Ctrl+C or a SIGTERM while the scanner hangs in sheet three: the tool says
// how many pages stay and how to get them back, and recover offers them.
TEST_F(CliEsclScanTest, AnInterruptSaysHowManyPagesAreKeptAndHowToRecoverThem) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}};
  WriteProfile(kGrey, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TEsclTestDevice device({.StallAt = 3});
    ASSERT_TRUE(device.IsReady()) << device.Error().toStdString();
    QProcess scan;
    QProcessEnvironment env = testing::CliEnvironment(home_.path());
    env.insert("SANE_CONFIG_DIR", device.SaneConfigDir());
    scan.setProcessEnvironment(env);
    scan.start(QUORVANE_CLI, {"scan", "--profile", kProfile, "--source", TEsclTestDevice::kSaneName});
    QByteArray out;
    while (!out.contains("Page: 2") && scan.waitForReadyRead(60000)) out += scan.readAllStandardOutput();
    ASSERT_TRUE(out.contains("Page: 2")) << out.toStdString();
    // Both pages on disk: the count said is then the count kept.
    QElapsedTimer waited;
    waited.start();
    while (StoredPageFiles(home_.path()) < 2 * (&c - cases + 1) && waited.elapsed() < 30000) QThread::msleep(20);
    ::kill(static_cast<pid_t>(scan.processId()), c.signal);
    ASSERT_TRUE(scan.waitForFinished(30000));
    EXPECT_EQ(scan.exitStatus(), QProcess::CrashExit);
    const QString err = QString::fromUtf8(scan.readAllStandardError());
    EXPECT_TRUE(err.contains("quorvane-cli: Abgebrochen. Die 2 Seiten bleiben erhalten: quorvane-cli recover"))
        << err.toStdString();
    const CliResult list = Run(device, {"recover", "--list"});
    EXPECT_TRUE(list.out.contains(QString("\t%1\t2 Seiten\t").arg(kProfile))) << list.out.toStdString();
  }
}

TEST_F(CliEsclScanTest, ListsTheNetworkScannerBesideTheTestBackendByItsModel) {
  const TEsclTestDevice device;
  ASSERT_TRUE(device.IsReady()) << device.Error().toStdString();
  const CliResult result = Run(device, {"scanners"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_TRUE(result.out.contains("test:0\t"));
  EXPECT_TRUE(result.out.contains(TEsclTestDevice::kSaneName + "\teSCL Kestrow NetScan\n")) << result.out.toStdString();
}

// A scanner that is not attached is named, with those that are, as "scanners" lists them.
TEST_F(CliEsclScanTest, AScannerThatIsNotAttachedIsNamedWithThoseThatAre) {
  WriteProfile(kGrey, false);
  const TEsclTestDevice device;
  ASSERT_TRUE(device.IsReady()) << device.Error().toStdString();
  const CliResult result = Run(device, {"scan", "--profile", kProfile, "--source", "nichtda"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.err.contains(QString::fromUtf8("Der Scanner \u201enichtda\u201c wurde nicht gefunden.")))
      << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("quorvane-cli: test:0\tNoname frontend-tester\n")) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("quorvane-cli: " + TEsclTestDevice::kSaneName + "\teSCL Kestrow NetScan\n"))
      << result.err.toStdString();
  EXPECT_FALSE(result.err.contains("Invalid argument")) << result.err.toStdString();
  EXPECT_FALSE(result.err.contains("Out of memory")) << result.err.toStdString();
}

TEST_F(CliEsclScanTest, FindsTheRememberedNetworkScannerAgainAfterARestart) {
  WriteProfile(kGrey, false);
  RememberScanner("eSCL Kestrow NetScan");
  // Switched off and on again in between: another port, the same scanner.
  for (const char* name : {"Vorher", "Nachher"}) {
    const TEsclTestDevice device;
    ASSERT_TRUE(device.IsReady()) << device.Error().toStdString();
    const CliResult result = Run(device, {"scan", "--profile", kProfile, "--name", name});
    EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err.toStdString();
    EXPECT_EQ(SavedPages(name).size(), 12u) << name;
  }
}

// The window's scanner list, with the messages it would show.
class TListUi : public TScannerUi {
 public:
  QStringList Messages;
  void ShowMessage(const QString& text) override { Messages << text; }
  bool Confirm(const QString&) override { return true; }
  bool EditScannerOptions(TDeviceOptions&) override { return true; }
};

// The window's next scan after the scanner fell silent: the scanner is opened
// anew (the old handle waits inside the backend until it lets go, and is then
// closed), and scans; while it is still busy the list says so and tries again.
TEST_F(CliEsclScanTest, AfterTheScannerFellSilentTheWindowsNextScanOpensItAnew) {
  QFile ini(home_.filePath("Vantel.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[SCANNER]\nSilenceSeconds=1\n");
  ini.close();
  const TEsclTestDevice device({.StallAt = 3});
  ASSERT_TRUE(device.IsReady()) << device.Error().toStdString();
  qputenv("SANE_CONFIG_DIR", device.SaneConfigDir().toUtf8());  // before SANE starts in this process
  TListUi ui;
  TScannerList list(ui);
  list.FillScannerList();
  list.SetCurrentIndex(static_cast<int>(list.Items().indexOf("eSCL Kestrow NetScan")));
  TScanSettings settings;
  settings.Farbe = kGrey;
  settings.DPI = 100;
  settings.InputSize = 1;
  QStringList refusals;
  for (const char* scan : {"first", "next"}) {
    SCOPED_TRACE(scan);
    // Until the backend lets the silent page go, the scanner is busy: the next scan tries again.
    TDeviceSource* source = nullptr;
    for (int tries = 0; !source && tries < 150; ++tries) {
      try {
        source = list.Source();
      } catch (const TAcquisitionError& busy) {
        refusals << busy.Message();
        QThread::msleep(200);
      }
    }
    ASSERT_NE(source, nullptr) << refusals.join('\n').toStdString();
    EXPECT_FALSE(source->Abandoned());
    source->Prepare(settings);
    int pages = 0;
    const TAcquireOutcome outcome = source->Acquire([&](TPage&&) { ++pages; });
    // Each job of the device stalls in its third sheet.
    EXPECT_EQ(pages, 2);
    ASSERT_TRUE(outcome.Interrupted.has_value());
    EXPECT_EQ(outcome.Interrupted->Message(), "Scan Fehler: Der Scanner antwortet nicht mehr (Seite 3)");
    EXPECT_TRUE(source->Abandoned());
  }
  qunsetenv("SANE_CONFIG_DIR");
  EXPECT_TRUE(ui.Messages.isEmpty()) << ui.Messages.join('\n').toStdString();
  for (const QString& message : refusals)
    EXPECT_EQ(message, QString::fromUtf8("Scan Fehler: Der Scanner \u201eeSCL Kestrow NetScan (airscan:e0:Kestrow "
                                         "NetScan)\u201c ist belegt."));
}

// The settings-only run as the editor does it: flatbed, 600 dpi and negative
// pages stored in the profile's block. Before the scan the profile's own values
// (feeder, 300 dpi, grey) win; what the profile does not say (negative) stays.
TEST_F(CliEsclScanTest, StoredDriverSettingsWorkAsWithTheTestBackend) {
  const TEsclTestDevice device;
  ASSERT_TRUE(device.IsReady()) << device.Error().toStdString();
  qputenv("SANE_CONFIG_DIR", device.SaneConfigDir().toUtf8());  // before SANE starts in this process
  std::optional<QByteArray> block;
  {
    const std::unique_ptr<TDeviceSource> scanner = OpenScanner(TEsclTestDevice::kSaneName);
    block = scanner->EditSettings(std::nullopt, [](TDeviceOptions& options) {
      options.SetText(options.Find("source"), "Flatbed");
      options.SetNumber(options.Find("resolution"), 600);
      options.SetNumber(options.Find("negative"), 1);
      return true;
    });
  }
  qunsetenv("SANE_CONFIG_DIR");
  ASSERT_TRUE(block && !block->isEmpty());
  WriteProfile(kGrey, false, block);

  const CliResult result = Scan(device);
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  const std::vector<TDecodedPage> pages = SavedPages();
  ASSERT_EQ(pages.size(), 12u) << result.err.toStdString();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const TDecodedPage& page = pages[i];
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(page.xResolution, kDpi);
    EXPECT_EQ(page.width, static_cast<std::uint32_t>(kA4Width));
    // Negative: a black sheet with a white band.
    EXPECT_GT(Darkness(page, 5, 5), 128);
    const auto bandRow = static_cast<std::uint32_t>(page.height * (testing::MarkTop(static_cast<int>(i)) + 0.005));
    EXPECT_LT(Darkness(page, page.width / 2, bandRow), 128);
  }
}

}  // namespace
}  // namespace quorvane
