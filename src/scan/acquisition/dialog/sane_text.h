#pragma once

#include <QString>

namespace quorvane {

// An option title or description as SANE's own message catalogue has it for
// a German user; other users, and texts the catalogue lacks, get it as the
// backend gave it.
QString SaneText(const QString& text);

}  // namespace quorvane
