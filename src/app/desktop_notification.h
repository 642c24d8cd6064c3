#pragma once

#include <QString>

namespace quorvane {

// A desktop notification (org.freedesktop.Notifications on the session bus).
// Without a session bus or a notification server nothing is shown; false then.
bool NotifyDesktop(const QString& summary, const QString& body);

}  // namespace quorvane
