#pragma once

#include <QString>

namespace quorvane::testing {

// The temporary folder every widget test works in: data folder, settings
// store and temporary files all live below it.
QString WidgetTestRoot();

// Answers the next modal box or dialog that opens: clicks its button with
// `buttonText` ("Ja", "Nein", "OK"), waiting for it up to a few seconds. The
// text of a message box goes to `shownText` when given.
void AnswerNextBox(const QString& buttonText, QString* shownText = nullptr);
// Presses Return in the next message box, as a user in a hurry would.
void PressReturnInNextBox(QString* shownText = nullptr);

}  // namespace quorvane::testing
