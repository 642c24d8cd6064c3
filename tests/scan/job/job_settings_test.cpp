/*
 * Tests the text form that job settings are kept in. JobSettingsText writes one line per setting,
 * and ParseJobSettingsText must read it back into an equal TJobSettings. The parser must refuse
 * any damaged or partial text, pass over keys it does not know, and give defaults for the four
 * keys that older texts lack.
 */
#include <gtest/gtest.h>

#include "scan/job/job_settings.h"

namespace quorvane {
namespace {

// Each value is chosen to break a plain key=value line format: embedded newlines, a tab and a
// control byte, '=' and a backslash in a value, raw bytes 0, 0x80 and 0xff, and the largest int.
TJobSettings Unusual() {
  TJobSettings settings;
  settings.ProfileId = 42;
  settings.Title = QString::fromUtf8("Eingangspost \u00c4rzte = \\ neu");
  settings.Folder = QStringLiteral("/srv/scans/mit\nZeilenumbruch");
  settings.FileNamePattern = QString::fromUtf8("{Datum}_{Z\u00e4hler}\t\x01");
  settings.TypePrefix = QStringLiteral("RE");
  settings.ShowPrefix = true;
  settings.FileCount = 2147483647;
  settings.SaveAsTif = true;
  settings.OutputSize = 1;
  settings.Scan.DPI = 600;
  settings.Scan.Farbe = 3;
  settings.Scan.InputSize = 1;
  settings.Scan.Duplex = true;
  settings.Scan.Settings = QByteArray("\0\x80\xff=\n", 5);
  settings.RemoveBlankPages = true;
  settings.BlankTolerance = 7;
  settings.ScanBarcode = true;
  settings.DeleteFirstPage = true;
  settings.Batch = true;
  settings.BarcodeWords = QStringLiteral("RECHNUNG\r\nLIEFERSCHEIN");
  settings.Ocr = true;
  settings.OcrLanguages = QStringLiteral("deu+eng");
  settings.AutoRotate = true;
  settings.Deskew = true;
  settings.PdfA = true;
  settings.DocumentPath = QStringLiteral("/tmp/Akte v1.2\n.pdf");
  settings.Jbig2 = true;
  settings.RawTif = true;
  return settings;
}

TEST(JobSettingsText, EverySettingComesBackAsItWent) {
  for (const TJobSettings& settings : {TJobSettings{}, Unusual()}) {
    const QByteArray text = JobSettingsText(settings);
    // 30 newlines for both the default and the unusual settings shows that newlines inside values
    // are escaped rather than written raw.
    EXPECT_EQ(text.count('\n'), 30) << "one line a setting, whatever the values hold";
    const std::optional<TJobSettings> back = ParseJobSettingsText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, settings);
  }
}

// A recovery must never run from half of the settings or from a guess.
TEST(JobSettingsText, AnythingButAWholeTextIsRefused) {
  const QByteArray whole = JobSettingsText(Unusual());
  // Refused in turn: empty text, the first half, a different format version in the header, a
  // non-numeric DPI, a boolean other than 0/1, a scanner-settings value that does not decode, and
  // a key line without '='.
  const QByteArray cases[] = {
      {},
      whole.left(whole.size() / 2),
      QByteArray(whole).replace("# Quorvane job settings 1", "# Quorvane job settings 2"),
      QByteArray(whole).replace("DPI=600", "DPI=sechshundert"),
      QByteArray(whole).replace("Batch=1", "Batch=ja"),
      QByteArray(whole).replace("ScannerSettings=", "ScannerSettings=*"),
      QByteArray(whole).replace("Title=", "Title\\"),
  };
  for (const QByteArray& text : cases) EXPECT_FALSE(ParseJobSettingsText(text)) << text.toStdString();
  // A key a later version adds is passed over.
  EXPECT_TRUE(ParseJobSettingsText(whole + "Later=1\n"));
}

// Job folders written before a key was added still recover, with its default.
TEST(JobSettingsText, KeysAddedLaterMayBeAbsent) {
  QByteArray older = JobSettingsText(Unusual());
  for (const char* key : {"PdfA", "DocumentPath", "Jbig2", "RawTif"}) {
    // Searching for "\nKey=" matches only at the start of a line. The +1 skips that newline, and
    // the removal runs through the line's own newline, so whole lines go.
    const qsizetype start = older.indexOf(QByteArray("\n") + key + '=') + 1;
    older.remove(start, older.indexOf('\n', start) + 1 - start);
  }
  const std::optional<TJobSettings> back = ParseJobSettingsText(older);
  ASSERT_TRUE(back) << older.toStdString();
  TJobSettings expected = Unusual();
  // The removed keys come back as false and as an empty path, while every other value survives.
  expected.PdfA = expected.Jbig2 = expected.RawTif = false;
  expected.DocumentPath.clear();
  EXPECT_EQ(*back, expected);
  // Deskew is not one of the keys allowed to be missing, so a text without it is refused.
  EXPECT_FALSE(ParseJobSettingsText(QByteArray(older).replace("\nDeskew=1", "")));
}

}  // namespace
}  // namespace quorvane
