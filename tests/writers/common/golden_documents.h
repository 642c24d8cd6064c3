#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "writers/common/multi_page_io.h"

namespace quorvane::test {

// A small document as a scan job hands it to the writers: pages with the
// parameters document saving gives them, and the words of each page.
struct TGoldenDocument {
  std::string name;  // file name of its golden files, without extension
  std::vector<TPage> pages;
  std::vector<TPageText> words;  // empty: no text layer

  std::vector<TPage*> pointers;  // filled by IO()

  TMultiPageIO IO();
};

// Black and white, grey, colour, mixed, with and without words; the same
// pixels on every run.
std::vector<TGoldenDocument> GoldenDocuments();

// The same document with its grey pages held as 24-bit pages of equal
// samples, as grey scans once were: the writers must give the same bytes.
TGoldenDocument GreyHeldAs24Bit(TGoldenDocument document);

// The PDF's creation date and identifier change with every save; they are
// replaced by fixed digits of the same length, so every offset stays.
std::string MaskVaryingPdfFields(std::string pdf);

// Compares the bytes with the golden file; with QV_UPDATE_GOLDEN=1 in the
// environment the golden file is written instead (once, from the writers as
// they were before a change). Returns a description of the first
// difference, empty when equal.
std::string CompareWithGolden(const std::string& fileName, const std::string& bytes);

}  // namespace quorvane::test
