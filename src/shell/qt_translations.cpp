/*
 * Loads Qt's own qtbase translation for the system locale and installs it, if such a file exists.
 */
#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorvane {

void InstallQtTranslations(QCoreApplication& application) {
  // Parented to the application, so it lives while installed. It is deleted at once when no qtbase
  // file matches the locale.
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace quorvane
