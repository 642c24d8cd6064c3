#pragma once

#include <memory>
#include <vector>

#include "scan/store/stored_page.h"
#include "writers/common/page.h"

namespace quorvane {

class TPageList;
class TPageStore;

// A page image lent out by the page list (read back from its page file when
// it is on disk); the page cannot be deleted while it is borrowed, and it is
// given back when this goes out of scope.
class TBorrowedImage {
 public:
  TBorrowedImage(TPageList& list, int index);
  ~TBorrowedImage();
  TBorrowedImage(const TBorrowedImage&) = delete;
  TBorrowedImage& operator=(const TBorrowedImage&) = delete;

  const TPageBitmap& Image() const { return *pixels_; }

 private:
  TPageList& list_;
  std::shared_ptr<TStoredPage> page_;
  std::shared_ptr<const TPageBitmap> pixels_;
};

// The pages of the current scan job in acquisition order (page 1 is index 0),
// each an image with its parameters, and the selection in selection order.
// With a page store attached, pages go to disk as they arrive and memory
// holds only their parameters; without one they stay in memory.
class TPageList {
 public:
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The page's parameters as acquired.
  const TIOParams& Params(int index) const { return Page(index).Params; }
  int PageWidth(int index) const { return Page(index).Width(); }
  int PageHeight(int index) const { return Page(index).Height(); }
  // The page itself, for savers and the thumbnail view; it stays valid
  // after it left the list.
  std::shared_ptr<TStoredPage> StoredPage(int index) const;
  // Every page in list order, for work done beside the window's thread: the
  // pages stay readable whatever the list does meanwhile.
  std::vector<std::shared_ptr<TStoredPage>> StoredPages() const;

  // Pages added from now on go to store (null: memory); the list does not own it.
  void AttachStore(TPageStore* store) { store_ = store; }
  TPageStore* Store() const { return store_; }

  // New pages go to the current page when one is selected, else to the end.
  // Returns the new page's index.
  int AddPage(TPage page);
  // A page that is already stored (a recovered job).
  int AddStoredPage(std::shared_ptr<TStoredPage> page);

  TBorrowedImage BorrowImage(int index) { return TBorrowedImage(*this, index); }

  void DeletePage(int index);
  void DeleteSelectedPages();
  void Clear();
  // The review's changes. Each one reaches the page store too, so that the
  // pages a crash leaves behind are the reviewed ones, in the reviewed order.
  // Moves page `from` to index `to` (the pages between shift by one).
  void MovePage(int from, int to);
  // Turns the page by a quarter, to the right when `clockwise`.
  void TurnPage(int index, bool clockwise);
  // The page at index is replaced by `page` (made upright), in its place and
  // in its page file's place.
  void ReplacePage(int index, TPage page);
  // Where page is in the list; -1 when it left.
  int IndexOf(const std::shared_ptr<TStoredPage>& page) const;

  // Makes page index the current page: the whole selection outside a
  // multi-selection, an addition to it inside one.
  void SelectPage(int index);
  void SelectLastPage();
  void UnselectPage(int index);
  void DeselectAll();
  void BeginMultiSelection() { multiSelecting_ = true; }
  void EndMultiSelection() { multiSelecting_ = false; }
  bool IsSelected(int index) const;
  // -1 when no page is current.
  int CurrentPage() const { return current_; }
  // 0 .. PageCount() - 1: every page, in list order.
  std::vector<int> AllIndices() const;
  // Indices of the selected pages in the order they were selected.
  const std::vector<int>& SelectedPages() const { return selection_; }

 private:
  friend class TBorrowedImage;
  struct TEntry {
    std::shared_ptr<TStoredPage> page;
    int borrowed = 0;
  };
  const TStoredPage& Page(int index) const;
  void CheckIndex(int index) const;
  void CheckNotBorrowed(int index) const;
  void RemoveIndex(int index);
  // The store's files follow the list's order.
  void StoreOrder();

  std::vector<TEntry> pages_;
  std::vector<int> selection_;
  int current_ = -1;
  bool multiSelecting_ = false;
  TPageStore* store_ = nullptr;
};

}  // namespace quorvane
