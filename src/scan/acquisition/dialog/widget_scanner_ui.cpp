/*
 * Shows the scanner's messages, yes/no questions and option dialog modally over parent_.
 */
#include "scan/acquisition/dialog/widget_scanner_ui.h"

#include "shell/widgets/message_boxes.h"
#include "scan/acquisition/dialog/scanner_options_dialog.h"

namespace quorvane {

void TWidgetScannerUi::ShowMessage(const QString& text) { ShowMessageBox(parent_, text); }

bool TWidgetScannerUi::Confirm(const QString& question) { return AskYesNo(parent_, question); }

// True only when the user closes with OK; changes already reached the device either way.
bool TWidgetScannerUi::EditScannerOptions(TDeviceOptions& options) {
  TScannerOptionsDialog dialog(options, parent_);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace quorvane
