// Barcode batches: one scanned stack split into documents at barcode pages.
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

#include "shell/client_routines.h"
#include "shell/log.h"
#include "scan/barcodes/barcode_keywords.h"
#include "scan/barcodes/barcode_readers.h"
#include "scan/barcodes/batch_file_names.h"
#include "scan/barcodes/batch_split.h"
#include "scan/job/file_name_pattern.h"
#include "scan/job/scan_job.h"
#include "scan/job/scan_job_texts.h"
#include "scan/pages/page_list.h"

namespace quorvane {

namespace {

void MessageAndLog(TScanJobUi& ui, const QString& text) {
  ui.ShowMessage(text);
  WriteLogMsg(text);
}

}  // namespace

TJobOutcome TScanJob::ProcessBatch() {
  pages_.DeselectAll();
  if (!QFileInfo(settings_.Folder).isDir()) {
    // Gone since the scan began: the pages wait for the folder to come back.
    MessageAndLog(ui_, job_texts::kMissingBatchFolderMessage);
    return TJobOutcome::SaveFailed;
  }
  KeyWords = KeyWordLines(settings_.BarcodeWords);
  ReadBatchBarcodes();
  const bool anyBarcodePage = std::any_of(StapelPages.cbegin(), StapelPages.cend(), IsBarcodePage);
  return anyBarcodePage ? SplitBatch() : SaveBatchWithoutBarcode();
}

bool TScanJob::ReadBatchBarcodes() {
  const int count = pages_.PageCount();
  StapelPages = QStringList(count, QString());
  ui_.ShowStatus(QStringLiteral("Erkenne Barcodes.."));
  WriteLogMsg(QStringLiteral("Search Barcodes on %1 Pages").arg(count));
  // A page's codes take a while to read: the window answers meanwhile.
  QString error;
  ui_.RunAside([&, stack = pages_.StoredPages()] {
    for (int i = 0; i < count; ++i) {
      ui_.ShowStatus(QString::asprintf("Erkenne Barcode auf Seite %d, bitte haben Sie etwas Geduld..", i + 1));
      try {
        const std::shared_ptr<const TPageBitmap> image = stack[static_cast<std::size_t>(i)]->Pixels();
        ReadPageBarcodes(image->View(), i, KeyWords, StapelPages, readCodes_);
      } catch (const std::exception& failure) {
        // Pages after the failure keep an empty entry: they join the document before them.
        error = QString::fromLocal8Bit(failure.what());
        return;
      }
    }
  });
  if (error.isEmpty()) return true;
  ui_.ShowMessage(error);
  return false;
}

TJobOutcome TScanJob::SaveBatchWithoutBarcode() {
  MessageAndLog(ui_, QStringLiteral("Im Stapel konnte kein Barcode gefunden werden!"));
  return NamingLoop(QString());
}

TJobOutcome TScanJob::SplitBatch() {
  const std::optional<std::vector<TBatchDocument>> documents =
      SplitStackAtCodes(StapelPages, settings_.DeleteFirstPage);
  if (!documents) {
    MessageAndLog(
        ui_, QStringLiteral("Bitte \u00fcberpr\u00fcfen Sie den Stapel, auf Seite 1 wurde kein Barcode gefunden !"));
    // Nothing was written: the pages wait until the stack is sorted out or
    // the user drops them.
    return TJobOutcome::SaveFailed;
  }
  const QString pattern = settings_.FileNamePattern;
  const QString extension = SaveOptions().SaveAsTif ? QStringLiteral(".tif") : QStringLiteral(".pdf");
  TBatchFileNames names(StripTrailingBackslash(settings_.Folder), extension);
  bool allSaved = true;
  int written = 0;
  for (const TBatchDocument& document : *documents) {
    if (document.Pages.empty()) continue;
    const QString wanted = pattern.contains(QStringLiteral("{barcode}"), Qt::CaseInsensitive)
                               ? BuildFileName(pattern, document.Code, QString())
                               : document.Code;
    for (;;) {
      // A name taken meanwhile by another program: the next free one.
      const QString name = names.DocumentName(wanted);
      const TDocumentSave save = SaveDocument(names.DocumentPath(name, QStringLiteral(".pdf")), document.Pages);
      if (save == TDocumentSave::NameTaken) {
        WriteLogMsg(QStringLiteral("Diese Datei existiert bereits! ") + names.DocumentPath(name, extension));
        continue;
      }
      // The documents written so far stay; the pages of the rest wait for later.
      if (save == TDocumentSave::Cancelled) return TJobOutcome::SaveFailed;
      if (save == TDocumentSave::Written) {
        ++written;
        ui_.ShowStatus(QStringLiteral("Das Dokument wurde gespeichert."));
      } else {
        allSaved = false;
      }
      break;
    }
  }
  if (!allSaved) return TJobOutcome::SaveFailed;
  // Every sheet was a code sheet or blank: no document, and no claim of one.
  if (written == 0) return NoPageLeft();
  ui_.ShowStatus(QStringLiteral("Das Dokument wurde gespeichert."));
  return TJobOutcome::Saved;
}

}  // namespace quorvane
