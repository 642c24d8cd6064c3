#pragma once

#include <QString>

class QWidget;

namespace quorvane {

// A modal message with the German "OK" button, centred over `parent`.
void ShowMessageBox(QWidget* parent, const QString& text);

// A modal question with the buttons "Ja" and "Nein"; true only for "Ja"
// (closing the box without an answer is a "Nein").
bool AskYesNo(QWidget* parent, const QString& question);

// AskYesNo for a question before something is deleted: "Nein" is the default
// button, so that an Enter meant for something else deletes nothing.
bool AskBeforeDeleting(QWidget* parent, const QString& question);

// The answer to a question that may also be put off.
enum class TYesNoLater { Yes, No, Later };

// "Ja" and "Nein" as AskYesNo shows them; Escape or closing the box answers
// neither: Later.
TYesNoLater AskYesNoOrLater(QWidget* parent, const QString& question);

}  // namespace quorvane
