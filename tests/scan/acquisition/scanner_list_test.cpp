// The scanner list: sources, the remembered scanner, selection and the
// settings-only run, with the test backend as the machine's scanners.
#include <gtest/gtest.h>

#include "shell/settings_store.h"
#include "scan/acquisition/scanner_list.h"
#include "scan/acquisition/scanner_sources.h"
#include "test_scanner.h"

namespace quorvane {
namespace {

// Both test backend devices report this model, which is why their list items need their device
// names.
const QString kTestScanner = QStringLiteral("Noname frontend-tester");

// Answers like a user would, and records what the list asked.
class TScriptedUi : public TScannerUi {
 public:
  // Collects each ShowMessage text in order.
  QStringList Messages;
  QStringList Questions;
  // The reply that every Confirm call returns.
  bool AnswerYes = true;
  // The result that EditScannerOptions returns: true accepts the dialog, false cancels it.
  bool AcceptDialog = true;
  int DialogRuns = 0;
  // What the dialog showed when it opened.
  QString ShownMode;
  QString ShownSource;
  int ShownDpi = 0;
  int ShownDepth = 0;

  void ShowMessage(const QString& text) override { Messages << text; }
  bool Confirm(const QString& question) override {
    Questions << question;
    return AnswerYes;
  }
  // Records what the dialog would show, then changes the test picture so that an accepted run has
  // a changed setting to capture.
  bool EditScannerOptions(TDeviceOptions& options) override {
    ++DialogRuns;
    ShownMode = options.Text(options.Find(QStringLiteral("mode")));
    ShownSource = options.Text(options.Find(QStringLiteral("source")));
    ShownDpi = static_cast<int>(options.Number(options.Find(QStringLiteral("resolution"))));
    ShownDepth = static_cast<int>(options.Number(options.Find(QStringLiteral("depth"))));
    options.SetText(options.Find(QStringLiteral("test-picture")), QStringLiteral("Color pattern"));
    return AcceptDialog;
  }
};

TEST(ScannerList, ListsTheSourcesBehindThePlaceholder) {
  // Clears the remembered scanner so the list starts on the placeholder at index 0.
  WriteStoredSetting("Software\\Kestrow\\Quorvane\\Scanner", "LastScanner", "");
  TScriptedUi ui;
  TScannerList list(ui);
  list.FillScannerList();
  // ScannerSources holds the full "model (device)" texts, and Items puts the "Scanner Auswahl"
  // placeholder first.
  EXPECT_EQ(list.ScannerSources(), (QStringList{kTestScanner + " (test:0)", kTestScanner + " (test:1)"}));
  // Two devices of the same model are told apart by their device names.
  EXPECT_EQ(list.Items(), (QStringList{"Scanner Auswahl", kTestScanner + " (test:0)", kTestScanner + " (test:1)"}));
  EXPECT_EQ(list.CurrentIndex(), 0);
  EXPECT_EQ(list.CurrentText(), QStringLiteral("Scanner Auswahl"));
  EXPECT_TRUE(ui.Messages.isEmpty());
}

TEST(ScannerList, RemembersTheLastScannerByItsText) {
  const QStringList items = {"Scanner Auswahl", "Acme Flachbett", kTestScanner};
  SetLastScanner(kTestScanner);
  // GetLastScanner returns the index of the stored text in the items, or 0 when the text is not
  // among them.
  EXPECT_EQ(GetLastScanner(items), 2);
  SetLastScanner("Scanner Auswahl");
  EXPECT_EQ(GetLastScanner(items), 0);
  SetLastScanner("Ein Scanner, der nicht mehr da ist");
  EXPECT_EQ(GetLastScanner(items), 0);

  SetLastScanner(kTestScanner);
  TScriptedUi ui;
  TScannerList list(ui);
  list.FillScannerList();
  // The stored text is the bare model name, yet it lands on index 1, the first of the two
  // colliding entries, test:0.
  EXPECT_EQ(list.CurrentIndex(), 1);
  ASSERT_NE(list.Source(), nullptr);
  EXPECT_EQ(list.Source()->Description(), kTestScanner + " (test:0)");
}

TEST(ScannerList, StoredChoiceOfTheSecondOfTwoEqualDevicesFindsItAgain) {
  WriteStoredSetting("Software\\Kestrow\\Quorvane\\Scanner", "LastScanner", "");
  {
    TScriptedUi ui;
    TScannerList list(ui);
    list.StartListing();
    list.FillScannerList();
    list.SetCurrentIndex(2);
    // Stores the text of item 2, which includes "(test:1)", so the next list can find that device
    // again.
    SetLastScanner(list.CurrentText());
  }
  TScriptedUi ui;
  TScannerList list(ui);
  list.FillScannerList();
  EXPECT_EQ(list.CurrentIndex(), 2);
  ASSERT_NE(list.Source(), nullptr);
  EXPECT_EQ(list.Source()->Description(), kTestScanner + " (test:1)");
}

TEST(ScannerItemNames, AddTheDeviceNameOnlyWhereModelsCollide) {
  // The "(device)" suffix is dropped unless two sources share the same model.
  EXPECT_EQ(ScannerItemNames({"Acme Flachbett (acme:1)", "Noname tester (test:0)", "Noname tester (test:1)"}),
            (QStringList{"Acme Flachbett", "Noname tester (test:0)", "Noname tester (test:1)"}));
  EXPECT_EQ(ScannerItemNames({"Acme Flachbett (acme:1)"}), QStringList{"Acme Flachbett"});
}

TEST(ScannerList, SettingsOnlyRunGivesTheBlockToStore) {
  struct Case {
    bool Accept, Yes, Stored;
  };
  // Accepting and answering yes gives a block. Answering no gives none after one question.
  // Cancelling the dialog gives none and asks nothing.
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    TScriptedUi ui;
    ui.AcceptDialog = c.Accept;
    ui.AnswerYes = c.Yes;
    TScannerList list(ui);
    list.FillScannerList();
    list.SetCurrentIndex(1);
    const std::optional<QByteArray> block = list.CaptureScannerSettings(TScanSettings{});
    EXPECT_EQ(block.has_value(), c.Stored);
    EXPECT_EQ(ui.Questions.size(), c.Accept ? 1 : 0);
    if (c.Accept) {
      EXPECT_EQ(ui.Questions.front(), QStringLiteral("Möchten Sie die Scanner Einstellungen übernehmen?"));
    }
  }
}

TEST(ScannerList, SettingsOnlyRunStartsFromTheStoredBlock) {
  TScriptedUi ui;
  TScannerList list(ui);
  list.FillScannerList();
  list.SetCurrentIndex(1);
  const std::optional<QByteArray> first = list.CaptureScannerSettings(TScanSettings{});
  ASSERT_TRUE(first.has_value());
  // Someone changes the device; the next run starts from the stored block again.
  testing::SetOption(*list.Source(), "mode", QStringLiteral("Gray"));
  testing::SetOption(*list.Source(), "test-picture", QStringLiteral("Grid"));
  TScanSettings stored;
  stored.Settings = first;
  // The stored block is applied before the dialog, so the changes made to the device in between
  // are overwritten and the captured bytes are identical.
  const std::optional<QByteArray> second = list.CaptureScannerSettings(stored);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, *first);
}

TEST(ScannerList, SettingsOnlyRunOpensWithTheProfilesColourResolutionAndSource) {
  TScriptedUi ui;
  TScannerList list(ui);
  list.FillScannerList();
  list.SetCurrentIndex(1);
  testing::SetOption(*list.Source(), "mode", QStringLiteral("Color"));
  testing::SetOption(*list.Source(), "depth", 8);
  testing::SetOption(*list.Source(), "source", QStringLiteral("Flatbed"));
  TScanSettings blackAndWhiteFeeder;
  blackAndWhiteFeeder.Farbe = 1;
  blackAndWhiteFeeder.DPI = 100;
  // The device was left in Color, 8 bit, on Flatbed. The dialog opening with the profile's grey
  // 1-bit mode, 100 dpi and the feeder shows that the profile is applied before the dialog runs.
  ASSERT_TRUE(list.CaptureScannerSettings(blackAndWhiteFeeder).has_value());
  // The test scanner has its line art as 1-bit grey.
  EXPECT_EQ(ui.ShownMode, QStringLiteral("Gray"));
  EXPECT_EQ(ui.ShownDepth, 1);
  EXPECT_EQ(ui.ShownDpi, 100);
  EXPECT_EQ(ui.ShownSource, QStringLiteral("Automatic Document Feeder"));
}

TEST(ScannerList, WithoutAChosenScannerNothingRuns) {
  WriteStoredSetting("Software\\Kestrow\\Quorvane\\Scanner", "LastScanner", "");
  TScriptedUi ui;
  TScannerList list(ui);
  list.FillScannerList();
  // With the placeholder selected, no dialog opens, no question is asked and no block is returned.
  EXPECT_FALSE(list.CaptureScannerSettings(TScanSettings{}).has_value());
  EXPECT_EQ(ui.DialogRuns, 0);
  EXPECT_TRUE(ui.Questions.isEmpty());
}

}  // namespace
}  // namespace quorvane
