// The document loop: pages in order, selection, abort, progress, the
// temporary image files and what a failure leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "fixture_pages.h"
#include "pdf_test_tools.h"
#include "writers/pdf/pdf_document_writer.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// Five pages of different widths, so the written order can be read from the MediaBoxes.
class DocumentLoop : public ::testing::Test {
 protected:
  // Each page is drawn 10 pixels wider than the one before (200, 210, … 240, all 280 high), and a
  // paper width of 0 makes each page take its image's size, so the MediaBox widths show the
  // written order.
  DocumentLoop() {
    for (int i = 0; i < 5; ++i) {
      auto page = std::make_unique<TPage>();
      page->Bitmap = test::DrawLetterPage(200 + 10 * i, 280, pf1Bit);
      page->Params.PDF_PaperWidth = 0;
      page->Params.PDF_Title = "Seite" + std::to_string(i) + ".pdf";
      page->Params.PDF_Creator = "Kestrow's Quorvane 3";
      // pointers_ gives io_.Pages plain pointers while pages_ owns the pages; pages_ is declared
      // before io_, so it is destroyed after it.
      pointers_.push_back(page.get());
      pages_.push_back(std::move(page));
    }
    io_.Pages = pointers_;
  }

  // Page widths in document order.
  static std::vector<int> PageWidths(const std::string& pdf) {
    std::vector<int> widths;
    // Matches "/MediaBox [0 0 W H ]", with the space that arrays put after their last item, and
    // captures W; a MediaBox written in any other form is not counted.
    const std::regex box("/MediaBox \\[0 0 ([0-9]+) [0-9]+ \\]");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator(); ++it)
      widths.push_back(std::stoi((*it)[1]));
    return widths;
  }

  // Runs qpdf --check on the written file and expects exit status 0, printing the tool's output
  // when it fails.
  static void ExpectValid(const std::string& path) {
    const test::ToolResult check = test::RunTool("qpdf --check " + path);
    EXPECT_EQ(check.status, 0) << check.output;
  }

  test::TempFolder folder_;
  std::vector<std::unique_ptr<TPage>> pages_;
  std::vector<TPage*> pointers_;
  TMultiPageIO io_;
};

TEST_F(DocumentLoop, AllPagesInOrderWithProgressAndEndOfWork) {
  std::vector<int> reports;
  int finished = 0;
  io_.OnProgress = [&](int percent) { reports.push_back(percent); };
  io_.OnFinishWork = [&] { ++finished; };
  const std::string path = folder_.File("Rechnung.pdf");
  SaveToFilePDF(path, io_, false);
  ExpectValid(path);
  const std::string pdf = test::ReadFileText(path);
  EXPECT_EQ(PageWidths(pdf), (std::vector<int>{200, 210, 220, 230, 240}));
  // The document information takes its texts from page 0, with /Title directly followed by
  // /Creator.
  EXPECT_NE(pdf.find("/Title (Seite0.pdf)\n/Creator (Kestrow's Quorvane 3)\n"), std::string::npos);
  // Five pages give six reports: one of 0, then a step of 100 / 5 = 20 per page, up to 100.
  EXPECT_EQ(reports, (std::vector<int>{0, 20, 40, 60, 80, 100}));
  EXPECT_EQ(finished, 1);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
}

TEST_F(DocumentLoop, SelectedPagesInSelectionOrderWithTheTextsOfPageZero) {
  // Selection {3, 1} writes page 3 and then page 1, widths 200 + 10 · 3 = 230 and 210, while the
  // title still comes from page 0 rather than from the first selected page.
  io_.Selection = std::vector<int>{3, 1};
  const std::string path = folder_.File("Auswahl.pdf");
  SaveToFilePDF(path, io_, true);
  ExpectValid(path);
  const std::string pdf = test::ReadFileText(path);
  EXPECT_EQ(PageWidths(pdf), (std::vector<int>{230, 210}));
  EXPECT_NE(pdf.find("/Title (Seite0.pdf)"), std::string::npos);

  SaveToFilePDF(path, io_, false, AtomicFileSink::TExisting::Replaced);  // selection ignored
  EXPECT_EQ(PageWidths(test::ReadFileText(path)).size(), 5u);

  io_.Selection = std::vector<int>{7};
  // An index past the five pages throws std::out_of_range.
  EXPECT_THROW(SaveToFilePDF(path, io_, true, AtomicFileSink::TExisting::Replaced), std::out_of_range);
}

TEST_F(DocumentLoop, AbortAfterTheSecondPageGivesAValidTwoPageDocument) {
  // Setting the flag during the report of 20 leaves exactly the first two pages, 200 and 210, and
  // the page tree's /Count agrees, so qpdf still accepts the file.
  io_.OnProgress = [&](int percent) {
    if (percent == 20) io_.Aborting = true;
  };
  io_.Aborting = true;  // a stale flag from an earlier save is cleared
  const std::string path = folder_.File("Abbruch.pdf");
  SaveToFilePDF(path, io_, false);
  ExpectValid(path);
  const std::string pdf = test::ReadFileText(path);
  EXPECT_EQ(PageWidths(pdf), (std::vector<int>{200, 210}));
  EXPECT_NE(pdf.find("/Count 2\n"), std::string::npos);
}

TEST_F(DocumentLoop, NoPagesGiveAnEmptyFile) {
  io_.Pages = {};
  int finished = 0;
  io_.OnFinishWork = [&] { ++finished; };
  const std::string path = folder_.File("Leer.pdf");
  SaveToFilePDF(path, io_, false);
  EXPECT_TRUE(fs::exists(path));
  // With no pages the target still exists but holds zero bytes, and OnFinishWork is still called
  // once.
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_EQ(finished, 1);
}

TEST_F(DocumentLoop, AFailedPageLeavesTheOldFileAndNoPartialOne) {
  const std::string path = folder_.File("Alt.pdf");
  test::WriteFileText(path, "the previous document");
  pages_[3]->Bitmap = test::DrawLetterPage(100, 100, pf24RGB);
  pages_[3]->Params.PDF_Compression = ioPDF_JPEG;
  // A 70000-byte marker is more than a JPEG marker segment's 16-bit length can hold; the test
  // expects this page to make the whole save throw std::runtime_error.
  pages_[3]->Params.JPEG_MarkerList.push_back({0xE2, std::vector<std::uint8_t>(70000, 0)});
  int finished = 0;
  io_.OnFinishWork = [&] { ++finished; };
  EXPECT_THROW(SaveToFilePDF(path, io_, false), std::runtime_error);
  // The old contents survive, and the folder holds only that one file, so neither partial nor
  // temporary output remains; OnFinishWork still runs once on failure.
  EXPECT_EQ(test::ReadFileText(path), "the previous document");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
  EXPECT_EQ(finished, 1);
}

TEST_F(DocumentLoop, AnUncreatableTargetIsReportedWithItsName) {
  // The folder "fehlt" is never created, so the target cannot be opened; the std::system_error
  // message must contain the full path.
  const std::string path = folder_.File("fehlt/Rechnung.pdf");
  try {
    SaveToFilePDF(path, io_, false);
    FAIL() << "no error";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
}

// Deleted files still open by this process, named like our image cache.
int OpenCacheFiles() {
  int count = 0;
  // On Linux each entry in /proc/self/fd is a link to an open file, and an unlinked file's target
  // ends in "(deleted)"; links that cannot be read, such as one closed after listing, are skipped
  // through error.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.find("/~qvtemp-") != std::string::npos && target.find("(deleted)") != std::string::npos)
      ++count;
  }
  return count;
}

class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const std::string& folder) {
    // An unset TMPDIR and an empty one both leave old_ empty, so the destructor unsets the
    // variable in either case.
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (old_.empty()) {
      ::unsetenv("TMPDIR");
    } else {
      ::setenv("TMPDIR", old_.c_str(), 1);
    }
  }

 private:
  std::string old_;
};

// One file for all images, however many pages: a document of thousands of
// pages must not run out of file descriptors.
TEST_F(DocumentLoop, TheImagesWaitInOneUnlinkedTemporaryFile) {
  const fs::path cacheFolder = folder_.Path() / "cache";
  fs::create_directory(cacheFolder);
  // TMPDIR points into a fresh folder, so the image cache is created there and can be watched
  // during the save.
  const ScopedTmpdir tmpdir(cacheFolder.string());
  std::vector<int> openDuringSave;
  bool folderEmpty = true;
  io_.OnProgress = [&](int) {
    openDuringSave.push_back(OpenCacheFiles());
    // Checked at every report, the cache folder must stay empty: the cache file never has a
    // visible name there.
    folderEmpty = folderEmpty && fs::is_empty(cacheFolder);
  };
  SaveToFilePDF(folder_.File("Cache.pdf"), io_, false);
  EXPECT_EQ(openDuringSave, (std::vector<int>{1, 1, 1, 1, 1, 0}));  // the last report follows the builder's end
  EXPECT_TRUE(folderEmpty);
  // After the save returns, the unlinked cache file is closed as well.
  EXPECT_EQ(OpenCacheFiles(), 0);
}

TEST_F(DocumentLoop, ACacheThatCannotBeCreatedStopsTheSave) {
  // TMPDIR names a folder that does not exist, so the cache file cannot be created.
  const ScopedTmpdir tmpdir(folder_.File("does-not-exist"));
  const std::string path = folder_.File("Cache.pdf");
  try {
    SaveToFilePDF(path, io_, false);
    FAIL() << "no error";
  } catch (const std::system_error& error) {
    // rfind(prefix, 0) == 0 tests that the message starts with "Unable to create " followed by the
    // cache file's path prefix.
    EXPECT_EQ(std::string(error.what()).rfind("Unable to create " + folder_.File("does-not-exist/~qvtemp-"), 0), 0u)
        << error.what();
  }
  // The failure leaves no target file behind.
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(DocumentLoop, StreamSaveWritesNothingWithoutPages) {
  std::vector<std::uint8_t> bytes;
  VectorSink sink(bytes);
  io_.Selection = std::vector<int>{};
  // With selection requested and an empty selection, nothing at all reaches the sink; the same io_
  // saved without selection writes all pages, beginning with the "%PDF-1.4" header.
  SaveToStreamPDF(sink, io_, true);
  EXPECT_TRUE(bytes.empty());
  SaveToStreamPDF(sink, io_, false);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "%PDF-1.4");
}

}  // namespace
}  // namespace quorvane
