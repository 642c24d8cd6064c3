/*
 * Keeps the scanner drop-down's state and the open device behind it. The device list is gathered
 * on a worker thread, and FillScannerList turns it into items with the placeholder at index 0, so
 * item i stands for sources_[i - 1]. Choosing an item opens that scanner as source_. Source()
 * replaces a source that fell silent by opening the same description again. The last chosen item
 * is kept in a stored setting.
 */
#include "scan/acquisition/scanner_list.h"

#include <chrono>

#include "scan/acquisition/scan_policy.h"
#include "scan/acquisition/scanner_sources.h"
#include "shell/settings_store.h"

namespace quorvane {
namespace {

const QString kRegistryKey = QStringLiteral("Software\\Kestrow\\Quorvane\\Scanner");
const QString kRegistryValue = QStringLiteral("LastScanner");

}  // namespace

const QString TScannerList::kPlaceholder = QStringLiteral("Scanner Auswahl");

// An exact match of the stored text wins. After that, a stored display name matches the first full
// description whose display name equals it. The loop starts at 1 to skip the placeholder, and 0 is
// returned when nothing matches.
int GetLastScanner(const QStringList& items) {
  const QString stored = ReadStoredSetting(kRegistryKey, kRegistryValue);
  const qsizetype index = items.indexOf(stored);
  if (index >= 0) return static_cast<int>(index);
  // Stored before a second device of the same model came: the first of them.
  for (qsizetype i = 1; i < items.size(); ++i) {
    if (DisplayNameOf(items[i]) == stored) return static_cast<int>(i);
  }
  return 0;
}

void SetLastScanner(const QString& name) { WriteStoredSetting(kRegistryKey, kRegistryValue, name); }

TScannerList::TScannerList(TScannerUi& ui) : ui_(ui) {}

void TScannerList::StartListing() {
  // Starts at most once: get() leaves the future invalid, and after the list is filled, items_ is
  // no longer empty.
  if (items_.isEmpty() && !listing_.valid()) listing_ = std::async(std::launch::async, ListScannerDescriptions);
}

bool TScannerList::ListingReady() const {
  // wait_for with zero seconds only polls the future and never blocks.
  return !listing_.valid() || listing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void TScannerList::FillScannerList() {
  if (!items_.isEmpty()) return;
  try {
    // get() waits for the thread and rethrows an exception it threw; without a future, the list is
    // gathered here on the calling thread.
    sources_ = listing_.valid() ? listing_.get() : ListScannerDescriptions();
  } catch (const TAcquisitionError& error) {
    // No SANE at all is a machine without scanners, not a reason to stop.
    sources_.clear();
    ui_.ShowMessage(error.Message());
  }
  // The placeholder at index 0 shifts every source by one place among the items.
  items_ << kPlaceholder << ScannerItemNames(sources_);
  SetCurrentIndex(GetLastScanner(items_));
}

QString TScannerList::CurrentText() const {
  return current_ >= 0 && current_ < items_.size() ? items_[current_] : QString();
}

void TScannerList::SetCurrentIndex(int index) {
  current_ = index;
  SelectScanner();
}

void TScannerList::SelectScanner() {
  // Index 0 (the placeholder), -1 and anything past the sources select nothing.
  if (current_ <= 0 || current_ > sources_.size()) return;
  const QString& description = sources_[current_ - 1];
  try {
    // If the same device is still usable, its capabilities are only refreshed. A new device
    // replaces source_ only after its refresh succeeds, so a failure keeps the previous source.
    if (source_ && source_->Description() == description && !source_->Abandoned()) {
      source_->RefreshCapabilities();
    } else {
      std::unique_ptr<TDeviceSource> opened = OpenScanner(description);
      opened->RefreshCapabilities();
      source_ = std::move(opened);
      // Once a scanner is selected, a pending reopen of a silent one is dropped.
      reopen_.clear();
    }
  } catch (const std::exception& error) {
    ui_.ShowMessage(QString::fromUtf8(error.what()));
  }
}

std::optional<QByteArray> TScannerList::CaptureScannerSettings(const TScanSettings& settings) {
  capturedDpi_ = 0;
  if (current_ <= 0 || !Source()) return std::nullopt;
  try {
    const std::optional<QByteArray> block =
        source_->EditSettings(settings, [this](TDeviceOptions& options) { return ui_.EditScannerOptions(options); });
    if (!block) return std::nullopt;
    // The resolution is read from the options as the dialog left them, before the block is
    // checked.
    const int chosenDpi = CurrentScan(source_->Options(), settings).DpiX;
    // An empty block means the driver gave nothing that can be stored in a profile.
    if (block->isEmpty()) {
      ui_.ShowMessage(
          QStringLiteral("Das Speichern des Scannerprofils ist mit dem verwendeten Scanner/Treiber nicht möglich!"));
      return std::nullopt;
    }
    if (!ui_.Confirm(QStringLiteral("Möchten Sie die Scanner Einstellungen übernehmen?"))) return std::nullopt;
    // Set only after confirmation; it was reset to 0 at the start, so every other way out leaves
    // 0.
    capturedDpi_ = chosenDpi;
    return block;
  } catch (const std::exception& error) {
    ui_.ShowMessage(QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

TDeviceSource* TScannerList::Source() {
  // A scanner that fell silent is opened anew (never another one instead);
  // its old handle is never used again, and is closed once the backend lets
  // it go. Until then the scanner may be busy: the next scan tries again.
  if (source_ && source_->Abandoned()) {
    // The description is kept before the reset, so if OpenScanner throws below, reopen_ stays set
    // and the next call opens the same scanner again.
    reopen_ = source_->Description();
    source_.reset();
  }
  if (!reopen_.isEmpty()) {
    source_ = OpenScanner(reopen_);
    reopen_.clear();
  }
  // With no selection yet, the first listed scanner is opened.
  if (!source_ && !sources_.isEmpty()) source_ = OpenScanner(sources_.front());
  return source_.get();
}

}  // namespace quorvane
