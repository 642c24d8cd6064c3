// A QApplication for the widget tests, and a temporary folder for the data
// folder, the settings store and temporary files, set before any test runs.
#include "widget_test_environment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <memory>

namespace quorvane::testing {
namespace {

// Kept at namespace scope so WidgetTestRoot can reach it; it holds a folder only between SetUp and
// TearDown, and WidgetTestRoot must only be called in that span.
std::unique_ptr<QTemporaryDir> root;

class WidgetTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    root = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(root->isValid());
    // Every place the program reads or writes settings, data and temporary files is pointed below
    // the temporary folder, so tests never touch the real home, config or data folders.
    qputenv("QUORVANE_HOME", root->filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root->filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", root->filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("TMPDIR", root->path().toLocal8Bit());
#ifdef QUORVANE_TEST_SANE_CONFIG
    qputenv("SANE_CONFIG_DIR", QUORVANE_TEST_SANE_CONFIG);
#endif
    // Offscreen is chosen only when neither a platform nor an X display is given; under Xvfb
    // DISPLAY is set, so the real X platform stays, which the Xvfb tests assert.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // As the program's main does (BlockQuitSignals), before Qt starts threads of its own.
    sigset_t quit;
    sigemptyset(&quit);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&quit, signal);
    // Blocked in this thread before QApplication exists, so any thread Qt starts later inherits
    // the mask.
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);
    // argc_ and argv_ are members because QApplication keeps referring to them for as long as it
    // lives.
    application_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
  }
  void TearDown() override {
    // The application is destroyed first, then the temporary folder with everything below it is
    // removed.
    application_.reset();
    root.reset();
  }

 private:
  int argc_ = 1;
  // Writable storage for argv's program name, sized for the text and its terminator.
  char name_[16] = "quorvane-test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

// Registered during static initialisation so gtest runs SetUp before the first test; gtest owns
// the environment from here on.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetTestEnvironment);

// An empty buttonText: Return, as a user would press it.
void ClickWhenShown(const QString& buttonText, const QElapsedTimer& since, QString* shownText,
                    const QString& screenshot) {
  // Each attempt looks at the active modal widget. With an empty buttonText and a message box,
  // Return presses its default button; otherwise the first child button whose text matches exactly
  // is clicked.
  if (QWidget* box = QApplication::activeModalWidget()) {
    if (!screenshot.isEmpty()) SaveScreenshot(*box, screenshot);
    if (auto* message = qobject_cast<QMessageBox*>(box); message && buttonText.isEmpty()) {
      if (shownText) *shownText = message->text();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(message, &press);
      return;
    }
    // A dialog that is not a message box is searched here too, even with an empty buttonText; then
    // only a button with empty text would match.
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
      if (button->text() == buttonText) {
        if (auto* message = qobject_cast<QMessageBox*>(box); message && shownText) *shownText = message->text();
        button->click();
        return;
      }
    }
  }
  // After 5 s the test is failed and any open modal is closed, so a nested exec loop waiting on it
  // returns instead of hanging the run.
  if (since.elapsed() > 5000) {
    ADD_FAILURE() << "no box with the button " << buttonText.toStdString() << " appeared";
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
    return;
  }
  // since is copied into every retry, so all retries measure from the moment AnswerNextBox was
  // called.
  QTimer::singleShot(
      20, [buttonText, since, shownText, screenshot] { ClickWhenShown(buttonText, since, shownText, screenshot); });
}

}  // namespace

QString WidgetTestRoot() { return root->path(); }

void PressReturnInNextBox(QString* shownText) { AnswerNextBox(QString(), shownText); }

// Returns at once; the answer comes from a timer that usually fires inside the box's own exec
// loop. shownText must outlive that answer.
void AnswerNextBox(const QString& buttonText, QString* shownText, const QString& screenshot) {
  QElapsedTimer since;
  since.start();
  QTimer::singleShot(
      20, [buttonText, since, shownText, screenshot] { ClickWhenShown(buttonText, since, shownText, screenshot); });
}

// The folder comes from a compile-time string and is created when missing; a failed save marks the
// test failed but does not stop it.
void SaveScreenshot(QWidget& widget, const QString& name) {
  const QString folder = QStringLiteral(QUORVANE_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  EXPECT_TRUE(widget.grab().save(folder + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
}

}  // namespace quorvane::testing
