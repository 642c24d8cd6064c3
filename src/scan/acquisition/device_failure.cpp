/*
 * Turns SANE statuses into German sentences naming the scanner for the user, and wraps a device
 * status error as a DeviceError acquisition error after logging the backend's own message. Known
 * statuses get their own sentence; any other gets a general one with the status number. Even
 * SANE_STATUS_NO_DOCS becomes a DeviceError here, so a caller wanting NoPaper decides that before
 * calling.
 */
#include "scan/acquisition/device_failure.h"

#include "shell/log.h"

namespace quorvane {

QString DeviceStatusText(SANE_Status status, const QString& device) {
  // The device name inside German opening and closing quotation marks, reused by every sentence
  // below.
  const QString scanner = QStringLiteral("\u201e%1\u201c").arg(device);
  switch (status) {
    case SANE_STATUS_UNSUPPORTED:
      return QStringLiteral("Der Scanner %1 unterst\u00fctzt diesen Vorgang nicht.").arg(scanner);
    case SANE_STATUS_CANCELLED: return QStringLiteral("Der Scanner %1 hat den Scan abgebrochen.").arg(scanner);
    case SANE_STATUS_DEVICE_BUSY: return QStringLiteral("Der Scanner %1 ist belegt.").arg(scanner);
    case SANE_STATUS_INVAL: return QStringLiteral("Der Scanner %1 nimmt die Einstellungen nicht an.").arg(scanner);
    case SANE_STATUS_EOF: return QStringLiteral("Der Scanner %1 hat keine Daten mehr geliefert.").arg(scanner);
    case SANE_STATUS_JAMMED: return QStringLiteral("Papierstau im Scanner %1.").arg(scanner);
    case SANE_STATUS_NO_DOCS: return QStringLiteral("Im Einzug des Scanners %1 liegt kein Papier.").arg(scanner);
    case SANE_STATUS_COVER_OPEN: return QStringLiteral("Die Abdeckung des Scanners %1 ist offen.").arg(scanner);
    case SANE_STATUS_IO_ERROR: return QStringLiteral("Die Verbindung zum Scanner %1 ist gest\u00f6rt.").arg(scanner);
    case SANE_STATUS_NO_MEM: return QStringLiteral("F\u00fcr den Scanner %1 reicht der Speicher nicht.").arg(scanner);
    case SANE_STATUS_ACCESS_DENIED: return QStringLiteral("Kein Zugriff auf den Scanner %1.").arg(scanner);
    // An unknown status shows its number, so the user's message can be matched with the log.
    default: return QStringLiteral("Der Scanner %1 meldet einen Fehler (%2).").arg(scanner).arg(status);
  }
}

TAcquisitionError DeviceFailure(const TDeviceStatusError& error, const QString& device) {
  // The backend's text goes only to the log; the user gets the German sentence from
  // DeviceStatusText.
  WriteLogMsg(QStringLiteral("Scanner %1: %2").arg(device, QString::fromUtf8(error.what())));
  return TAcquisitionError(TAcquisitionErrorKind::DeviceError, DeviceStatusText(error.Status(), device));
}

}  // namespace quorvane
