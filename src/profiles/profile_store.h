#pragma once

#include <QMetaObject>
#include <QString>

#include <array>
#include <functional>

#include "profiles/memdata.h"
#include "profiles/memdata_field.h"

namespace quorvane {

// The profile store: owns the profile table for the whole run, loads it from
// "Vantel.dat" in the data folder at the start and writes it back whenever a
// row was posted or deleted, and at the end.
class TProfileStore {
 public:
  TProfileStore() = default;
  TProfileStore(const TProfileStore&) = delete;
  TProfileStore& operator=(const TProfileStore&) = delete;

  // Loads the profile file, or writes the empty one on a first start.
  // A file that cannot be read leaves the table empty and throws
  // TProfileReadError; the file stays where it is until the table is first
  // written, and is then moved aside (see MoveAsideDamagedFile), as is a file
  // whose last record was cut off or that holds values the table cannot take. A first file that cannot be written
  // throws TProfileWriteError. Failures are logged.
  void LoadProfiles();
  // Loads the profile file as LoadProfiles does but never writes it: for
  // a reader while another program holds the data folder.
  void OpenReadOnly();
  // Posts pending changes and writes the table to the profile file (not
  // after OpenReadOnly). Throws TProfileWriteError (after logging it) when the
  // file cannot be written.
  void SaveProfiles();
  // Posts pending changes and writes the table now; a failure is reported
  // as after any change.
  void SaveNow();
  // Posts pending changes and writes the table now (not after OpenReadOnly);
  // throws TProfileWriteError (after logging it) when it cannot.
  void WriteNow();

  // Told (German text) when the file could not be written after a change;
  // the failure is logged in any case.
  std::function<void(const QString&)> OnSaveError;

  const QString& ProfileFileName() const { return profileFileName_; }
  // True while the profile file holds what the table does not (it could not
  // be loaded in full) and has not been put aside yet.
  bool KeepsDamagedFile() const { return keepOldFile_; }
  // Copies that file aside now, before anything is written, so the user can
  // be told where it is; it is then no longer moved at the first write.
  // Returns the copy's path (see KeptFileName). Logs and throws
  // TProfileWriteError when it cannot be copied.
  QString CopyDamagedFileAside();
  // Where the old profile file was moved before the table was written over
  // it; empty when it was not.
  const QString& KeptFileName() const { return keptFileName_; }

  TMemData MemData;
  TMemDataField MemDataID{MemData, pfID};
  TMemDataField MemDataTitel{MemData, pfVantelTitel};
  TMemDataField MemDataVantelColor{MemData, pfVantelColor};
  TMemDataField MemDataFolder{MemData, pfFolder};
  TMemDataField MemDataFileName{MemData, pfAutoFileNameVar};
  TMemDataField MemDataFarbe{MemData, pfFarbe};
  TMemDataField MemDataDPI{MemData, pfDPI};
  TMemDataField MemDataInputSize{MemData, pfInputSize};
  TMemDataField MemDataOutputSize{MemData, pfOutputSize};
  TMemDataField MemDataPreviewSize{MemData, pfPreviewSize};
  TMemDataField MemDataDuplex{MemData, pfDuplex};
  TMemDataField MemDataScanBarCode{MemData, pfScanBarCode};
  TMemDataField MemDataDelete1StPage{MemData, pfDelete1StPage};
  TMemDataField MemDataSettings{MemData, pfSettings};
  TMemDataField MemDataShowPrefix{MemData, pfShowPrefix};
  TMemDataField MemDataTypStr{MemData, pfTypStr};
  TMemDataField MemDataStapel{MemData, pfStapel};
  TMemDataField MemDataRemoveBlankPage{MemData, pfRemoveBlankPage};
  TMemDataField MemDataRBPToleranz{MemData, pfRBPToleranz};
  TMemDataField MemDataBARCODEWORDS{MemData, pfBARCODEWORDS};
  TMemDataField MemDataSaveAsTif{MemData, pfSaveAsTif};
  TMemDataField MemDataShowFilename{MemData, pfShowFilename};
  TMemDataField MemDataFileCount{MemData, pfFileCount};

 private:
  void Open();
  void ReadTable();
  void WriteTable();
  void SaveAfterChange();

  QString profileFileName_;
  // The file on disk holds what the table does not: keep it before writing.
  bool keepOldFile_ = false;
  QString keptFileName_;
  bool writable_ = false;
  bool saveFailing_ = false;
  std::array<QMetaObject::Connection, 2> changeConnections_;
};

}  // namespace quorvane
