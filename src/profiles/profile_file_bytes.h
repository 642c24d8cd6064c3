#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane {

// No real profile file comes near this; a larger one is not read.
inline constexpr qint64 kMaxProfileFileSize = 64 * 1024 * 1024;

// The whole content of the profile file at `path`. Throws TProfileReadError
// with the reason for a file that cannot be read, is not a regular file (a
// FIFO, a device, a folder) or is larger than kMaxProfileFileSize; neither of
// those is read or waited for.
QByteArray ReadProfileFileBytes(const QString& path);

}  // namespace quorvane
