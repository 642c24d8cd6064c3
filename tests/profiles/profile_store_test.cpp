/*
 * Exercises TProfileStore on Vantel.dat in a temporary data folder. LoadProfiles reads the file
 * into MemData or writes an empty 1.91 file on first start. SaveProfiles and each post or delete
 * write the whole table back in the 1.91 layout. A file that cannot be read whole is refused or
 * kept aside under the name Vantel.dat.defekt with the next free number, and what happened goes to
 * Vantel.log. A failed write keeps the old file, reports once through OnSaveError and throws a
 * TProfileWriteError. A store opened with OpenReadOnly never writes.
 */
#include "profiles/profile_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "profile_file_builder.h"
#include "profiles/new_profile.h"
#include "profiles/profile_file_error.h"
#include "support/file_size_limit.h"

namespace quorvane {
namespace {

using test::kLayout150;
using test::kLayout191;
using test::ProfileFileBuilder;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

using testing::FileSizeLimit;

class ProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // Every file the store makes lands in this temporary folder, so Files() below can list all of
    // them.
    qputenv("QUORVANE_HOME", home_.path().toUtf8());
  }
  void TearDown() override { qunsetenv("QUORVANE_HOME"); }

  QString Path(const QString& name) const { return home_.filePath(name); }
  QStringList Files() const { return QDir(home_.path()).entryList(QDir::Files, QDir::Name); }
  QByteArray Log() const { return ReadAll(Path("Vantel.log")); }

  // A file with three profiles whose folders make it about 1.2 KB long.
  static QByteArray ThreeProfiles() {
    ProfileFileBuilder file(kLayout191);
    file.AllDescriptors();
    for (int id = 1; id <= 3; ++id) {
      // Only the first ten fields and the last two are given. Each 255-character folder makes a
      // record 344 bytes long, after a 433-byte header with its descriptors.
      file.Record({id, std::string("Profil ") + char('0' + id), {}, std::string(255, 'x'), {}, 1, 200, 0, 0, 300, {},
                   {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 1, 0});
    }
    return file.Bytes();
  }

  QTemporaryDir home_;
};

TEST_F(ProfileStoreTest, FirstStartWritesTheEmptyFile) {
  TProfileStore dm;
  dm.LoadProfiles();
  EXPECT_EQ(dm.ProfileFileName(), Path("Vantel.dat"));
  // A first start writes the header and descriptors of every field and no record.
  EXPECT_EQ(ReadAll(Path("Vantel.dat")), ProfileFileBuilder(kLayout191).AllDescriptors().Bytes());
  EXPECT_EQ(dm.MemData.RecordCount(), 0);
  // With no rows there is no current ID.
  EXPECT_TRUE(dm.MemDataID.IsNull());
}

TEST_F(ProfileStoreTest, OlderLayoutIsLoadedAndSavedAs191WithPendingChanges) {
  WriteAll(Path("Vantel.dat"), ProfileFileBuilder(kLayout150)
                                   .AllDescriptors()
                                   .Record({5, std::string("Alt"), {}, std::string("/a"), {}, 2, 300, 0, 0, 250, 1, 0,
                                            0, {}, 0, {}, 0, 0, 0, {}, 0, 1, 8})
                                   .Bytes());
  TProfileStore dm;
  dm.LoadProfiles();
  ASSERT_EQ(dm.MemData.RecordCount(), 1);
  EXPECT_EQ(dm.MemDataTitel.AsString(), "Alt");
  dm.MemDataFileCount.SetAsInteger(dm.MemDataFileCount.AsInteger() + 1);  // left unposted
  dm.SaveProfiles();
  // The file is written again in the 1.91 layout, and the unposted counter step from 8 to 9 is
  // part of it.
  EXPECT_EQ(ReadAll(Path("Vantel.dat")),
            ProfileFileBuilder(kLayout191)
                .AllDescriptors()
                .Record({5, std::string("Alt"), {}, std::string("/a"), {}, 2, 300, 0, 0, 250, 1, 0, 0, {}, 0, {}, 0, 0,
                         0, {}, 0, 1, 9})
                .Bytes());
}

TEST_F(ProfileStoreTest, UnreadableFileIsMovedAsideBeforeTheTableIsWritten) {
  // A descriptor name length of 999 is over the 255 limit, so the reader throws instead of loading
  // any row.
  const QByteArray broken = ProfileFileBuilder(kLayout191).Le<qint32>(1).Le<qint32>(4).Le<quint16>(3).Le<quint16>(999).Bytes();
  WriteAll(Path("Vantel.dat"), broken);
  WriteAll(Path("Vantel.dat.defekt"), "older");
  WriteAll(Path("Vantel.dat.defekt.1"), "old");
  TProfileStore dm;
  try {
    dm.LoadProfiles();
    FAIL() << "loaded";
  } catch (const TProfileReadError& error) {
    // The store puts the file's path in front of the reader's message.
    EXPECT_STREQ(error.what(), qPrintable(Path("Vantel.dat") + ": Invalid stream format"));
  }
  EXPECT_EQ(dm.MemData.RecordCount(), 0);
  EXPECT_EQ(ReadAll(Path("Vantel.dat")), broken);  // untouched until something is written
  InsertNewProfile(dm.MemData);
  dm.SaveProfiles();

  // .defekt and .defekt.1 are already taken, so the broken file is moved to the next free name,
  // .defekt.2, and the older copies stay as they were.
  EXPECT_EQ(ReadAll(Path("Vantel.dat.defekt.2")), broken);
  EXPECT_EQ(ReadAll(Path("Vantel.dat.defekt")), "older");
  EXPECT_EQ(ReadAll(Path("Vantel.dat.defekt.1")), "old");
  // The new file holds the header and the one inserted profile.
  EXPECT_EQ(ReadAll(Path("Vantel.dat")).size(), 522);
  EXPECT_TRUE(Log().contains("Invalid stream format"));
  EXPECT_TRUE(Log().contains(qPrintable("moved to " + Path("Vantel.dat.defekt.2"))));
}

TEST_F(ProfileStoreTest, FileCutInsideARecordIsKeptBesideTheSavedTable) {
  // Cutting 10 bytes ends the file inside the third record, so two profiles load.
  const QByteArray cut = ThreeProfiles().chopped(10);
  WriteAll(Path("Vantel.dat"), cut);
  TProfileStore dm;
  dm.LoadProfiles();
  EXPECT_EQ(dm.MemData.RecordCount(), 2);
  dm.SaveProfiles();
  // The cut file goes aside once something is saved, because the new write would lose the damaged
  // third record.
  EXPECT_EQ(ReadAll(Path("Vantel.dat.defekt")), cut);
  // The saved table holds the header and the two whole records, 433 + 2 * 344 bytes.
  EXPECT_EQ(ReadAll(Path("Vantel.dat")), ThreeProfiles().left(433 + 2 * 344));
  // Exactly these three files remain, so no temporary or further numbered file may be left behind.
  EXPECT_EQ(Files(), QStringList({"Vantel.dat", "Vantel.dat.defekt", "Vantel.log"}));
}

TEST_F(ProfileStoreTest, FileWithValuesTheTableCannotTakeIsKeptBesideTheSavedTable) {
  // An unknown Kommentar field with a value sets valuesDropped in the reader, and the store keeps
  // such a file aside too.
  const QByteArray newer = ProfileFileBuilder(kLayout191)
                               .Le<qint32>(2)
                               .Descriptor("ID", 4, 12)
                               .Descriptor("Kommentar", 200, 1)
                               .Value('A', 1)
                               .Value('T', std::string("vom neueren Programm"))
                               .Bytes();
  WriteAll(Path("Vantel.dat"), newer);
  TProfileStore dm;
  dm.LoadProfiles();
  EXPECT_EQ(dm.MemData.RecordCount(), 1);
  dm.SaveProfiles();
  EXPECT_EQ(ReadAll(Path("Vantel.dat.defekt")), newer);
  EXPECT_TRUE(Log().contains("holds values the table cannot take"));
}

TEST_F(ProfileStoreTest, FailedWriteKeepsTheOldFileAndIsReported) {
  const QByteArray old = ThreeProfiles();
  WriteAll(Path("Vantel.dat"), old);
  TProfileStore dm;
  QStringList reported;
  dm.OnSaveError = [&reported](const QString& text) { reported << text; };
  dm.LoadProfiles();
  {
    // Limits the file size to 1000 bytes while this scope lasts, below the roughly 1.2 KB the
    // table needs, so every write here fails with EFBIG.
    FileSizeLimit limit(1000);
    // Changes made while the file cannot be written: told once, with the
    // system's reason, not as an unknown error.
    InsertNewProfile(dm.MemData);
    dm.MemDataFileCount.SetAsInteger(5);
    dm.MemData.Post();
    EXPECT_THROW(dm.SaveProfiles(), TProfileWriteError);
  }
  ASSERT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported[0].startsWith("Die Profile konnten nicht gespeichert werden: " + Path("Vantel.dat")));
  // The message ends with the system's text for EFBIG.
  EXPECT_TRUE(reported[0].endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << reported[0].toStdString();
  // The old file survives the failed write, and no partial file is left beside it.
  EXPECT_EQ(ReadAll(Path("Vantel.dat")), old);
  EXPECT_EQ(Files(), QStringList({"Vantel.dat", "Vantel.log"}));
  EXPECT_TRUE(Log().contains(qPrintable("Profile file could not be saved - " + Path("Vantel.dat"))));
  EXPECT_FALSE(Log().contains("Unknown error"));
}

TEST_F(ProfileStoreTest, EveryPostAndDeleteIsInTheFileAtOnce) {
  TProfileStore dm;
  dm.LoadProfiles();
  const auto stored = [] {
    TProfileStore reader;
    // A second store opened read-only shows what is on disk at that moment, without saving
    // SaveProfiles calls of its own.
    reader.OpenReadOnly();
    return reader.MemData.Rows();
  };
  InsertNewProfile(dm.MemData);
  ASSERT_EQ(stored().size(), 1u);
  // The counter step of a job, with no exit after it.
  dm.MemData.Edit();
  dm.MemDataFileCount.SetAsInteger(dm.MemDataFileCount.AsInteger() + 1);
  dm.MemData.Post();
  // The post alone must have written the file, without a SaveProfiles call.
  EXPECT_EQ(stored()[0][pfFileCount], 1);
  dm.MemData.Delete();
  EXPECT_TRUE(stored().empty());
}

TEST_F(ProfileStoreTest, ReadingOnlyNeverWritesTheFile) {
  TProfileStore dm;
  dm.OpenReadOnly();
  InsertNewProfile(dm.MemData);
  dm.SaveProfiles();
  // Neither the insert nor SaveProfiles may make a file, not even the log.
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(ProfileStoreTest, HugeOrNonRegularFileIsRefusedUnreadAndKeptAside) {
  struct Case {
    const char* what;
    std::function<void(const QString&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"larger than 64 MiB",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         // One byte over the 64 MiB limit. The size must be refused before any read.
         ASSERT_TRUE(file.resize(64 * 1024 * 1024 + 1));  // sparse: nothing written
       },
       "larger than 64 MiB"},
      // Opening a FIFO without a writer for reading would wait forever.
      {"FIFO", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
       "not a regular file"},
      {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so the .defekt name of the previous case cannot
    // change the result.
    QDir(home_.path()).removeRecursively();
    QDir().mkpath(home_.path());
    c.make(Path("Vantel.dat"));
    TProfileStore dm;
    try {
      dm.LoadProfiles();
      ADD_FAILURE() << "loaded";
    } catch (const TProfileReadError& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()), Path("Vantel.dat") + ": " + c.reason);
    }
    EXPECT_EQ(dm.MemData.RecordCount(), 0);
    InsertNewProfile(dm.MemData);
    // The insert posts and so writes; before that, the refused entry is moved aside to .defekt.
    EXPECT_TRUE(QFileInfo(Path("Vantel.dat.defekt")).exists());
    // A regular file now stands where the FIFO or folder was.
    EXPECT_TRUE(QFileInfo(Path("Vantel.dat")).isFile());
    dm.SaveProfiles();
  }
}

}  // namespace
}  // namespace quorvane
