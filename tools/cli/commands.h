#pragma once

#include <QStringList>

// Each command takes the arguments after its name and returns the exit status.
namespace quorvane::cli {
// Exit status when another program holds the data folder.
constexpr int kProfilesInUse = 4;
// How long a command that writes the data folder waits for it: long enough
// for a window that is just closing, short enough for a script.
constexpr int kLockWaitMs = 3000;

int RunProfilesCommand(const QStringList& args);
int RunRecoverCommand(const QStringList& args);
int RunSaveCommand(const QStringList& args);
int RunScanCommand(const QStringList& args);
int RunScannersCommand(const QStringList& args);
}  // namespace quorvane::cli
