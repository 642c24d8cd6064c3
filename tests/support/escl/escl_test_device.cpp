/*
 * Starts the eSCL test device as a separate process, passing the behaviour as command-line
 * options. It reads the port the device prints as its first line. It then writes a SANE
 * configuration folder whose airscan.conf points a configured device at that port with discovery
 * turned off. A failure at any step sets error_. Stop ends the process by closing its standard
 * input, kills it if it does not exit in time, and reports whether it ended normally with code 0.
 */
#include "escl_test_device.h"

#include <QDir>
#include <QFile>

namespace quorvane::testing {
namespace {

// This is how long the device has to print its port before startup counts as failed.
constexpr int kStartMs = 10000;

bool WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

const QString TEsclTestDevice::kConfiguredName = QStringLiteral("Kestrow NetScan");
const QString TEsclTestDevice::kSaneName = QStringLiteral("airscan:e0:Kestrow NetScan");

TEsclTestDevice::TEsclTestDevice(const TEsclBehaviour& behaviour) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(
      QStringLiteral(QUORVANE_ESCL_TEST_DEVICE),
      {QStringLiteral("--sheets"), QString::number(behaviour.Sheets), QStringLiteral("--jam-after"),
       QString::number(behaviour.JamAfter), QStringLiteral("--vanish-after"), QString::number(behaviour.VanishAfter),
       QStringLiteral("--slow-first-ms"), QString::number(behaviour.SlowFirstMs), QStringLiteral("--stall-at"),
       QString::number(behaviour.StallAt)});
  if (!process_.waitForReadyRead(kStartMs)) {
    error_ = QStringLiteral("the eSCL test device did not start: ") + process_.errorString();
    return;
  }
  // The first output line must be the port number. toUInt gives 0 for anything else, and 0 is
  // treated as failure.
  port_ = static_cast<quint16>(process_.readLine().trimmed().toUInt());
  if (port_ == 0)
    error_ = QStringLiteral("the eSCL test device named no port");
  else
    WriteSaneConfig();
}

TEsclTestDevice::~TEsclTestDevice() { Stop(); }

bool TEsclTestDevice::Stop() {
  if (process_.state() != QProcess::NotRunning) {
    // A closed standard input ends the device; a device that hangs is killed.
    process_.closeWriteChannel();
    // Returns false after a kill, since the device did not end on its own.
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
      return false;
    }
  }
  return process_.error() != QProcess::FailedToStart && process_.exitStatus() == QProcess::NormalExit &&
         process_.exitCode() == 0;
}

void TEsclTestDevice::WriteSaneConfig() {
  const QDir dir(config_.path());
  const QByteArray url = "http://127.0.0.1:" + QByteArray::number(port_) + "/eSCL";
  // The steps short-circuit, so the first failed write stops the rest. dll.conf enables the test
  // and airscan backends.
  const bool written =
      config_.isValid() && WriteFile(dir.filePath(QStringLiteral("dll.conf")), "test\nairscan\n") &&
      WriteFile(dir.filePath(QStringLiteral("airscan.conf")), "[devices]\n\"" + kConfiguredName.toUtf8() + "\" = " +
                                                                  url + ", eSCL\n\n[options]\ndiscovery = disable\n") &&
      QFile::copy(QStringLiteral(QUORVANE_SHIPPED_SANE_CONFIG "/test.conf"), dir.filePath(QStringLiteral("test.conf")));
  if (!written) {
    error_ = QStringLiteral("the SANE folder for the eSCL test device could not be written");
    port_ = 0;
  }
}

}  // namespace quorvane::testing
