#pragma once

#include <QString>

#include <functional>

namespace quorvane {

// What the file-name dialog hands back: both fields as they were when it closed.
struct TFileNameAnswer {
  bool confirmed = false;
  QString fileName;
  QString customerNumber;
  // Closed because the program was asked to end, not by the user's answer.
  bool quitRequested = false;
};

// How a scan job talks to the person in front of it. The window answers with
// its status bar, message boxes and the file-name dialog; the command-line tool
// with stderr and its arguments.
class TScanJobUi {
 public:
  virtual ~TScanJobUi() = default;

  // The status line; lets pending events run so the window stays alive.
  virtual void ShowStatus(const QString& text) = 0;
  // A modal message with an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // What became of one page that the job goes on with (turned, straightened,
  // saved without its text): the window's status line; the command line
  // writes it to stderr, where a script looks for what went wrong.
  virtual void ShowPageNote(const QString& text) { ShowStatus(text); }
  // Lets pending events run (long steps call it between pages and passes).
  virtual void ProcessMessages() = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  // Shows the file-name dialog with `fileName` in the name field and the
  // customer-number field only when `showCustomerNumber` is set.
  virtual TFileNameAnswer AskFileNameDialog(const QString& fileName, bool showCustomerNumber) = 0;

  // A question with "Ja" and "Nein", "Nein" the default; true for "Ja".
  virtual bool AskYesNo(const QString& question) = 0;
  // True when the file-name dialog is answered once, with nobody to ask again
  // about a name that does not fit (the command line).
  virtual bool AnswersOnce() const { return false; }

  // Pages were added, deleted or the selection moved; a view repaints.
  virtual void PageListChanged() {}
  // Around steps that change many pages at once; nothing to do without a view.
  virtual void SuspendPainting() {}
  virtual void ResumePainting() {}
  // A long step (saving, text recognition) is at page `done` of `total`;
  // total 0: the step has ended.
  virtual void ShowProgress(int /*done*/, int /*total*/) {}
  // Runs `work`, a long step (reading or writing every page), and returns once
  // it is done; an error it raises is passed on. A window keeps answering
  // meanwhile: `work` runs on a thread of its own and calls nothing of the UI
  // but ShowStatus, ShowPageNote, ShowProgress and ProcessMessages, and no one else changes
  // the pages. When `cancel` is set, the window offers "Abbrechen", which calls
  // it on the window's thread. Without a window the work simply runs.
  virtual void RunAside(const std::function<void()>& work, const std::function<void()>& /*cancel*/ = {}) { work(); }
  // Pages are arriving from the source (true) or no longer (false); a window
  // offers to cancel in between.
  virtual void AcquiringChanged(bool) {}
  // The job has ended on any path; the window returns to the tile board.
  virtual void JobClosed() {}
  // The job ended with `count` pages unsaved; they stay in its folder and are
  // offered again (the window at its next start, the command-line tool by
  // recover).
  virtual void PagesKept(int count) = 0;
};

}  // namespace quorvane
