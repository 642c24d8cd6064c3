/*
 * Holds the job's pages as shared stored pages, each with a borrow count. It keeps the selection
 * and the current index in step with every insert, removal and move. With a store attached,
 * additions, replacements, removals and reorderings also reach the page files. TBorrowedImage
 * raises a page's borrow count while it holds the pixels. Delete, replace and clear throw on a
 * borrowed page.
 */
#include "page_list.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include "scan/geometry/page_rotation.h"
#include "scan/store/page_store.h"

namespace quorvane {

TBorrowedImage::TBorrowedImage(TPageList& list, int index)
    : list_(list), page_(list.StoredPage(index)), pixels_(page_->Pixels()) {
  ++list_.pages_[static_cast<std::size_t>(index)].borrowed;
}

TBorrowedImage::~TBorrowedImage() {
  // Found by pointer, not by the index it was borrowed at, because MovePage may have shifted it.
  for (TPageList::TEntry& entry : list_.pages_) {
    if (entry.page == page_) --entry.borrowed;
  }
}

void TPageList::CheckIndex(int index) const {
  if (index < 0 || index >= PageCount())
    throw std::out_of_range("page " + std::to_string(index) + " is not in the page list");
}

void TPageList::CheckNotBorrowed(int index) const {
  if (pages_[static_cast<std::size_t>(index)].borrowed != 0)
    throw std::logic_error("page " + std::to_string(index) + " is still borrowed");
}

const TStoredPage& TPageList::Page(int index) const {
  CheckIndex(index);
  return *pages_[static_cast<std::size_t>(index)].page;
}

std::shared_ptr<TStoredPage> TPageList::StoredPage(int index) const {
  CheckIndex(index);
  return pages_[static_cast<std::size_t>(index)].page;
}

std::vector<std::shared_ptr<TStoredPage>> TPageList::StoredPages() const {
  std::vector<std::shared_ptr<TStoredPage>> stack;
  stack.reserve(pages_.size());
  for (const TEntry& entry : pages_) stack.push_back(entry.page);
  return stack;
}

int TPageList::AddPage(TPage page) {
  // Without a store the page stays in memory.
  return AddStoredPage(store_ ? store_->Add(std::move(page)) : std::make_shared<TStoredPage>(std::move(page)));
}

int TPageList::AddStoredPage(std::shared_ptr<TStoredPage> page) {
  // With page 2 current in a list of five, the new page goes to index 2. The old current page
  // moves to 3 and stays current.
  const int index = current_ >= 0 ? current_ : PageCount();
  pages_.insert(pages_.begin() + index, TEntry{std::move(page), 0});
  // Selected indices at or after the insertion point shift up by one.
  for (int& selected : selection_) {
    if (selected >= index) ++selected;
  }
  if (current_ >= index) ++current_;
  return index;
}

// Removes the entry and renumbers the selection behind it.
void TPageList::RemoveIndex(int index) {
  // The store discards the page file before the entry is erased.
  if (store_) store_->Discard(pages_[static_cast<std::size_t>(index)].page);
  pages_.erase(pages_.begin() + index);
  // The removed index leaves the selection, and the indices behind it close the gap.
  std::erase(selection_, index);
  for (int& selected : selection_) {
    if (selected > index) --selected;
  }
  if (current_ == index)
    current_ = -1;
  else if (current_ > index)
    --current_;
}

void TPageList::DeletePage(int index) {
  CheckIndex(index);
  CheckNotBorrowed(index);
  RemoveIndex(index);
}

void TPageList::DeleteSelectedPages() {
  std::vector<int> doomed = selection_;
  // Every page is checked before any is removed, so one borrowed page leaves the list untouched.
  for (int index : doomed) CheckNotBorrowed(index);
  // Works on a copy, because RemoveIndex shrinks selection_. The highest index goes first, so each
  // removal leaves the indices still to remove unchanged.
  std::sort(doomed.begin(), doomed.end(), std::greater<>());
  for (int index : doomed) RemoveIndex(index);
}

void TPageList::Clear() {
  // Checked for all pages first, so a borrowed page aborts the clear before anything is lost.
  for (int i = 0; i < PageCount(); ++i) CheckNotBorrowed(i);
  pages_.clear();
  selection_.clear();
  current_ = -1;
}

void TPageList::MovePage(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  if (from == to) return;
  // Selection and current page stay with their pages.
  const auto moved = [from, to](int index) {
    // Moving 1 to 3: index 1 becomes 3, and indices 2 and 3 become 1 and 2.
    if (index == from) return to;
    if (from < to && index > from && index <= to) return index - 1;
    if (to < from && index >= to && index < from) return index + 1;
    return index;
  };
  for (int& selected : selection_) selected = moved(selected);
  if (current_ >= 0) current_ = moved(current_);
  TEntry entry = std::move(pages_[static_cast<std::size_t>(from)]);
  pages_.erase(pages_.begin() + from);
  pages_.insert(pages_.begin() + to, std::move(entry));
  // The store's file order follows the list's new order.
  StoreOrder();
}

void TPageList::TurnPage(int index, bool clockwise) {
  CheckIndex(index);
  const std::shared_ptr<TStoredPage> old = pages_[static_cast<std::size_t>(index)].page;
  // One quarter turn is clockwise, three are counter-clockwise. ReplacePage then rejects a
  // borrowed page.
  ReplacePage(index, TurnedPage(old->Pixels()->View(), old->Params, clockwise ? 1 : 3));
}

void TPageList::ReplacePage(int index, TPage page) {
  CheckIndex(index);
  CheckNotBorrowed(index);
  const std::shared_ptr<TStoredPage> old = pages_[static_cast<std::size_t>(index)].page;
  // The store replaces the file in its place, so the page keeps its position on disk.
  std::shared_ptr<TStoredPage> replacement =
      store_ ? store_->Replace(old, std::move(page)) : std::make_shared<TStoredPage>(std::move(page));
  // Turned or straightened, a page keeps the share of its majority colour.
  replacement->MajorityShare = old->MajorityShare;
  pages_[static_cast<std::size_t>(index)].page = std::move(replacement);
}

int TPageList::IndexOf(const std::shared_ptr<TStoredPage>& page) const {
  // Pages are compared by pointer identity, not by content.
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].page == page) return static_cast<int>(i);
  return -1;
}

void TPageList::StoreOrder() {
  if (!store_) return;
  std::vector<std::shared_ptr<TStoredPage>> order;
  order.reserve(pages_.size());
  for (const TEntry& entry : pages_) order.push_back(entry.page);
  store_->Reorder(order);
}

void TPageList::SelectPage(int index) {
  CheckIndex(index);
  // Outside a multi-selection the new page replaces the whole selection.
  if (!multiSelecting_) selection_.clear();
  // The selection never holds an index twice.
  if (!IsSelected(index)) selection_.push_back(index);
  current_ = index;
}

void TPageList::SelectLastPage() {
  if (PageCount() > 0) SelectPage(PageCount() - 1);
}

void TPageList::UnselectPage(int index) {
  // There is no index check: an unknown index changes nothing.
  std::erase(selection_, index);
  if (current_ == index) current_ = -1;
}

void TPageList::DeselectAll() {
  selection_.clear();
  current_ = -1;
}

std::vector<int> TPageList::AllIndices() const {
  std::vector<int> indices(pages_.size());
  std::iota(indices.begin(), indices.end(), 0);
  return indices;
}

bool TPageList::IsSelected(int index) const {
  return std::find(selection_.begin(), selection_.end(), index) != selection_.end();
}

}  // namespace quorvane
