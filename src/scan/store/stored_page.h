#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "scan/store/page_file.h"
#include "writers/common/page.h"

namespace quorvane {

// A page of the job: its parameters and size in memory, its pixels either
// still in memory (just scanned, or no page store) or in its page file.
// Pixels() may be called from any thread.
class TStoredPage {
 public:
  // A page whose pixels stay in memory until a store writes them.
  explicit TStoredPage(TPage page);
  // A page that is already on disk (a recovered job).
  TStoredPage(std::string file, const TPageFileHeader& header);

  const TIOParams Params;  // as acquired; read by the store's writer thread too
  // The blank-page measure, taken while the pixels were in memory so the
  // blank test need not read the page back (see MajorityColourShare).
  std::optional<double> MajorityShare;
  int Width() const { return width_; }
  int Height() const { return height_; }
  TPagePixelFormat PixelFormat() const { return format_; }

  // The pixels, read back from the page file when they are no longer in
  // memory. Throws when the file cannot be read.
  std::shared_ptr<const TPageBitmap> Pixels() const;
  // The pixels when still in memory, else null (never reads the file).
  std::shared_ptr<const TPageBitmap> PixelsInMemory() const;
  bool IsOnDisk() const;
  std::string File() const;

 private:
  friend class TPageStore;
  // The store wrote the pixels to file: memory may go.
  void Written(std::string file);

  int width_;
  int height_;
  TPagePixelFormat format_;
  mutable std::mutex mutex_;
  std::shared_ptr<const TPageBitmap> resident_;
  std::string file_;
};

}  // namespace quorvane
