// Naming and saving one document: the proposal from the pattern or page 1's
// code, the file-name dialog and its answers, the checks and the save.
#include <QFileInfo>

#include <limits>

#include "scan/barcodes/barcode_readers.h"
#include "scan/job/file_name_pattern.h"
#include "scan/job/scan_job.h"
#include "scan/job/scan_job_texts.h"
#include "scan/ocr/text_recognition_worker.h"
#include "scan/pages/page_list.h"
#include "scan/store/page_store.h"
#include "shell/client_routines.h"
#include "shell/log.h"
#include "shell/message_catalogue.h"

namespace quorvane {

using namespace job_texts;

namespace {

QString NameTakenMessage(const QString& path) { return kNameTakenMessage + QStringLiteral("\n") + path; }

QString NameRefusedByFolderMessage(const QString& path) {
  return QStringLiteral(
             "Der Zielordner nimmt diesen Dateinamen nicht an:\n%1\nBitte w\u00e4hlen Sie einen anderen Namen.")
      .arg(path);
}

}  // namespace

TJobOutcome TScanJob::NamingLoop(QString name) {
  bool saveFailed = false;
  for (;;) {
    const QString proposed = name;
    const bool confirmed = AskFileName(name, settings_.ShowPrefix);
    // A review in the dialog may have deleted every page.
    if (pages_.PageCount() == 0) return NoPageLeft();
    if (!confirmed) {
      if (quitRequested_) return TJobOutcome::Postponed;
      // Giving up after a failed save discards nothing: the pages wait for
      // another try; nor does a recovery put off, or a caller with no one to ask.
      if (saveFailed || recovering_ || ui_.AnswersOnce()) {
        ui_.ShowStatus(kCancelledStatus);
        return saveFailed ? TJobOutcome::SaveFailed : TJobOutcome::Cancelled;
      }
      if (!ConfirmDiscard()) continue;
      ui_.ShowStatus(kCancelledStatus);
      return TJobOutcome::Cancelled;
    }
    if (!QFileInfo(settings_.Folder).isDir()) {
      ui_.ShowMessage(kMissingFolderMessage);
      WriteLogMsg(kMissingFolderMessage);
      return TJobOutcome::SaveFailed;
    }
    // A name meant to come from a code that is not there: a person sees it
    // and types one; without one the document is not saved under half a name.
    if (missingBarcode_ && typedName_ == proposed && ui_.AnswersOnce()) {
      RefuseName(kNoBarcodeMessage, kNoBarcodeMessage);
      return TJobOutcome::SaveFailed;
    }
    if (!CheckFileName(name)) {
      if (RefuseName(RefusedFileNameMessage(name), kInvalidNameMessage + QLatin1Char(' ') + name)) continue;
      return TJobOutcome::SaveFailed;
    }
    const QString path = DocumentPath(name);
    if (!settings_.ReplaceExisting && QFileInfo::exists(path)) {
      if (RefuseName(NameTakenMessage(path), kNameTakenMessage + QLatin1Char(' ') + path)) continue;
      return TJobOutcome::SaveFailed;
    }
    switch (SaveDocument(ReplaceFileExt(path, QStringLiteral(".pdf")), pages_.AllIndices())) {
      case TDocumentSave::Written: ui_.ShowStatus(kSavedStatus); return TJobOutcome::Saved;
      case TDocumentSave::NameTaken:
        if (RefuseName(NameTakenMessage(path), kNameTakenMessage + QLatin1Char(' ') + path)) continue;
        return TJobOutcome::SaveFailed;
      case TDocumentSave::NameRefused:
        if (RefuseName(NameRefusedByFolderMessage(path), QStringLiteral("Name refused by the target folder ") + path))
          continue;
        return TJobOutcome::SaveFailed;
      case TDocumentSave::Failed:
        if (ui_.AnswersOnce()) return TJobOutcome::SaveFailed;
        saveFailed = true;
        continue;
      case TDocumentSave::Cancelled: return TJobOutcome::SaveFailed;
    }
  }
}

bool TScanJob::RefuseName(const QString& message, const QString& logged) {
  ui_.ShowMessage(message);
  WriteLogMsg(logged);
  // Whoever cannot be asked again loses nothing to a name that does not
  // fit: the pages stay for a recovery under another name.
  return !ui_.AnswersOnce();
}

TJobOutcome TScanJob::SaveNamedDocument() {
  const QString path = settings_.DocumentPath;
  const QString written = WrittenDocumentPath(path, settings_.SaveAsTif, settings_.RawTif);
  if (!CanSaveDocuments()) return TJobOutcome::SaveFailed;  // the folder has gone since the start
  if (!settings_.ReplaceExisting && QFileInfo::exists(written)) {
    RefuseName(NameTakenMessage(written), kNameTakenMessage + QLatin1Char(' ') + written);
    return TJobOutcome::SaveFailed;
  }
  switch (SaveDocument(path, pages_.AllIndices())) {
    case TDocumentSave::Written: ui_.ShowStatus(kSavedStatus); return TJobOutcome::Saved;
    case TDocumentSave::NameTaken:
      RefuseName(NameTakenMessage(written), kNameTakenMessage + QLatin1Char(' ') + written);
      break;
    case TDocumentSave::NameRefused:
      RefuseName(NameRefusedByFolderMessage(written), QStringLiteral("Name refused by the target folder ") + written);
      break;
    case TDocumentSave::Failed:
    case TDocumentSave::Cancelled: break;
  }
  return TJobOutcome::SaveFailed;
}

bool TScanJob::ConfirmDiscard() {
  const bool discard = ui_.AskYesNo(GetMsgStr(kDeleteAllPagesMessage));
  if (discard) WriteLogMsg(QStringLiteral("Scanned pages discarded by the user"));
  return discard;
}

void TScanJob::ReadFirstPageBarcode() {
  ui_.ShowStatus(QStringLiteral("Erkenne Barcode auf Seite 1, bitte haben Sie etwas Geduld.."));
  // A whole page's codes take a while to read: the window answers meanwhile.
  ui_.RunAside(
      [this, page = pages_.StoredPage(0)] { FirstPageBarcode = ReadBarcode(page->Pixels().get(), readCodes_); });
  if (FirstPageBarcode.isEmpty()) {
    const QString text = kNoBarcodeMessage;
    ui_.ShowStatus(text);
    WriteLogMsg(text);
  } else {
    ui_.ShowStatus(QStringLiteral("Barcode gefunden!"));
  }
}

QString TScanJob::BuildFileName(const QString& pattern, const QString& barcode, const QString& customerNumber) {
  // The counter stops at its largest value: a name given twice is asked again, while
  // a wrapped counter would file the document under a negative number.
  constexpr int kLargest = std::numeric_limits<int>::max();
  const int counter =
      settings_.FileCount > kLargest - counterAdvances_ ? kLargest : settings_.FileCount + counterAdvances_;
  const TExpandedName expanded = ExpandFileNamePattern(pattern, barcode, customerNumber, clock_(), counter);
  if (!expanded.counterUsed) return expanded.name;
  if (counter == kLargest && !counterLimitTold_) {
    counterLimitTold_ = true;
    const QString text = job_texts::kCounterAtLimitMessage.arg(kLargest);
    WriteLogMsg(text);
    ui_.ShowMessage(text);
  }
  ++counterAdvances_;
  return expanded.name;
}

bool TScanJob::AskFileName(QString& name, bool showPrefix) {
  const TFileNameAnswer answer = ui_.AskFileNameDialog(name, showPrefix);
  quitRequested_ = answer.quitRequested;
  typedName_ = answer.fileName;
  name = PrefixFileName(answer.fileName, showPrefix, answer.customerNumber, settings_.TypePrefix);
  return answer.confirmed;
}

TSaveOptions TScanJob::SaveOptions() const {
  TSaveOptions options;
  options.SaveAsTif = settings_.SaveAsTif;
  options.OutputSize = settings_.OutputSize;
  options.ReplaceExisting = settings_.ReplaceExisting;
  options.PdfA = settings_.PdfA;
  options.Jbig2 = settings_.Jbig2;
  options.Raw = settings_.RawTif;
  options.Progress = [this](int page, int count) { ui_.ShowProgress(page, count); };
  return options;
}

QString TScanJob::DocumentPath(const QString& name) const {
  const QString extension = SaveOptions().SaveAsTif ? QStringLiteral(".tif") : QStringLiteral(".pdf");
  return StripTrailingBackslash(settings_.Folder) + QLatin1Char('/') + name + extension;
}

TScanJob::TDocumentSave TScanJob::SaveDocument(const QString& path, const std::vector<int>& indices) {
  TSaveResult result;
  // The wait for text recognition too: the user may cancel it.
  ui_.RunAside(
      [&] {
        TSaveOptions options = DocumentSaveOptions(indices);
        // Said once the text is there, so that the saving pass is named as such.
        ui_.ShowStatus(QStringLiteral("Speicher Datei: ") +
                       QFileInfo(WrittenDocumentPath(path, settings_.SaveAsTif, settings_.RawTif)).fileName());
        options.Cancelled = &saveCancelled_;
        result = SavePages(pages_, indices, path, options);
      },
      [this] { CancelSave(); });
  ui_.ShowProgress(0, 0);
  if (result.Failure == TSaveFailure::Cancelled) {
    ui_.ShowStatus(result.Error);
    return TDocumentSave::Cancelled;
  }
  if (!result.Ok()) {
    // Checked free, written by someone else since: the caller picks another
    // name.
    if (result.Failure == TSaveFailure::NameTaken || QFileInfo::exists(result.Path)) return TDocumentSave::NameTaken;
    if (result.Failure == TSaveFailure::NameRefused) return TDocumentSave::NameRefused;
    ui_.ShowMessage(QStringLiteral("Das Dokument konnte nicht gespeichert werden: ") + result.Error);
    ui_.ShowStatus(QStringLiteral("Das Dokument wurde nicht gespeichert."));
    return TDocumentSave::Failed;
  }
  savedDocuments_ << result.Path;
  pagesWithoutText_ += PagesRecognisedWithoutText(indices);
  // The document is on disk for good: a later failure of this job must not
  // offer these pages again. A document of every page lets the folder go
  // whole when the job closes, which a kill cannot leave half done.
  if (store_ && static_cast<int>(indices.size()) < pages_.PageCount()) {
    for (const int index : indices) store_->Discard(pages_.StoredPage(index));
  }
  return TDocumentSave::Written;
}

void TScanJob::CancelSave() {
  saveCancelled_ = true;
  // A save still waiting for text recognition stops waiting.
  if (recognition_) recognition_->Cancel();
}

}  // namespace quorvane
