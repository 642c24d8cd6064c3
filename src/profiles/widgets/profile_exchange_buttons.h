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

 private:
  QString ChooseFile(bool forSaving);

  TMemDataModel& model_;
  std::function<void()> writeTable_;
  QWidget* importButton_ = nullptr;
  QString lastFolder_;
};

}  // namespace quorvane
