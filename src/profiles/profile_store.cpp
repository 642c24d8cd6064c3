/*
 * Ties the in-memory profile table to the profile file in the data folder. Open reads the file or,
 * when it is absent, starts an empty table and writes it if writable. The writable mode connects
 * the table's post and delete signals, so each stored change rewrites the file through
 * SaveAfterChange. keepOldFile_ marks a file that was not loaded in full. The next WriteTable
 * moves that file aside before replacing it, unless CopyDamagedFileAside has already kept a copy.
 */
#include "profiles/profile_store.h"

#include <QFileInfo>

#include "shell/client_routines.h"
#include "shell/log.h"
#include "profiles/atomic_file.h"
#include "profiles/damaged_file.h"
#include "profiles/profile_file_bytes.h"
#include "profiles/profile_file_error.h"
#include "profiles/profile_file_reader.h"
#include "profiles/profile_file_writer.h"

namespace quorvane {

void TProfileStore::LoadProfiles() {
  // Set before Open so a first start writes the empty file.
  writable_ = true;
  // Every stored change reaches the file at once: a process that ends
  // without closing loses nothing posted.
  changeConnections_ = {
      QObject::connect(&MemData, &TMemData::AfterPost, [this] { SaveAfterChange(); }),
      QObject::connect(&MemData, &TMemData::AfterDelete, [this] { SaveAfterChange(); }),
  };
  Open();
}

void TProfileStore::OpenReadOnly() {
  writable_ = false;
  Open();
}

void TProfileStore::Open() {
  profileFileName_ = DataFolder() + QStringLiteral("/Vantel.dat");
  if (QFileInfo::exists(profileFileName_)) {
    ReadTable();
  } else {
    MemData.LoadRows({});
    // A read-only store with no file keeps an empty table and creates nothing.
    if (writable_) WriteTable();
  }
}

void TProfileStore::SaveProfiles() {
  if (!writable_) return;
  // Disconnected first so the final post does not save through SaveAfterChange; the write below
  // then throws its failure instead of passing it to OnSaveError.
  for (const QMetaObject::Connection& connection : changeConnections_) QObject::disconnect(connection);
  MemData.Post();
  WriteTable();
}

void TProfileStore::SaveNow() {
  if (!writable_) return;
  if (MemData.State() != TMemData::TState::Browse) {
    // Posting fires AfterPost, whose handler writes the file, so no second write follows.
    MemData.Post();  // saves
  } else {
    // Nothing is pending; the write is done directly, with a failure going to OnSaveError rather
    // than thrown.
    SaveAfterChange();
  }
}

void TProfileStore::WriteNow() {
  if (!writable_) return;
  MemData.Post();
  WriteTable();
}

void TProfileStore::SaveAfterChange() {
  try {
    WriteTable();
    saveFailing_ = false;
  } catch (const TProfileWriteError& error) {
    // Told once until a save works again, not at every counter step of a batch.
    if (!saveFailing_ && OnSaveError) {
      OnSaveError(
          QStringLiteral("Die Profile konnten nicht gespeichert werden: %1").arg(QString::fromUtf8(error.what())));
    }
    saveFailing_ = true;
  }
}

void TProfileStore::ReadTable() {
  // Emptied first so a read that throws leaves no earlier rows in the table.
  MemData.LoadRows({});
  try {
    const TProfileFileContents contents = ReadProfileFile(ReadProfileFileBytes(profileFileName_));
    if (contents.incomplete) {
      WriteLogMsg(QStringLiteral("Profile file %1 ends inside a record; it is kept before the table is saved")
                      .arg(profileFileName_));
    }
    if (contents.valuesDropped) {
      WriteLogMsg(
          QStringLiteral("Profile file %1 holds values the table cannot take; it is kept before the table is saved")
              .arg(profileFileName_));
    }
    // A cut-off record or dropped values mean the file holds data the table lacks.
    keepOldFile_ = contents.incomplete || contents.valuesDropped;
    const int renumbered = MemData.LoadRows(contents.rows);
    if (renumbered > 0) {
      WriteLogMsg(QStringLiteral("Profile file %1: %2 profiles without their own ID got new numbers")
                      .arg(profileFileName_)
                      .arg(renumbered));
    }
  } catch (const TProfileReadError& error) {
    // An unreadable file is also kept, since writing the empty table over it would lose it.
    keepOldFile_ = true;
    const QString message = QStringLiteral("%1: %2").arg(profileFileName_, QString::fromUtf8(error.what()));
    WriteLogMsg(QStringLiteral("Profile file could not be loaded - %1").arg(message));
    throw TProfileReadError(message.toStdString());
  }
}

QString TProfileStore::CopyDamagedFileAside() {
  try {
    keptFileName_ = CopyAsideDamagedFile(profileFileName_);
  } catch (const TProfileWriteError& error) {
    WriteLogMsg(QStringLiteral("Profile file could not be kept - %1").arg(QString::fromUtf8(error.what())));
    throw;
  }
  // With a copy made, the first write may replace the file directly.
  keepOldFile_ = false;
  WriteLogMsg(QStringLiteral("Profile file %1 copied to %2").arg(profileFileName_, keptFileName_));
  return keptFileName_;
}

void TProfileStore::WriteTable() {
  const QByteArray bytes = WriteProfileFile(MemData.Rows());
  try {
    if (keepOldFile_) {
      keptFileName_ = MoveAsideDamagedFile(profileFileName_);
      // Cleared as soon as the move succeeds, so if the atomic write then fails, the next try does
      // not move another file aside.
      keepOldFile_ = false;
      if (!keptFileName_.isEmpty()) {
        WriteLogMsg(QStringLiteral("Profile file %1 moved to %2").arg(profileFileName_, keptFileName_));
      }
    }
    WriteFileAtomically(profileFileName_, bytes);
  } catch (const TProfileWriteError& error) {
    WriteLogMsg(QStringLiteral("Profile file could not be saved - %1").arg(QString::fromUtf8(error.what())));
    // Rethrown for SaveProfiles and WriteNow; SaveAfterChange catches it itself.
    throw;
  }
}

}  // namespace quorvane
