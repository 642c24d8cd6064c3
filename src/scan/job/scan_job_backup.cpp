// The uncompressed backup copy of a scanned stack.
#include <QDate>
#include <QFileInfo>

#include <system_error>

#include "scan/document_saver.h"
#include "scan/job/scan_job.h"
#include "scan/job/scan_job_texts.h"
#include "shell/client_routines.h"
#include "shell/log.h"

namespace quorvane {

using namespace job_texts;

void TScanJob::SaveBackupTiff() {
  const QString folder = backup_.BackupTifPath;
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  try {
    QString written;
    ui_.RunAside([&] { written = WriteBackupCopy(folder); });
    WriteLogMsg(QStringLiteral("Backup Scan to:") + written);
  } catch (const std::exception& error) {
    // The copy is a safety net: the job goes on with the scanned pages.
    WriteLogMsg(QStringLiteral("Backup Error ") + QString::fromLocal8Bit(error.what()));
    ui_.ShowStatus(QStringLiteral("Die Sicherungskopie wurde nicht geschrieben: ") + ErrorText(error));
  }
}

QString TScanJob::WriteBackupCopy(const QString& folder) {
  const QDate today = clock_().date();
  for (;;) {
    // Each pass leaves a placeholder behind, so the next pass gets a new name.
    const QString placeholder = GetUniqueTempFileName(QStringLiteral("QVB"), 0, folder, false);
    const QString name =
        ReplaceFileExt(QString::asprintf("%d_%.2d_%.2d_", today.year(), today.month(), today.day()) + placeholder,
                       QStringLiteral(".tif"));
    const QString path = StripTrailingBackslash(folder) + QLatin1Char('/') + name;
    // A backup whose placeholder was deleted still holds its name.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) continue;
    try {
      WriteBackupTiff(pages_, path);
      return path;
    } catch (const std::system_error& error) {
      if (error.code() != std::errc::file_exists) throw;
    }
  }
}

}  // namespace quorvane
