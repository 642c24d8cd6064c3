#pragma once

#include <QList>
#include <QStackedWidget>

#include "profiles/widgets/tile_item.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace quorvane {

class TTileFlow;

// The full-window board of tiles in groups, flowing in rows and scrolling.
// Activating a tile opens its detail page, which covers the board and shows
// the tile's detail caption with a back button (also Esc and Alt+Left); only
// one is open at a time.
class TTileBoard : public QStackedWidget {
  Q_OBJECT

 public:
  explicit TTileBoard(const QString& title, QWidget* parent = nullptr);

  // A new tile at the end of `group`.
  TTileItem* AddTile(int group);
  void RemoveGroupTiles(int group);
  QList<TTileItem*> GroupTiles(int group) const;

  // Opens the tile's detail page (when no other one is open).
  void ActivateDetail(TTileItem& tile);
  // Leaves the open detail page, unless the tile refuses; true when the
  // board is shown afterwards.
  bool DeactivateDetail();
  TTileItem* ActiveDetailTile() const { return active_; }
  // The keyboard goes to the board's first tile (arrows move on, Enter opens it).
  void FocusFirstTile();

  // The line beside "Close" that tells how the last job ended, with the
  // documents it saved as links below it and "Ordner öffnen" for the folder
  // of the last one; opening a tile empties it.
  void SetStatusText(const QString& text, const QStringList& documents = {});
  QString StatusText() const;
  QPushButton* OpenFolderButton() const { return openFolderButton_; }
  // "Ordner öffnen": the desktop's file manager; a folder gone or no program to show it is said below the outcome.
  void OpenLastFolder();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 signals:
  // The action bar's "Close".
  void CloseRequested();
  // "Erstes Profil anlegen" on the empty board.
  void AddProfileRequested();

 private:
  // The hint on the empty board shows exactly while there is no profile tile.
  void ShowWhetherEmpty();

  TTileFlow* flow_;
  QWidget* emptyHint_;
  QString statusHtml_;
  QScrollArea* scrollArea_;
  QWidget* detail_;
  QLabel* detailCaption_;
  QToolButton* backButton_;
  QLabel* statusLine_;
  QPushButton* openFolderButton_;
  QString statusText_;
  QString lastFolder_;
  QStackedWidget* detailPages_;
  TTileItem* active_ = nullptr;
};

}  // namespace quorvane
