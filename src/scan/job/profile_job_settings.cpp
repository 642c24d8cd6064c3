/*
 * Builds job settings from the profile table's current row and the profile's stored options. It
 * also restores settings for a recovered job and writes a job's counter use back to the profile.
 * The readers work on whichever row is current, so the recovery and counter functions first locate
 * the profile by ID, which makes it the current row.
 */
#include "scan/job/profile_job_settings.h"

#include <limits>

#include "profiles/profile_options.h"
#include "profiles/profile_store.h"

namespace quorvane {

TScanSettings ProfileScanSettings(TProfileStore& dm) {
  TScanSettings settings;
  settings.DPI = dm.MemDataDPI.AsInteger();
  settings.Farbe = dm.MemDataFarbe.AsInteger();
  settings.InputSize = dm.MemDataInputSize.AsInteger();
  settings.Duplex = dm.MemDataDuplex.AsBoolean();
  // A null field leaves Settings empty, and the settings text writes that as "-".
  if (!dm.MemDataSettings.IsNull()) settings.Settings = dm.MemDataSettings.AsBytes();
  return settings;
}

TJobSettings ProfileJobSettings(TProfileStore& dm) {
  TJobSettings settings;
  settings.ProfileId = dm.MemDataID.AsInteger();
  settings.Title = dm.MemDataTitel.AsString();
  settings.Folder = dm.MemDataFolder.AsString();
  settings.FileNamePattern = dm.MemDataFileName.AsString();
  settings.TypePrefix = dm.MemDataTypStr.AsString();
  settings.ShowPrefix = dm.MemDataShowPrefix.AsBoolean();
  settings.FileCount = dm.MemDataFileCount.AsInteger();
  settings.SaveAsTif = dm.MemDataSaveAsTif.AsBoolean();
  settings.OutputSize = dm.MemDataOutputSize.AsInteger();
  settings.Scan = ProfileScanSettings(dm);
  settings.RemoveBlankPages = dm.MemDataRemoveBlankPage.AsBoolean();
  settings.BlankTolerance = dm.MemDataRBPToleranz.AsInteger();
  settings.ScanBarcode = dm.MemDataScanBarCode.AsBoolean();
  settings.DeleteFirstPage = dm.MemDataDelete1StPage.AsBoolean();
  settings.Batch = dm.MemDataStapel.AsBoolean();
  settings.BarcodeWords = dm.MemDataBARCODEWORDS.AsString();
  // OCR, rotation, deskew and PDF/A come from the options stored under the profile ID, not from
  // the table row. DocumentPath, ReplaceExisting, Jbig2 and RawTif keep their defaults.
  const TProfileOptions options = ReadProfileOptions(settings.ProfileId);
  settings.Ocr = options.Ocr;
  settings.OcrLanguages = options.OcrLanguages;
  settings.AutoRotate = options.AutoRotate;
  settings.Deskew = options.Deskew;
  settings.PdfA = options.PdfA;
  return settings;
}

TJobSettings RecoveredJobSettings(const TJobInfo& info, TProfileStore& dm) {
  // Locate must come first, since the counter read and ProfileJobSettings both read the row it
  // makes current.
  const bool profileThere = dm.MemData.Locate(info.ProfileId);
  if (std::optional<TJobSettings> kept = ParseJobSettingsText(info.Settings)) {
    if (profileThere) kept->FileCount = dm.MemDataFileCount.AsInteger();
    return *kept;
  }
  if (profileThere) return ProfileJobSettings(dm);
  // With neither a parsable kept text nor the profile, the result is default settings carrying
  // only the folder's profile ID and title.
  TJobSettings settings;
  settings.ProfileId = info.ProfileId;
  settings.Title = info.Title;
  return settings;
}

void AdvanceProfileCounter(TProfileStore& dm, int profileId, int advances) {
  // Zero or negative advances, or an ID not in the table, leave the table untouched.
  if (advances <= 0 || !dm.MemData.Locate(profileId)) return;
  const int count = dm.MemDataFileCount.AsInteger();
  // The counter stops at its largest value rather than turning negative.
  const int advanced =
      count > std::numeric_limits<int>::max() - advances ? std::numeric_limits<int>::max() : count + advances;
  dm.MemData.Edit();
  dm.MemDataFileCount.SetAsInteger(advanced);
  dm.MemData.Post();
}

}  // namespace quorvane
