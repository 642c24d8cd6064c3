// A damaged profile file at the window's start: the user is told in German
// which file it is and where an unchanged copy lies, the window starts with
// the profiles that could be read (or none), and the file's bytes survive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

#include <random>
#include <string>
#include <vector>

#include "app/window_program.h"
#include "profiles/profile_file_builder.h"
#include "shell/client_routines.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

using test::kLayout191;
using test::ProfileFileBuilder;

QByteArray RandomBytes(unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes(4096, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

QByteArray TwoProfilesAndACutThird() {
  ProfileFileBuilder file(kLayout191);
  file.AllDescriptors();
  for (const char* title : {"Ablage", "Briefe", "Rechnungen"}) {
    std::vector<test::FixtureValue> values(test::FixtureFields().size());
    values[1] = std::string(title);
    file.Record(values);
  }
  return file.Bytes().chopped(5);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Closes the main window once it shows with no box in front of it.
void CloseTheWindowWhenItShows(QTimer& timer) {
  QObject::connect(&timer, &QTimer::timeout, [] {
    if (QApplication::activeModalWidget()) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMainWindow*>(widget) && widget->isVisible()) widget->close();
    }
  });
  timer.start(200);
}

TEST(DamagedProfilesInXvfb, TheUserIsToldWhichFileAndWhereItsCopyIs) {
  const struct {
    QByteArray bytes;
    QString says;
  } cases[] = {
      {RandomBytes(26), QStringLiteral("ist beschädigt und nicht lesbar. Eine unveränderte Kopie liegt in \"%1\". "
                                       "Quorvane startet ohne Profile.")},
      {TwoProfilesAndACutThird(),
       QStringLiteral("ist beschädigt und nur zum Teil lesbar. Eine unveränderte Kopie liegt in \"%1\". "
                      "Quorvane startet mit den 2 lesbaren Profilen.")},
  };
  const QString file = DataFolder() + QStringLiteral("/Vantel.dat");
  const QString copy = file + QStringLiteral(".defekt");
  for (const auto& c : cases) {
    QFile::remove(copy);
    {
      QFile damaged(file);
      ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
      damaged.write(c.bytes);
    }
    QString shown;
    testing::AnswerNextBox(QStringLiteral("OK"), &shown);
    QTimer closer;
    CloseTheWindowWhenItShows(closer);
    EXPECT_EQ(RunWindowProgram(), 0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Die Profildatei \"%1\" ").arg(file))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(c.says.arg(copy))) << shown.toStdString();
    EXPECT_EQ(ReadAll(copy), c.bytes);
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".1")));
  }
}

}  // namespace
}  // namespace quorvane
