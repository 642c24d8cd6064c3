/*
 * Turns an exception a job step did not expect into German text for the user: acquisition errors
 * give their own message, generic-category system errors a capitalised reason with a full stop,
 * memory exhaustion a fixed sentence, and anything else its what() text.
 */
#include "scan/job/scan_job_texts.h"

#include <new>
#include <system_error>

#include "scan/acquisition/acquisition_error.h"
#include "scan/store/file_error_reason.h"

namespace quorvane::job_texts {

QString ErrorText(const std::exception& error) {
  if (const auto* acquisition = dynamic_cast<const TAcquisitionError*>(&error)) return acquisition->Message();
  const auto* system = dynamic_cast<const std::system_error*>(&error);
  // Codes of other categories are not passed to FileErrorReason; they fall through to the what()
  // text at the end.
  if (system && system->code().category() == std::generic_category()) {
    QString reason = QString::fromStdString(FileErrorReason(system->code().value()));
    reason[0] = reason[0].toUpper();  // a sentence of its own, or after a colon
    return reason + u'.';
  }
  if (dynamic_cast<const std::bad_alloc*>(&error))
    return QStringLiteral("Der Arbeitsspeicher reicht f\u00fcr diesen Schritt nicht aus.");
  // Our own errors speak German already.
  return QString::fromLocal8Bit(error.what());
}

}  // namespace quorvane::job_texts
