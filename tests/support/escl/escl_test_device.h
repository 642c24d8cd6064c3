#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "escl_behaviour.h"

namespace quorvane::testing {

// The eSCL test scanner running on 127.0.0.1 for as long as this object lives,
// with a SANE configuration folder that reaches it through the airscan backend
// (discovery off) beside SANE's test backend.
class TEsclTestDevice {
 public:
  // The name the configuration gives the device; SANE lists it as kSaneName.
  static const QString kConfiguredName;
  static const QString kSaneName;

  explicit TEsclTestDevice(const TEsclBehaviour& behaviour = {});
  ~TEsclTestDevice();
  TEsclTestDevice(const TEsclTestDevice&) = delete;
  TEsclTestDevice& operator=(const TEsclTestDevice&) = delete;

  // False when the device did not start; Error() says why.
  bool IsReady() const { return port_ != 0; }
  const QString& Error() const { return error_; }
  quint16 Port() const { return port_; }
  // For SANE_CONFIG_DIR.
  QString SaneConfigDir() const { return config_.path(); }

  // Ends the device as the destructor does (its standard input closes); true
  // when it had started and then exited with status 0, false when it crashed,
  // failed or had to be killed.
  bool Stop();

 private:
  void WriteSaneConfig();

  QProcess process_;
  QTemporaryDir config_;
  quint16 port_ = 0;
  QString error_;
};

}  // namespace quorvane::testing
