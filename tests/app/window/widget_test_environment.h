#pragma once

#include <QString>

class QWidget;

namespace quorvane::testing {

// The temporary folder every widget test works in: data folder, settings
// store and temporary files all live below it.
QString WidgetTestRoot();

// Answers the next modal box or dialog that opens: clicks its button with
// `buttonText` ("Ja", "Nein", "OK"), waiting for it up to a few seconds. The
// text of a message box goes to `shownText` when given, and a picture of the
// box to the screenshot `screenshot` when named.
void AnswerNextBox(const QString& buttonText, QString* shownText = nullptr, const QString& screenshot = {});

// The widget as shown, as build/screenshots/NAME.png.
void SaveScreenshot(QWidget& widget, const QString& name);
// Presses Return in the next message box, as a user in a hurry would.
void PressReturnInNextBox(QString* shownText = nullptr);

}  // namespace quorvane::testing
