#include "command_line_ui.h"

#include <QStringList>

namespace quorvane::cli {

void TCommandLineUi::ShowStatus(const QString& text) {
  if (showStatuses_) out_ << text << Qt::endl;
}

void TCommandLineUi::ShowMessage(const QString& text) {
  for (const QString& line : text.split(QLatin1Char('\n'))) err_ << "Meldung: " << line << Qt::endl;
}

TFileNameAnswer TCommandLineUi::AskFileNameDialog(const QString& fileName, bool showCustomerNumber) {
  ++dialogs_;
  TFileNameAnswer answer;
  answer.fileName = answer_.name.value_or(fileName);
  if (showCustomerNumber) answer.customerNumber = answer_.customerNumber;
  answer.confirmed = !answer_.cancel && dialogs_ == 1;
  return answer;
}

void TCommandLineUi::PagesKept(int count) {
  err_ << "Die " << count << " Seiten bleiben erhalten: quorvane-cli recover" << Qt::endl;
}

}  // namespace quorvane::cli
