/*
 * Maps the profile's source, colour, paper size and resolution onto a device's well-known SANE
 * options, and reads back what the device will do. Each helper finds its option by name through
 * SettableOption and writes it through TDeviceOptions; an option the device lacks, or does not let
 * be set, is skipped. ApplyScanSettings sets the source, then the mode and depth, then the scan
 * area, then the resolution. ReadPaperState and CurrentScan only read the options as they are at
 * the time of the call.
 */
#include "scan/acquisition/scan_policy.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace quorvane {
namespace {

constexpr double kA4WidthMm = 210.0;
constexpr double kA4HeightMm = 297.0;

// Case-insensitive substring test, so "ADF Front" counts as a feeder and so does a value that only
// says "Duplex".
bool IsFeederSource(const QString& value) {
  const QString v = value.toLower();
  return v.contains(QLatin1String("adf")) || v.contains(QLatin1String("feeder")) ||
         v.contains(QLatin1String("automatic document")) || v.contains(QLatin1String("duplex"));
}

bool IsDuplexSource(const QString& value) { return value.contains(QLatin1String("duplex"), Qt::CaseInsensitive); }

// A feeder source that scans the front side ("ADF Back" scans only the back).
bool IsSimplexFeederSource(const QString& value) {
  // "ADF Front" gives true, while "ADF Duplex", "ADF Back" and "Flatbed" give false.
  return IsFeederSource(value) && !IsDuplexSource(value) && !value.contains(QLatin1String("back"), Qt::CaseInsensitive);
}

// Gives -1 unless the option is active and settable, so callers only need to test for index >= 0.
int SettableOption(const TDeviceOptions& options, const char* name) {
  const TOptionDescriptor* option = options.Active(QLatin1String(name));
  return option && option->IsSettable() ? options.Find(QLatin1String(name)) : -1;
}

const TOptionDescriptor& Descriptor(const TDeviceOptions& options, int index) {
  // Does no bounds check: the index must come from SettableOption or Find and be non-negative.
  return options.All()[static_cast<std::size_t>(index)];
}

double Unfixed(const TOptionDescriptor& option, SANE_Word word) {
  // SANE_FIXED words are turned into doubles by SANE_UNFIX; integer words are used as they are.
  return option.Type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : word;
}

// The allowed value nearest to `value`: within a range, or from a word list.
double Constrain(const TOptionDescriptor& option, double value) {
  // A range clamps the value: with a range of 75 to 600, 1200 becomes 600.
  if (option.Constraint == SANE_CONSTRAINT_RANGE)
    return std::clamp(value, Unfixed(option, option.RangeMin), Unfixed(option, option.RangeMax));
  if (option.Constraint == SANE_CONSTRAINT_WORD_LIST && !option.WordList.empty()) {
    double best = Unfixed(option, option.WordList.front());
    for (SANE_Word word : option.WordList)
      if (std::abs(Unfixed(option, word) - value) < std::abs(best - value)) best = Unfixed(option, word);
    return best;
  }
  // String lists and unconstrained options pass the value through unchanged.
  return value;
}

// Priority follows the order of `wanted`, not the device's order. The match ignores case, and the
// device's own spelling is returned; the result is empty when nothing matches.
QString FirstMatch(const QStringList& values, std::initializer_list<const char*> wanted) {
  for (const char* name : wanted)
    for (const QString& value : values)
      if (value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return value;
  return {};
}

void ApplySource(TDeviceOptions& options, bool duplex) {
  const int index = SettableOption(options, SANE_NAME_SCAN_SOURCE);
  if (index >= 0 && Descriptor(options, index).Type == SANE_TYPE_STRING) {
    const QStringList values = Descriptor(options, index).StringList;
    const auto duplexValue = std::find_if(values.begin(), values.end(), IsDuplexSource);
    const auto simplexValue = std::find_if(values.begin(), values.end(), IsSimplexFeederSource);
    // If duplex is wanted and offered, the duplex value is set. Otherwise the first front-side
    // feeder value is set, and only when there is none does the duplex value stand in. A source
    // list with no feeder value at all, such as flatbed only, is left as it is.
    if (duplex && duplexValue != values.end())
      options.SetText(index, *duplexValue);
    else if (simplexValue != values.end())
      options.SetText(index, *simplexValue);
    else if (duplexValue != values.end())
      options.SetText(index, *duplexValue);
  }
  // Some devices switch both sides with a separate option.
  const int duplexSwitch = SettableOption(options, "duplex");
  // The switch is set from `duplex` whatever source was chosen above.
  if (duplexSwitch >= 0 && Descriptor(options, duplexSwitch).Type == SANE_TYPE_BOOL)
    options.SetNumber(duplexSwitch, duplex ? 1 : 0);
}

void SetDepth(TDeviceOptions& options, int depth) {
  const int index = SettableOption(options, SANE_NAME_BIT_DEPTH);
  if (index < 0) return;
  const TOptionDescriptor& option = Descriptor(options, index);
  const bool listed = std::find(option.WordList.begin(), option.WordList.end(), depth) != option.WordList.end();
  // A word list that lacks `depth` leaves the device's depth as it is; any other constraint gets
  // the value directly.
  if (option.Constraint != SANE_CONSTRAINT_WORD_LIST || listed) options.SetNumber(index, depth);
}

void ApplyMode(TDeviceOptions& options, int farbe) {
  // 1 means line art, 2 colour and 3 grey; any other value leaves mode and depth to the device.
  if (farbe < 1 || farbe > 3) return;
  const int index = SettableOption(options, SANE_NAME_SCAN_MODE);
  if (index < 0) return;
  const QStringList modes = Descriptor(options, index).StringList;
  // Each list gives the mode names to try for that kind, in order of preference.
  const QString lineArt = FirstMatch(modes, {"Lineart", "Binary", "Black & White", "Black and White"});
  const QString grey = FirstMatch(modes, {"Gray", "Grey", "Grayscale", "Greyscale"});
  const QString colour = FirstMatch(modes, {"Color", "Colour"});
  // If the device offers no matching mode for the requested kind, nothing is set.
  if (farbe == 1 && !lineArt.isEmpty()) {
    options.SetText(index, lineArt);
  } else if (farbe == 1 && !grey.isEmpty()) {
    // Line art offered only as 1-bit grey.
    options.SetText(index, grey);
    SetDepth(options, 1);
  } else if (farbe == 2 && !colour.isEmpty()) {
    options.SetText(index, colour);
    SetDepth(options, 8);
  } else if (farbe == 3 && !grey.isEmpty()) {
    options.SetText(index, grey);
    SetDepth(options, 8);
  }
}

// Sets a millimetre option to `offset` + `length` within its range; a negative
// length asks for the range's end.
void SetEdge(TDeviceOptions& options, const char* name, double length) {
  const int index = SettableOption(options, name);
  if (index < 0) return;
  const TOptionDescriptor& option = Descriptor(options, index);
  if (option.Unit != SANE_UNIT_MM || option.Constraint != SANE_CONSTRAINT_RANGE) return;
  const double start = Unfixed(option, option.RangeMin);
  const double end = Unfixed(option, option.RangeMax);
  // A range of 0 to 215.9 with a length of 210 gives 210; a range of 0 to 200 gives 200; a
  // negative length gives 215.9 or 200, the end of the range.
  options.SetNumber(index, length < 0 ? end : std::min(start + length, end));
}

void ApplyPaperSize(TDeviceOptions& options, int inputSize) {
  // 0 asks for the largest area and 1 for A4; any other value leaves the area as it is.
  if (inputSize != 0 && inputSize != 1) return;
  const bool a4 = inputSize == 1;
  // The page size bounds the scan area on sheet-fed devices, so it goes first.
  SetEdge(options, SANE_NAME_PAGE_WIDTH, a4 ? kA4WidthMm : -1);
  SetEdge(options, SANE_NAME_PAGE_HEIGHT, a4 ? kA4HeightMm : -1);
  // A length of 0 puts the top-left corner at the start of its range.
  SetEdge(options, SANE_NAME_SCAN_TL_X, 0);
  SetEdge(options, SANE_NAME_SCAN_TL_Y, 0);
  SetEdge(options, SANE_NAME_SCAN_BR_X, a4 ? kA4WidthMm : -1);
  SetEdge(options, SANE_NAME_SCAN_BR_Y, a4 ? kA4HeightMm : -1);
}

void ApplyResolution(TDeviceOptions& options, int dpi) {
  // Devices may offer one shared resolution, separate x and y resolutions, or both, so all three
  // options that are there get the constrained value.
  for (const char* name : {SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_X_RESOLUTION, SANE_NAME_SCAN_Y_RESOLUTION}) {
    const int index = SettableOption(options, name);
    if (index >= 0) options.SetNumber(index, Constrain(Descriptor(options, index), dpi));
  }
}

int ReadDpi(TDeviceOptions& options, const char* name, int fallback) {
  if (!options.Active(QLatin1String(name))) return fallback;
  // Rounds the option's current value, so 299.7 becomes 300; an inactive option gives `fallback`.
  return static_cast<int>(std::lround(options.Number(options.Find(QLatin1String(name)))));
}

bool CurrentSourceIsFeeder(TDeviceOptions& options) {
  const TOptionDescriptor* source = options.Active(QLatin1String(SANE_NAME_SCAN_SOURCE));
  // Only a string-typed source option is read; anything else does not count as a feeder.
  return source && source->Type == SANE_TYPE_STRING &&
         IsFeederSource(options.Text(options.Find(QLatin1String(SANE_NAME_SCAN_SOURCE))));
}

}  // namespace

TPaperState ReadPaperState(TDeviceOptions& options) {
  TPaperState state;
  const TOptionDescriptor* sensor = options.Active(QLatin1String(SANE_NAME_PAGE_LOADED));
  // The sensor counts only when it is readable and boolean; otherwise FeederLoaded keeps its
  // default.
  state.CanDetectPaper = sensor && sensor->IsReadable() && sensor->Type == SANE_TYPE_BOOL;
  if (state.CanDetectPaper)
    state.FeederLoaded = options.Number(options.Find(QLatin1String(SANE_NAME_PAGE_LOADED))) != 0;
  // A sheet-fed device has a paper sensor and no source to choose.
  state.FeederEnabled =
      CurrentSourceIsFeeder(options) || (state.CanDetectPaper && !options.Active(QLatin1String(SANE_NAME_SCAN_SOURCE)));
  return state;
}

void ApplyScanSettings(TDeviceOptions& options, const TScanSettings& settings) {
  ApplySource(options, settings.Duplex);
  ApplyMode(options, settings.Farbe);
  ApplyPaperSize(options, settings.InputSize);
  ApplyResolution(options, settings.DPI);
}

// Resolution falls back in two steps: x and y take the shared resolution, which takes
// settings.DPI. With only a shared resolution of 300 active, DpiX and DpiY are both 300.
TPreparedScan CurrentScan(TDeviceOptions& options, const TScanSettings& settings) {
  TPreparedScan scan;
  scan.Feeder = CurrentSourceIsFeeder(options);
  // Many network devices have no line art mode: black and white comes as grey.
  scan.OneBit = settings.Farbe == 1;
  const int dpi = ReadDpi(options, SANE_NAME_SCAN_RESOLUTION, settings.DPI);
  scan.DpiX = ReadDpi(options, SANE_NAME_SCAN_X_RESOLUTION, dpi);
  scan.DpiY = ReadDpi(options, SANE_NAME_SCAN_Y_RESOLUTION, dpi);
  return scan;
}

}  // namespace quorvane
