/*
 * Supplies the helpers the PDF tests share: a temporary folder that removes itself, running an
 * external tool through the shell to get its exit status and combined output, reading and writing
 * whole files, and reading Netpbm images. The comparison helpers check the middle of each scale ×
 * scale block of a rendered or extracted image against the page bitmap. When the image's kind or
 * size does not match, they return a value that fails the caller's check. ParsedDocument walks a
 * written PDF's cross-reference table and trailer, so tests can fetch any object's text by its
 * number and read the file's /ID.
 */
#include "pdf_test_tools.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace quorvane::test {

TempFolder::TempFolder() {
  std::random_device random;
  // The folder name joins a random number to the system temp directory; create_directories also
  // succeeds when the folder already exists.
  path_ = std::filesystem::temp_directory_path() / ("qv-pdf-test-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Errors are ignored, so the destructor never throws; the folder's contents are removed with it.
  std::filesystem::remove_all(path_, ignored);
}

ToolResult RunTool(const std::string& command) {
  ToolResult result;
  // The command passes through the shell as written, so paths must need no quoting; stderr is
  // merged into the captured output.
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
  const int status = ::pclose(pipe);
  // A tool ended by a signal reports status -1 instead of an exit code.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileText(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // The stream state is checked after writing, so both a failed open and a failed write throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

Netpbm ReadNetpbm(const std::string& path) {
  const std::string bytes = ReadFileText(path);
  std::istringstream in(bytes);
  std::string magic;
  Netpbm image;
  in >> magic >> image.width >> image.height;
  if (magic.size() != 2 || magic[0] != 'P') throw std::runtime_error("not a netpbm file: " + path);
  image.kind = magic[1];
  // P4 bitmaps have no maxval; for the other kinds it is read and dropped, so samples are taken as
  // one byte each.
  if (image.kind != '4') {
    int maxval = 0;
    in >> maxval;
  }
  in.get();  // the single white space before the samples
  const auto start = static_cast<std::size_t>(in.tellg());
  // The data is everything after the header; the check below uses RowBytes, so a file shorter than
  // height full rows throws.
  image.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  if (image.data.size() < image.RowBytes() * static_cast<std::size_t>(image.height))
    throw std::runtime_error("short netpbm file: " + path);
  return image;
}

long CountBilevelDifferences(const TPageBitmap& page, const Netpbm& image, int scale) {
  // -1 marks a wrong kind or size, so an expected 0 fails. Each page pixel is compared with the
  // middle of its scale × scale block: at scale 4 pixel x reads image column 4x + 2, and at scale
  // 1 it reads column x itself.
  if (image.kind != '4' || image.width != scale * page.Width() || image.height != scale * page.Height()) return -1;
  long differences = 0;
  for (int y = 0; y < page.Height(); ++y) {
    const std::uint8_t* row = image.data.data() + image.RowBytes() * static_cast<std::size_t>(scale * y + scale / 2);
    for (int x = 0; x < page.Width(); ++x) {
      const int ix = scale * x + scale / 2;
      // PBM packs eight pixels per byte, most significant bit first, and a set bit is black.
      const bool black = (row[ix >> 3] & (0x80 >> (ix & 7))) != 0;
      // A black image pixel over a white page pixel, or a white one over black, counts as one
      // difference.
      if (black == page.IsWhite(x, y)) ++differences;
    }
  }
  return differences;
}

double MeanColourDifference(const TPageBitmap& page, const Netpbm& image, int scale) {
  // Other pixel formats are converted to 24-bit RGB first and measured the same way.
  if (page.PixelFormat() != pf24RGB) return MeanColourDifference(page.ToRGB24(), image, scale);
  // 1e9 marks a wrong kind or size, so any tolerance check fails.
  if (image.kind != '6' || image.width != scale * page.Width() || image.height != scale * page.Height()) return 1e9;
  double sum = 0;
  for (int y = 0; y < page.Height(); ++y) {
    const std::uint8_t* bgr = page.Row(y);
    const std::uint8_t* rgb = image.data.data() + image.RowBytes() * static_cast<std::size_t>(scale * y + scale / 2);
    for (int x = 0; x < page.Width(); ++x)
      for (int c = 0; c < 3; ++c) sum += std::abs(int(bgr[3 * x + 2 - c]) - int(rgb[3 * (scale * x + scale / 2) + c]));
  }
  // The mean is taken over all 3 · width · height samples.
  return sum / (3.0 * page.Width() * page.Height());
}

std::string SaveBuilder(TPDFBuilder& builder, const TPDFDocumentInfo& info, std::time_t when) {
  std::vector<std::uint8_t> bytes;
  VectorSink sink(bytes);
  builder.SaveToStream(sink, info, when);
  return std::string(bytes.begin(), bytes.end());
}

ParsedDocument::ParsedDocument(std::string file) : bytes(std::move(file)) {
  // The last startxref is used; the number on the next line is the byte offset of the
  // cross-reference table.
  const std::size_t startxref = bytes.rfind("startxref\n");
  if (startxref == std::string::npos) {
    ADD_FAILURE() << "no startxref";
    return;
  }
  // 10 skips the "startxref\n" text itself.
  const std::size_t xref = std::stoul(bytes.substr(startxref + 10));
  EXPECT_EQ(bytes.compare(xref, 5, "xref\n"), 0);
  std::size_t at = xref + 5;
  // Only a single subsection starting at object 0 is read, and its count includes the free entry
  // 0.
  EXPECT_EQ(bytes.compare(at, 2, "0 "), 0);
  const int size = std::stoi(bytes.substr(at + 2));
  at = bytes.find('\n', at) + 1;
  // Entry 0 must be the head of the free list; entries 1 to size − 1 follow at 20 bytes each.
  EXPECT_EQ(bytes.substr(at, 20), "0000000000 65535 f \n");
  // offsets[0] is a placeholder, so offsets is indexed by object number.
  offsets.push_back(0);
  for (int i = 1; i < size; ++i) {
    const std::string entry = bytes.substr(at + 20 * static_cast<std::size_t>(i), 20);
    EXPECT_TRUE(std::regex_match(entry, std::regex("[0-9]{10} 00000 n \n"))) << entry;
    offsets.push_back(std::stoul(entry.substr(0, 10)));
  }
  // The trailer is everything after the last table entry.
  trailer = bytes.substr(at + 20 * static_cast<std::size_t>(size));
  std::smatch match;
  // Both /ID halves must be the same 32 hex digits; id stays empty when no /ID matches.
  if (std::regex_search(trailer, match, std::regex("/ID \\[<([0-9a-f]{32})> <([0-9a-f]{32})>\\]"))) {
    EXPECT_EQ(match[1], match[2]);
    id = match[1];
  }
}

std::string ParsedDocument::Object(int n) const {
  // offsets.at throws std::out_of_range for a number outside the table.
  const std::size_t start = offsets.at(static_cast<std::size_t>(n));
  const std::string head = std::to_string(n) + " 0 obj\n";
  EXPECT_EQ(bytes.compare(start, head.size(), head), 0) << "object " << n;
  const std::size_t end = bytes.find("\nendobj\n", start);
  // The text runs from the object header through "\nendobj\n" inclusive, hence the + 8.
  return bytes.substr(start, end + 8 - start);
}

}  // namespace quorvane::test
