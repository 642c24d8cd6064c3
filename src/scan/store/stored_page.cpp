/*
 * Keeps a page's pixels either in a shared in-memory bitmap or in its page file, with width,
 * height and pixel format cached so asking for them never reads the file. A mutex guards the
 * switch from memory to file, which Written makes; Pixels hands out the resident bitmap, or else
 * reads the file after dropping the lock.
 */
#include "scan/store/stored_page.h"

namespace quorvane {

TStoredPage::TStoredPage(TPage page)
    : Params(page.Params),
      width_(page.Bitmap.Width()),
      height_(page.Bitmap.Height()),
      format_(page.Bitmap.PixelFormat()),
      resident_(std::make_shared<const TPageBitmap>(std::move(page.Bitmap))) {}

TStoredPage::TStoredPage(std::string file, const TPageFileHeader& header)
    : Params(header.Params),
      width_(header.Width),
      height_(header.Height),
      format_(header.Format),
      file_(std::move(file)) {}

std::shared_ptr<const TPageBitmap> TStoredPage::Pixels() const {
  std::string file;
  {
    const std::lock_guard lock(mutex_);
    if (resident_) return resident_;
    file = file_;
  }
  // The read happens outside the lock, so a slow file never holds up Written or other callers;
  // each call reads the file anew and returns a fresh bitmap.
  return std::make_shared<const TPageBitmap>(ReadPageFile(file).Bitmap);
}

std::shared_ptr<const TPageBitmap> TStoredPage::PixelsInMemory() const {
  const std::lock_guard lock(mutex_);
  return resident_;
}

bool TStoredPage::IsOnDisk() const {
  const std::lock_guard lock(mutex_);
  return !file_.empty();
}

std::string TStoredPage::File() const {
  const std::lock_guard lock(mutex_);
  return file_;
}

void TStoredPage::Written(std::string file) {
  const std::lock_guard lock(mutex_);
  file_ = std::move(file);
  resident_.reset();  // borrowers keep their own reference until they are done
}

}  // namespace quorvane
