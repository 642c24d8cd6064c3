/*
 * Remembers the caret and selection when focus is lost, so a variable inserted from another widget
 * lands where the user left off.
 */
#include "profiles/widgets/pattern_edit.h"

namespace quorvane {

void TPatternEdit::focusOutEvent(QFocusEvent* event) {
  caret_ = cursorPosition();
  selectionStart_ = selectionStart();
  selectionLength_ = static_cast<int>(selectedText().size());
  QLineEdit::focusOutEvent(event);
}

bool TPatternEdit::InsertVariable(const QString& text) {
  // The saved place is used only while the box is unfocused and still lies within the text.
  if (!hasFocus() && caret_ >= 0 && caret_ <= this->text().size()) {
    if (selectionStart_ >= 0 && selectionLength_ > 0) {
      setSelection(selectionStart_, selectionLength_);
    } else {
      setCursorPosition(caret_);
    }
  }
  // The selection is replaced, so it counts as removed. With 20 characters, 4 of them selected, a
  // 7-character variable needs 23.
  if (this->text().size() - selectedText().size() + text.size() > maxLength()) return false;
  insert(text);
  caret_ = cursorPosition();
  selectionStart_ = -1;
  selectionLength_ = 0;
  return true;
}

void TPatternEdit::RestoreCaret(int caret) {
  setCursorPosition(caret);
  caret_ = cursorPosition();
  selectionStart_ = -1;
  selectionLength_ = 0;
}

}  // namespace quorvane
