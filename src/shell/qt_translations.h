#pragma once

class QCoreApplication;

namespace quorvane {

// Qt's own texts (file dialog, standard buttons) in the user's language,
// from the translations Qt installs; nothing changes where there are none.
void InstallQtTranslations(QCoreApplication& application);

}  // namespace quorvane
