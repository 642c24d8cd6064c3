#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "writers/common/page.h"
#include "writers/common/page_text.h"

namespace quorvane {

// Progress of one save: percentages go to the handler, the abort flag is
// read between pages.
struct TProgressRecord {
  std::function<void(int percent)> OnProgress;
  const bool* Aborting = nullptr;

  void Report(int percent) const {
    if (OnProgress) OnProgress(percent);
  }
  bool Aborted() const { return Aborting != nullptr && *Aborting; }
};

// Page k of a save: its pixels and its parameters. Pixels loaded for the
// save (TMultiPageIO::LoadBitmap) live as long as this.
struct TPageToSave {
  std::shared_ptr<const TPageBitmap> Loaded;
  const TPageBitmap& Bitmap;
  TIOParams& Params;
  TPageText Text;
};

// The pages a document writer saves, with the selection of the page view
// (when one is attached) and the save's progress and end-of-work callbacks.
struct TMultiPageIO {
  TPageSpan Pages;
  // Pixels kept elsewhere (a job's pages on disk): when set, the pixels of
  // page i come from here, one page at a time, not from Pages[i]->Bitmap.
  std::function<std::shared_ptr<const TPageBitmap>(int index)> LoadBitmap;
  // Recognised words of page i, for writers that carry text (PDF); unset or
  // empty = the page is written as an image only.
  std::function<TPageText(int index)> LoadText;
  // The view's selection list in selection order; empty optional = no view attached.
  std::optional<std::vector<int>> Selection;
  std::function<void(int percent)> OnProgress;
  std::function<void()> OnFinishWork;
  // Set by an OnProgress handler to stop before the next page.
  bool Aborting = false;

  // Page k of a save: the k-th selected page or page k.
  TPageToSave PageToSave(int k, bool selectedOnly) const {
    const int index = selectedOnly && Selection ? Selection->at(static_cast<std::size_t>(k)) : k;
    if (index < 0 || static_cast<std::size_t>(index) >= Pages.size())
      throw std::out_of_range("page " + std::to_string(index) + " is not in the page list");
    TPage& page = *Pages[static_cast<std::size_t>(index)];
    TPageText text = LoadText ? LoadText(index) : TPageText{};
    if (!LoadBitmap) return {nullptr, page.Bitmap, page.Params, std::move(text)};
    std::shared_ptr<const TPageBitmap> loaded = LoadBitmap(index);
    const TPageBitmap& bitmap = *loaded;
    return {std::move(loaded), bitmap, page.Params, std::move(text)};
  }
  int PagesToSave(bool selectedOnly) const {
    return static_cast<int>(selectedOnly && Selection ? Selection->size() : Pages.size());
  }
  TProgressRecord Progress() const { return TProgressRecord{OnProgress, &Aborting}; }
  // End of work: 100 % first, then the finish notification.
  void FinishWork() const {
    if (OnProgress) OnProgress(100);
    if (OnFinishWork) OnFinishWork();
  }
};

}  // namespace quorvane
