#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>

#include "scan/acquisition/device_source.h"
#include "scan/acquisition/scanner_ui.h"

namespace quorvane {

// Index of the remembered scanner ("LastScanner") in `items`; 0 when it is not there.
int GetLastScanner(const QStringList& items);
// Remembers the text of the list's current item.
void SetLastScanner(const QString& name);

// The application's scanner list: the sources as descriptions, the drop-down
// items with the placeholder first, and the selected source.
class TScannerList {
 public:
  static const QString kPlaceholder;  // "Scanner Auswahl"

  explicit TScannerList(TScannerUi& ui);

  // Asks SANE for its devices on a thread of their own, which can take
  // seconds; the window shows meanwhile.
  void StartListing();
  // True when FillScannerList would not wait for the devices.
  bool ListingReady() const;
  // Fills the list once (with what StartListing found, waiting for it) and
  // makes the remembered scanner current.
  void FillScannerList();
  const QStringList& ScannerSources() const { return sources_; }  // ScannerSources
  const QStringList& Items() const { return items_; }
  int CurrentIndex() const { return current_; }
  QString CurrentText() const;
  // The drop-down's change: makes `index` current and selects its scanner.
  void SetCurrentIndex(int index);

  // Makes the current item's scanner the source; errors become a message box
  // and leave the previous source selected.
  void SelectScanner();

  // The settings-only run, starting from the options a scan with `settings`
  // would use (the profile's stored block, then its colour, resolution and
  // source). Returns the block to store in the profile, nullopt when the
  // profile stays as it is.
  std::optional<QByteArray> CaptureScannerSettings(const TScanSettings& settings);
  // The resolution chosen in the last settings-only run that gave a block (0 when unknown):
  // the profile's DPI is set over the block at every scan, so it takes this value over.
  int CapturedDpi() const { return capturedDpi_; }

  // The selected source; without a selection the first scanner SANE lists,
  // opened on first use; a source that fell silent is opened anew. nullptr
  // when there is no scanner at all; throws TAcquisitionError when the
  // scanner cannot be opened (busy after a silence, gone), and the next call
  // tries again.
  TDeviceSource* Source();

 private:
  TScannerUi& ui_;
  int capturedDpi_ = 0;
  std::future<QStringList> listing_;
  QString reopen_;  // the scanner that fell silent, to be opened anew
  QStringList sources_;
  QStringList items_;
  int current_ = -1;
  std::unique_ptr<TDeviceSource> source_;
};

}  // namespace quorvane
