#pragma once

#include <vector>

#include "scan/barcodes/page_luminance.h"

namespace quorvane {

struct TPageRegion {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where on a page the decoder's whole-page search needs help, from one pass
// over the page's dark pixels in blocks.
struct TCodeRegions {
  // Compact, roughly square, about half-dark patches that may be a square
  // matrix code (Data Matrix, Aztec, MaxiCode). The decoder's detectors for
  // these search outwards from the middle of the image they get, so each
  // region is centred on its patch with room for the quiet zone.
  std::vector<TPageRegion> matrix;
  // Small patches of fine texture alone on the paper, too lightly dark block
  // by block for `matrix`: where a matrix code of small modules, a few
  // millimetres wide, may be.
  std::vector<TPageRegion> smallMatrix;
  // Mostly dark areas broken up by something light: the only places a code
  // printed light on dark can be, since such a code needs a dark quiet zone
  // around it (a narrow one may leave no dark blocks; the negative of the
  // matrix regions is read for that).
  std::vector<TPageRegion> darkGround;
  // Patches of bars, upright or lying: where a linear code may be whose bars
  // are too thin for the whole-page pass to read at scan resolution.
  std::vector<TPageRegion> bars;
  // Those of `bars` whose bars are about two pixels wide or narrower (as at
  // 150 dpi): twice their size still leaves the decoder too few pixels.
  std::vector<TPageRegion> thinBars;
};

TCodeRegions FindCodeRegions(const TLuminanceImage& image);

}  // namespace quorvane
