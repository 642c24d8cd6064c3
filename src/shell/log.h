#pragma once

#include <QDateTime>
#include <QString>

namespace quorvane {

// Full path of "Vantel.log" in the data folder.
QString LogFileName();

// Appends "[time stamp] text" and a line break to the log. The file is opened
// and closed for every line, so each line is on disk when the call returns.
// A log that cannot be written is reported as a warning and never stops the
// caller: losing a log line must not lose a scan.
void WriteLogMsg(const QString& text);

// The line WriteLogMsg writes at `now`, without the line break. The text comes
// from outside too (barcodes, file names, device texts), so it cannot start a
// line of its own: control characters and line separators are written as
// escapes (\n, \r, \t, \x00, \u2028).
QString FormatLogLine(const QDateTime& now, const QString& text);

}  // namespace quorvane
