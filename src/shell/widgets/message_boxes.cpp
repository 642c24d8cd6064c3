/*
 * Modal Qt message boxes titled with the application's name and given German button captions. Each
 * box lives on the stack only for its exec() call. AskYesNo and AskBeforeDeleting share one helper
 * and differ only in the default button. AskYesNoOrLater adds a hidden third button so that Escape
 * can count as no answer.
 */
#include "shell/widgets/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace quorvane {

void ShowMessageBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  box.exec();
}

namespace {

bool AskYesNoDefaulting(QWidget* parent, const QString& question, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question, QMessageBox::Yes | QMessageBox::No,
                  parent);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
  box.setDefaultButton(defaultButton);
  // Escape presses "Nein", so only an explicit "Ja" makes the result true.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace

bool AskYesNo(QWidget* parent, const QString& question) {
  return AskYesNoDefaulting(parent, question, QMessageBox::Yes);
}

bool AskBeforeDeleting(QWidget* parent, const QString& question) {
  return AskYesNoDefaulting(parent, question, QMessageBox::No);
}

TYesNoLater AskYesNoOrLater(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question, QMessageBox::Yes | QMessageBox::No,
                  parent);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
  // Escape and the close button press this one, which nobody sees: no answer
  // given.
  QPushButton* later = box.addButton(QMessageBox::Cancel);
  later->hide();
  box.setEscapeButton(later);
  box.exec();
  // The clicked button is compared rather than exec()'s result: anything other than "Ja" or
  // "Nein", the hidden button included, falls through to Later.
  if (box.clickedButton() == box.button(QMessageBox::Yes)) return TYesNoLater::Yes;
  if (box.clickedButton() == box.button(QMessageBox::No)) return TYesNoLater::No;
  return TYesNoLater::Later;
}

}  // namespace quorvane
