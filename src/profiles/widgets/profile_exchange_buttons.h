#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace quorvane {

class TMemDataModel;

// "Profile importieren…" and "Profile exportieren…" in the profile editor: the
// same exchange file as "quorvane-cli profiles --export/--import".
class TProfileExchangeButtons : public QWidget {
  Q_OBJECT

 public:
  explicit TProfileExchangeButtons(TMemDataModel& model, QWidget* parent = nullptr);

  // Writes the profile table at once; throws TProfileWriteError when it cannot.
  // Without one, import is not offered.
  void SetTableWriter(std::function<void()> writeTable);

  void ExportProfiles();
  void ImportProfiles();

  // Asks for the file to write (forSaving) or read; empty when the user
  // cancels. A file dialog by default (tests put a stand-in here).
  using TFileChooser = std::function<QString(bool forSaving)>;
  void SetFileChooser(TFileChooser chooser) { chooseFile_ = std::move(chooser); }

 private:
  QString ChooseFile(bool forSaving);

  TMemDataModel& model_;
  std::function<void()> writeTable_;
  TFileChooser chooseFile_;
  QWidget* importButton_ = nullptr;
  QString lastFolder_;
};

}  // namespace quorvane
