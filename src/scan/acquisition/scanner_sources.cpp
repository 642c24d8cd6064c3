/*
 * Builds scanner descriptions of the form "label (device name)" from SANE's device list and takes
 * them apart again, matching parentheses from the end. Descriptions are the keys that the list,
 * the drop-down items and OpenScanner share. OpenScanner accepts a description, a bare device name
 * or a display name. If opening fails, it sorts the failure into a device that is not attached and
 * a listed device that refused to open.
 */
#include "scan/acquisition/scanner_sources.h"

#include <algorithm>
#include <optional>

#include "shell/log.h"
#include "scan/acquisition/device_failure.h"
#include "scan/acquisition/sane/sane_device.h"
#include "scan/acquisition/sane/sane_library.h"

namespace quorvane {
namespace {

QString DescriptionOf(const TSaneDeviceInfo& device) {
  // A device without vendor and model is shown by its name.
  QString label = QStringLiteral("%1 %2").arg(device.Vendor, device.Model).trimmed();
  if (label.isEmpty()) label = device.Name;
  return QStringLiteral("%1 (%2)").arg(label, device.Name);
}

// Position of the "(" that opens the description's closing device name, or -1.
qsizetype DeviceNameStart(const QString& description) {
  if (!description.endsWith(QLatin1Char(')'))) return -1;
  int depth = 0;
  // Scans from the end and counts parentheses, so a device name that contains parentheses stays
  // whole: "A (b(c))" gives the "(" before "b".
  for (qsizetype i = description.size() - 1; i >= 0; --i) {
    if (description[i] == QLatin1Char(')')) ++depth;
    else if (description[i] == QLatin1Char('(') && --depth == 0) return i;
  }
  return -1;
}

// A name SANE could not open and does not list: the user is told which
// scanners there are.
TAcquisitionError NotAttached(const QString& name, const TDeviceStatusError& error, const QStringList& descriptions) {
  // The log keeps SANE's own error text, and the message for the user lists what is attached.
  WriteLogMsg(QStringLiteral("Scanner %1 could not be opened: %2").arg(name, QString::fromUtf8(error.what())));
  QString text = QStringLiteral("Der Scanner \u201e%1\u201c wurde nicht gefunden.").arg(name);
  if (descriptions.isEmpty())
    return TAcquisitionError(TAcquisitionErrorKind::DeviceError,
                             text + QStringLiteral(" Es ist kein Scanner angeschlossen."));
  text += QStringLiteral(" Angeschlossen sind:");
  // Each attached scanner is shown as its device name, a tab, then vendor and model.
  for (const QString& description : descriptions) text += u'\n' + ScannerLine(description);
  return TAcquisitionError(TAcquisitionErrorKind::DeviceError, text);
}

}  // namespace

QStringList ListScannerDescriptions() {
  QStringList descriptions;
  try {
    for (const TSaneDeviceInfo& device : ListSaneDevices()) descriptions << DescriptionOf(device);
  } catch (const TDeviceStatusError& error) {
    // Status errors from SANE are passed on through DeviceFailure under the name "SANE".
    throw DeviceFailure(error, QStringLiteral("SANE"));
  }
  return descriptions;
}

QString ScannerLine(const QString& description) {
  return DeviceNameOf(description) + u'\t' + DisplayNameOf(description);
}

QString DeviceNameOf(const QString& description) {
  const qsizetype start = DeviceNameStart(description);
  // The -2 drops both the opening and the closing parenthesis: "X (test:0)" gives "test:0".
  return start < 0 ? QString() : description.mid(start + 1, description.size() - start - 2);
}

QString DisplayNameOf(const QString& description) {
  const qsizetype start = DeviceNameStart(description);
  // trimmed() drops the space before the "("; a text without a device name comes back whole.
  return start < 0 ? description : description.left(start).trimmed();
}

QStringList ScannerItemNames(const QStringList& descriptions) {
  QStringList names;
  for (const QString& description : descriptions) names << DisplayNameOf(description);
  QStringList items;
  for (qsizetype i = 0; i < descriptions.size(); ++i) {
    // Names shown more than once get the full description, so two devices of the same model can be
    // told apart.
    items << (names.count(names[i]) > 1 ? descriptions[i] : names[i]);
  }
  return items;
}

std::unique_ptr<TDeviceSource> OpenScanner(const QString& source) {
  QString deviceName = DeviceNameOf(source);
  QString description = source;
  std::optional<QStringList> descriptions;
  // A text without parentheses may be either a device name or a display name.
  if (deviceName.isEmpty()) {
    // A device name or a display name: the list tells which, and gives the description.
    descriptions = ListScannerDescriptions();
    for (const QString& listed : *descriptions) {
      // The first listed description that matches wins.
      if (DeviceNameOf(listed) == source || DisplayNameOf(listed) == source) {
        deviceName = DeviceNameOf(listed);
        description = listed;
        break;
      }
    }
    // SANE may still open a device it does not list (a network address).
    if (deviceName.isEmpty()) deviceName = source;
  }
  try {
    return std::make_unique<TDeviceSource>(std::make_unique<TSaneDevice>(deviceName), description);
  } catch (const TDeviceStatusError& error) {
    // The list is asked for at most once per call, and is reused if the lookup above already
    // fetched it.
    if (!descriptions) descriptions = ListScannerDescriptions();
    const bool listed = std::any_of(descriptions->cbegin(), descriptions->cend(),
                                    [&](const QString& other) { return DeviceNameOf(other) == deviceName; });
    // A listed device that fails to open is there but refused, for example busy, and gets
    // DeviceFailure. An unlisted one gets the message naming the attached scanners.
    if (!listed) throw NotAttached(source, error, *descriptions);
    throw DeviceFailure(error, description);
  }
}

}  // namespace quorvane
