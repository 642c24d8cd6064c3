#pragma once

// The per-user settings store: ~/.config/Kestrow/Quorvane.ini.
#include <QString>
#include <QStringList>

namespace quorvane {

// Per-user settings. `key` is a group path below the program's own store, such
// as "Scanner" or "FormStore/MainFm"; "\" works as separator as well.
// Reading a missing group or value gives an empty text.
QString ReadStoredSetting(const QString& key, const QString& name);
// Writes a text value, creating the group; a store that cannot be written is
// left alone without a report.
void WriteStoredSetting(const QString& key, const QString& name, const QString& text);
// The names of the groups directly below `key`.
QStringList StoredSettingGroups(const QString& key);
// Removes `key` with everything below it.
void DeleteStoredSettingGroup(const QString& key);

}  // namespace quorvane
