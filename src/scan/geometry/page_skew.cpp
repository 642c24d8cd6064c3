#include "scan/geometry/page_skew.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "writers/common/luminance.h"

namespace quorvane {

namespace {

// Pages are measured on cells of about a millimetre at 300 dpi: fine enough
// for 0.05° over a page's width, few enough to try a hundred angles quickly.
constexpr int kTargetCellsAcross = 800;
constexpr int kInkLuminance = 128;
constexpr int kMinInkCells = 200;
constexpr double kCoarseStep = 0.25;
constexpr double kFineStep = 0.02;
constexpr double kMinCorrection = 0.1;
constexpr double kMinSharpness = 1.15;

struct TInkCell {
  float x;
  float y;
  float weight;
};

bool IsInk(const TPageView& page, const std::uint8_t* row, int x) {
  if (page.format == pf1Bit) return (row[x >> 3] & (0x80 >> (x & 7))) == 0;
  if (page.format == pf8Grey) return row[x] < kInkLuminance;
  const std::uint8_t* pixel = row + 3 * x;
  return Luminance(pixel[2], pixel[1], pixel[0]) < kInkLuminance;
}

// The dark pixels of each cell, counted, at the cell's centre.
std::vector<TInkCell> InkCells(const TPageView& page, int cell) {
  const int columns = (page.width + cell - 1) / cell;
  const int rows = (page.height + cell - 1) / cell;
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(columns) * rows, 0);
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* row = page.Row(y);
    std::uint32_t* countRow = counts.data() + static_cast<std::size_t>(y / cell) * columns;
    for (int x = 0; x < page.width; ++x) {
      if (IsInk(page, row, x)) ++countRow[x / cell];
    }
  }
  std::vector<TInkCell> cells;
  // A cell that is all ink is a solid area (a photo, a black border), not text.
  const std::uint32_t full = static_cast<std::uint32_t>(cell) * static_cast<std::uint32_t>(cell);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::uint32_t count = counts[static_cast<std::size_t>(r) * columns + c];
      if (count > 0 && count < full) cells.push_back({c + 0.5f, r + 0.5f, static_cast<float>(count)});
    }
  }
  return cells;
}

// How sharply the cells fall into rows when sheared by the angle: the sum of
// the squared row totals, large when lines of text lie along the rows.
double RowScore(const std::vector<TInkCell>& cells, double degrees, int rows, int columns, std::vector<double>& bins) {
  const double slope = std::tan(degrees * std::numbers::pi / 180.0);
  // Shifting by the largest offset keeps every row index positive.
  const double offset = std::abs(slope) * columns + 1;
  bins.assign(static_cast<std::size_t>(rows + 2 * offset + 2), 0.0);
  for (const TInkCell& cell : cells) {
    const double row = cell.y - cell.x * slope + offset;
    const auto lower = static_cast<std::size_t>(row);
    const double upper = row - static_cast<double>(lower);
    // Split between the two nearest rows, so the score changes smoothly with the angle.
    bins[lower] += cell.weight * (1 - upper);
    bins[lower + 1] += cell.weight * upper;
  }
  double score = 0;
  for (const double total : bins) score += total * total;
  return score;
}

}  // namespace

std::optional<TSkew> MeasureSkew(const TPageView& page) {
  if (page.width < 1 || page.height < 1) return std::nullopt;
  const int cell = std::max(1, page.width / kTargetCellsAcross);
  const std::vector<TInkCell> cells = InkCells(page, cell);
  if (cells.size() < kMinInkCells) return std::nullopt;
  const int columns = (page.width + cell - 1) / cell;
  const int rows = (page.height + cell - 1) / cell;

  std::vector<double> bins;
  double bestDegrees = 0;
  double bestScore = -1;
  double sum = 0;
  int tried = 0;
  for (double degrees = -kMaxSkewDegrees; degrees <= kMaxSkewDegrees + 1e-9; degrees += kCoarseStep) {
    const double score = RowScore(cells, degrees, rows, columns, bins);
    sum += score;
    ++tried;
    if (score > bestScore) {
      bestScore = score;
      bestDegrees = degrees;
    }
  }
  const double mean = sum / tried;
  const double coarse = bestDegrees;
  for (double degrees = coarse - kCoarseStep; degrees <= coarse + kCoarseStep + 1e-9; degrees += kFineStep) {
    const double score = RowScore(cells, degrees, rows, columns, bins);
    if (score > bestScore) {
      bestScore = score;
      bestDegrees = degrees;
    }
  }
  // The peak between the neighbouring steps (a parabola through three scores).
  const double before = RowScore(cells, bestDegrees - kFineStep, rows, columns, bins);
  const double after = RowScore(cells, bestDegrees + kFineStep, rows, columns, bins);
  const double curvature = before - 2 * bestScore + after;
  if (curvature < 0) bestDegrees += kFineStep * 0.5 * (before - after) / curvature;
  return TSkew{bestDegrees, mean > 0 ? bestScore / mean : 0};
}

std::optional<double> SkewToCorrect(const TPageView& page) {
  const std::optional<TSkew> skew = MeasureSkew(page);
  if (!skew || skew->Sharpness < kMinSharpness) return std::nullopt;
  const double size = std::abs(skew->Degrees);
  if (size < kMinCorrection || size > kMaxSkewDegrees - kCoarseStep) return std::nullopt;
  return skew->Degrees;
}

}  // namespace quorvane
