#pragma once

// Texts and helpers that several steps of a scan job share.
#include <QString>

#include <exception>

namespace quorvane::job_texts {

inline const QString kSavedStatus = QStringLiteral("Das Dokument wurde gespeichert.");
inline const QString kCancelledStatus = QStringLiteral("Dokument speichern abgebrochen..");
inline const QString kMissingFolderMessage =
    QStringLiteral("Das Verzeichnis existiret nicht, pr\u00fcfen Sie bitte die Einstellungen!");
inline const QString kMissingBatchFolderMessage =
    QStringLiteral("Das Verzeichnis existiert nicht, pr\u00fcfen Sie bitte die Einstellungen!");
inline const QString kMissingTargetFolderMessage = QStringLiteral("Der Zielordner \"%1\" existiert nicht.");
inline const QString kStoreFailedMessage = QStringLiteral("Die Seiten k\u00f6nnen nicht zwischengespeichert werden: ");
inline const QString kInvalidNameMessage = QStringLiteral("Dieser Dateiname ist ung\u00fcltig!");
inline const QString kNameTakenMessage = QStringLiteral("Diese Datei existiert bereits!");
inline const QString kCounterAtLimitMessage = QStringLiteral(
    "Der Z\u00e4hler hat seinen gr\u00f6\u00dften Wert %1 erreicht und z\u00e4hlt nicht weiter. Setzen Sie ihn in den "
    "Einstellungen des Profils zur\u00fcck.");
inline const QString kNoBarcodeMessage = QStringLiteral("Es konnte kein Barcode gefunden werden!");

// The German text of an error a step did not expect, for the user. The
// system's and the library's own English words (what()) are for the log only.
QString ErrorText(const std::exception& error);

}  // namespace quorvane::job_texts
