/*
 * Reads the scanner silence limit as whole seconds from the ini file at `iniPath`, falling back to
 * 60 seconds.
 */
#include "scan/acquisition/scanner_silence_setting.h"

#include <QFile>

#include "shell/ini_text.h"

namespace quorvane {

std::chrono::milliseconds ReadScannerSilenceLimit(const QString& iniPath) {
  constexpr std::chrono::seconds kDefault(60);
  QFile file(iniPath);
  if (!file.open(QIODevice::ReadOnly)) return kDefault;
  const QString text = QString::fromUtf8(file.readAll());
  bool isNumber = false;
  const int seconds = ReadIniString(text, QStringLiteral("SCANNER"), QStringLiteral("SilenceSeconds")).toInt(&isNumber);
  // An unreadable, empty or non-numeric entry fails toInt, and 0 or a negative number falls back
  // to the default too.
  return isNumber && seconds > 0 ? std::chrono::seconds(seconds) : kDefault;
}

}  // namespace quorvane
