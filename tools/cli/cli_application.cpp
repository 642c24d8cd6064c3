/*
 * Sets the Qt application's organization, name and version, which Qt's default settings location
 * and version queries read from there.
 */
#include "cli_application.h"

#include <QCoreApplication>
#include <QString>

#include "shell/program_version.h"

namespace quorvane::cli {

void NameApplication() {
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrow"));
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(kProgramVersion));
}

}  // namespace quorvane::cli
