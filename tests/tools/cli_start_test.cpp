// What bash completion runs on every Tab must not load the scan stack:
// quorvane-cli links Qt Core alone and hands scanning to quorvane-cli-scan.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

namespace {

QString Libraries(const char* program) {
  QProcess ldd;
  ldd.start(QStringLiteral("ldd"), {QString::fromUtf8(program)});
  EXPECT_TRUE(ldd.waitForFinished());
  return QString::fromLocal8Bit(ldd.readAllStandardOutput());
}

TEST(CliStartTest, TheToolItselfLinksNoScanStack) {
  const QString tool = Libraries(QUORVANE_CLI);
  EXPECT_TRUE(tool.contains(QStringLiteral("libQt6Core"))) << tool.toStdString();
  for (const char* heavy : {"libQt6Gui", "libsane", "libtiff", "libjpeg", "libZXing", "libtesseract"})
    EXPECT_FALSE(tool.contains(QString::fromUtf8(heavy))) << heavy;
  // The scanning half has them.
  const QString scanHalf = Libraries(QUORVANE_CLI_SCAN);
  for (const char* needed : {"libsane", "libtiff"})
    EXPECT_TRUE(scanHalf.contains(QString::fromUtf8(needed))) << needed;
}

}  // namespace
