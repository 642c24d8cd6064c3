/*
 * Builds the sentence that tells the user how a job ended, adding the number of pages still kept
 * where the outcome keeps them.
 */
#include "scan/job/job_outcome_text.h"

#include <stdexcept>

namespace quorvane {

QString JobOutcomeText(TJobOutcome outcome, int keptPages) {
  // A count of 1 takes the singular sentence. Any other count, 0 included, goes into the plural
  // one.
  const QString kept = keptPages == 1 ? QStringLiteral("1 Seite bleibt erhalten.")
                                      : QStringLiteral("%1 Seiten bleiben erhalten.").arg(keptPages);
  switch (outcome) {
    case TJobOutcome::Saved: return QStringLiteral("Das Dokument wurde gespeichert.");
    case TJobOutcome::SavedIncomplete:
      return QStringLiteral("Das Dokument wurde gespeichert, enth\u00e4lt aber nicht den ganzen Stapel.");
    case TJobOutcome::SavedWithoutText:
      return QStringLiteral("Das Dokument wurde gespeichert, aber nicht jede Seite mit ihrem Text.");
    case TJobOutcome::SaveFailed: return QStringLiteral("Das Dokument wurde nicht gespeichert. ") + kept;
    case TJobOutcome::NothingToSave: return QStringLiteral("Es wurde kein Dokument gespeichert.");
    case TJobOutcome::Postponed: return kept;
    case TJobOutcome::Cancelled:
    case TJobOutcome::Discarded: return {};
  }
  // Reached only for a value that is none of the listed enumerators, such as an integer cast to
  // TJobOutcome.
  throw std::logic_error("unknown job outcome");
}

}  // namespace quorvane
