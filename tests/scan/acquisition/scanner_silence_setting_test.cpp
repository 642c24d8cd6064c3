// How long a page may receive nothing: Vantel.ini's word, or a minute.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>

#include "scan/acquisition/scanner_silence_setting.h"

namespace quorvane {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(ScannerSilenceSetting, ComesFromTheIniFileOrIsAMinute) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString ini = folder.filePath("Vantel.ini");
  // With no Vantel.ini yet in the fresh temporary folder, the limit falls back to sixty seconds.
  EXPECT_EQ(ReadScannerSilenceLimit(ini), milliseconds(seconds(60)));
  // Each case's text overwrites the same file; zero, negative and non-numeric values, and the key
  // outside [SCANNER], all give the sixty-second fallback, while a section placed before [SCANNER]
  // does not hide the key.
  const struct {
    const char* text;
    milliseconds limit;
  } cases[] = {
      {"[SCANNER]\nSilenceSeconds=5\n", seconds(5)},
      {"[BACKUP]\nPath=/x\n[SCANNER]\nSilenceSeconds=120\n", seconds(120)},
      {"[SCANNER]\nSilenceSeconds=0\n", seconds(60)},
      {"[SCANNER]\nSilenceSeconds=-3\n", seconds(60)},
      {"[SCANNER]\nSilenceSeconds=bald\n", seconds(60)},
      {"[BACKUP]\nSilenceSeconds=5\n", seconds(60)},
  };
  for (const auto& c : cases) {
    QFile file(ini);
    // Truncate keeps a shorter case from leaving the tail of the previous one in the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.text);
    file.close();
    // The streamed text names the failing case in the assertion output.
    EXPECT_EQ(ReadScannerSilenceLimit(ini), c.limit) << c.text;
  }
}

}  // namespace
}  // namespace quorvane
