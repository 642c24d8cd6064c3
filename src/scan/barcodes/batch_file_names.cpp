/*
 * Turns wanted document names into unique file names in one folder: characters that
 * IsValidFileName rejects become underscores, the name is cut to fit 255 UTF-8 bytes with its
 * extension, and _2, _3 and so on are appended while the name is taken.
 */
#include "scan/barcodes/batch_file_names.h"

#include <QFileInfo>

#include "shell/client_routines.h"
#include "shell/log.h"

namespace quorvane {

namespace {

// Longest file name most Linux file systems take, in bytes.
constexpr qsizetype kMaxFileNameBytes = 255;

// `name` shortened until name + suffix + extension fits the file system.
QString FittedName(QString name, const QString& tail) {
  while (!name.isEmpty() && (name + tail).toUtf8().size() > kMaxFileNameBytes) {
    // A trailing low surrogate is chopped together with its high surrogate, so no half pair is
    // left behind.
    name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
  }
  return name;
}

}  // namespace

QString SanitisedFileName(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("_");
  QString sanitised = name;
  for (QChar& c : sanitised) {
    if (!IsValidFileName(QString(c))) c = u'_';
  }
  return sanitised;
}

TBatchFileNames::TBatchFileNames(const QString& folder, const QString& extension)
    : folder_(StripTrailingBackslash(folder)), extension_(extension) {}

QString TBatchFileNames::DocumentPath(const QString& name, const QString& extension) const {
  return folder_ + u'/' + name + extension;
}

bool TBatchFileNames::IsTaken(const QString& name) const {
  return handedOut_.contains(name) || QFileInfo::exists(DocumentPath(name, extension_));
}

QString TBatchFileNames::DocumentName(const QString& wanted) {
  const QString base = SanitisedFileName(wanted);
  QString name = FittedName(base, extension_);
  for (int number = 2; IsTaken(name); ++number) {
    const QString suffix = u'_' + QString::number(number);
    // Only the base is cut, never the suffix, so a long name keeps its whole number.
    name = FittedName(base, suffix + extension_) + suffix;
  }
  // Remembered so that a later document of the batch avoids this name before its file exists.
  handedOut_.insert(name);
  if (name != wanted) {
    WriteLogMsg(QStringLiteral("Batch File Name %1 changed to %2").arg(wanted, name));
  }
  return name;
}

}  // namespace quorvane
