/*
 * Copies the scan fields of the profile table's current row into TScanSettings, taking the stored
 * driver block only when its field is not null.
 */
#include "scan/job/profile_scan_settings.h"

#include "profiles/profile_store.h"

namespace quorvane {

TScanSettings ProfileScanSettings(TProfileStore& dm) {
  TScanSettings settings;
  settings.DPI = dm.MemDataDPI.AsInteger();
  settings.Farbe = dm.MemDataFarbe.AsInteger();
  settings.InputSize = dm.MemDataInputSize.AsInteger();
  settings.Duplex = dm.MemDataDuplex.AsBoolean();
  if (!dm.MemDataSettings.IsNull()) settings.Settings = dm.MemDataSettings.AsBytes();
  return settings;
}

}  // namespace quorvane
