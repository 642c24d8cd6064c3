/*
 * Installs Qt's own translators for the default locale and checks two of Qt's texts, first in
 * German and then in English, which keeps the source text. The translators are removed after each
 * round and the default locale is restored at the end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "shell/qt_translations.h"

namespace quorvane {
namespace {

// Takes the translators out again, so other tests see Qt's own texts.
void RemoveTranslators() {
  // Only translators parented to the application object are found here and removed.
  for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

TEST(QtTranslations, QtsOwnDialogsSpeakTheUsersLanguage) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  InstallQtTranslations(*QCoreApplication::instance());
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  RemoveTranslators();

  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  InstallQtTranslations(*QCoreApplication::instance());
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  RemoveTranslators();
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace quorvane
