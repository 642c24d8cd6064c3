// Lock files a crash, a half-written lock or another workstation left behind.
#include "shell/lock_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>

namespace quorvane {
namespace {

// Sets the entry's own time (not a link's target's) `seconds` into the past.
void Age(const QString& path, int seconds) {
  // Both the access and the modification time are set. AT_SYMLINK_NOFOLLOW ages the link itself,
  // which is how a dangling link can be aged.
  const timespec then{std::time(nullptr) - seconds, 0};
  const timespec times[2] = {then, then};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The QFile closes when it goes out of scope at the end of the function.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Each case leaves something at the lock path, ages it and tries once with TryLock(0). An
// unreadable lock that is still new counts as being written and is refused with "nicht lesbar". At
// 120 seconds old it is taken over. A readable lock naming another machine is refused even at 3600
// seconds.
TEST(LockFile, LeftBehindLocksAreTakenOverAndLiveOnesNamed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString lockPath = dir.filePath("Vantel.lock");
  const QString userFile = dir.filePath("notes.txt");
  struct Case {
    const char* name;
    std::function<void()> leave;
    int ageSeconds;
    bool taken;
    // An empty holder, as in the taken cases, is never checked.
    QString holder;  // in the text when not taken
  };
  const Case cases[] = {
      {"empty, being written", [&] { WriteFile(lockPath, ""); }, 0, false, "nicht lesbar"},
      {"empty, a crash long ago", [&] { WriteFile(lockPath, ""); }, 120, true, {}},
      {"garbage, old", [&] { WriteFile(lockPath, "\x01\x02 not a lock"); }, 120, true, {}},
      {"empty folder, old", [&] { QDir(dir.path()).mkdir("Vantel.lock"); }, 120, true, {}},
      {"dangling link, new", [&] { QFile::link(dir.filePath("gone"), lockPath); }, 0, false, "nicht lesbar"},
      {"dangling link, old", [&] { QFile::link(dir.filePath("gone"), lockPath); }, 120, true, {}},
      {"link to a user's file, old",
       [&] {
         WriteFile(userFile, "mine");
         QFile::link(userFile, lockPath);
       },
       120,
       true,
       {}},
      {"another workstation, old", [&] { WriteFile(lockPath, "4711\nquorvane\nfar-away\n"); }, 3600, false,
       "Prozess 4711 (quorvane) auf Rechner far-away"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.leave();
    Age(lockPath, c.ageSeconds);
    {
      // The lock is scoped, so it is destroyed before the checks and the cleanup below.
      TLockFile lock(lockPath);
      const TLockFile::TResult result = lock.TryLock(0);
      EXPECT_EQ(result, c.taken ? TLockFile::TResult::Locked : TLockFile::TResult::HeldElsewhere);
      if (!c.taken) {
        EXPECT_TRUE(lock.HolderText().contains(c.holder)) << lock.HolderText().toStdString();
        EXPECT_TRUE(lock.HolderText().contains(lockPath)) << lock.HolderText().toStdString();
      }
    }
    // Taking over a dangling link must not create its target.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone"))) << "written through a link";
    // A user's file behind a link must keep its content.
    if (QFileInfo::exists(userFile)) {
      QFile mine(userFile);
      ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
      EXPECT_EQ(mine.readAll(), "mine");
    }
    // Clear for the next case, whatever is left.
    QFile::remove(lockPath);
    // This removes the folder left by the empty-folder case.
    QDir(dir.path()).rmdir("Vantel.lock");
  }
}

}  // namespace
}  // namespace quorvane
