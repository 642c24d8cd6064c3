#include "scan/ocr/ocr_engine.h"

#include <QFileInfo>
#include <QLibrary>

#include <mutex>

namespace quorvane {

namespace {

// A program of the build tree runs the module built beside it; an installed one
// only the installed module, which the package quorvane-ocr brings (a build
// tree left on the machine must not stand in for it). QUORVANE_OCR_MODULE names
// another one (tests, a packager's layout).
bool RunsFromBuildTree() {
  const QString buildTree = QFileInfo(QStringLiteral(QUORVANE_BUILD_TREE)).canonicalFilePath();
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return !buildTree.isEmpty() && self.startsWith(buildTree + u'/');
}

QString ModulePath() {
  if (const QString named = qEnvironmentVariable("QUORVANE_OCR_MODULE"); !named.isEmpty()) return named;
  return RunsFromBuildTree() ? QStringLiteral(QUORVANE_OCR_MODULE_BUILT)
                             : QStringLiteral(QUORVANE_OCR_MODULE_INSTALLED);
}

class TMissingRecogniser final : public TTextRecogniser {
 public:
  explicit TMissingRecogniser(QString error) : error_(std::move(error)) {}
  TRecognition Recognise(const TPageView&, int, const TRecognitionCancelled&) override { return {{}, error_}; }

 private:
  QString error_;
};

class TMissingOrientationDetector final : public TOrientationDetector {
 public:
  explicit TMissingOrientationDetector(QString error) : error_(std::move(error)) {}
  std::optional<int> UprightTurns(const TPageView&, int) override { return std::nullopt; }
  QString LoadError() const override { return error_; }

 private:
  QString error_;
};

}  // namespace

const TOcrEngine* LoadOcrEngine(QString* error) {
  static std::once_flag once;
  static const TOcrEngine* engine = nullptr;
  static QString loadError;
  std::call_once(once, [] {
    // Never unloaded: recognisers made by it may live until the program ends.
    const QString path = ModulePath();
    if (!QFileInfo(path).isFile()) {
      // Installed from packages, the module comes in a package of its own.
      loadError = QStringLiteral(
                      "Texterkennung nicht m\u00f6glich: sie braucht das Paket \"quorvane-ocr\" "
                      "(das Modul \"%1\" fehlt).")
                      .arg(path);
      return;
    }
    auto* library = new QLibrary(path);
    const auto entry = reinterpret_cast<TOcrEngineEntry>(library->resolve(kOcrEngineEntryName));
    if (entry) engine = entry();
    if (!engine) {
      loadError = QStringLiteral("Texterkennung nicht m\u00f6glich: das Modul \"%1\" l\u00e4sst sich nicht laden (%2).")
                      .arg(library->fileName(), library->errorString());
    }
  });
  if (!engine && error) *error = loadError;
  return engine;
}

std::unique_ptr<TTextRecogniser> MakeTextRecogniser(const QString& languages) {
  QString error;
  if (const TOcrEngine* engine = LoadOcrEngine(&error)) return engine->MakeRecogniser(languages);
  return std::make_unique<TMissingRecogniser>(error);
}

std::unique_ptr<TOrientationDetector> MakeOrientationDetector() {
  QString error;
  if (const TOcrEngine* engine = LoadOcrEngine(&error)) return engine->MakeOrientationDetector();
  return std::make_unique<TMissingOrientationDetector>(error);
}

}  // namespace quorvane
