// quorvane-cli save: image files (every page of each) as a page list, saved
// as one document the way a scan job saves it.
#include <QFileInfo>
#include <QTextStream>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "commands.h"
#include "scan/document_saver.h"
#include "scan/image_file_reader.h"
#include "scan/ocr/document_text.h"
#include "scan/ocr/tesseract_recogniser.h"
#include "scan/page_list.h"
#include "profiles/profile_ocr_option.h"
#include "shell/client_routines.h"

namespace quorvane::cli {

namespace {

constexpr int kSaved = 0;
constexpr int kFailed = 1;
constexpr int kIncomplete = 5;  // saved, but without every input file
constexpr int kUsageError = 64;
constexpr int kMaxDpi = 100000;

struct TSaveArguments {
  std::optional<TColourMode> mode;
  std::optional<int> dpi;
  int outputSize = osAuto;
  bool tiff = false;
  bool raw = false;
  bool overwrite = false;
  QString ocrLanguages;  // empty: no text recognition
  QString target;
  QStringList images;
};

std::optional<TColourMode> ParseMode(const QString& text) {
  if (text == QLatin1String("bw")) return TColourMode::BlackWhite;
  if (text == QLatin1String("grey")) return TColourMode::Grey;
  if (text == QLatin1String("colour")) return TColourMode::Colour;
  return std::nullopt;
}

// Returns the reason when the arguments make no sense.
QString ParseArguments(const QStringList& args, TSaveArguments& parsed) {
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& option = args[i];
    if (option == QLatin1String("--tiff")) {
      parsed.tiff = true;
    } else if (option == QLatin1String("--raw")) {
      parsed.raw = true;
    } else if (option == QLatin1String("--overwrite")) {
      parsed.overwrite = true;
    } else if (option == QLatin1String("--mode") || option == QLatin1String("--dpi") ||
               option == QLatin1String("--output-size") || option == QLatin1String("--ocr") ||
               option == QLatin1String("-o")) {
      if (i + 1 >= args.size()) return option + " braucht einen Wert";
      const QString& value = args[++i];
      if (option == QLatin1String("--mode")) {
        parsed.mode = ParseMode(value);
        if (!parsed.mode) return "unbekannter Farbmodus \"" + value + "\" (bw, grey, colour)";
      } else if (option == QLatin1String("--dpi")) {
        bool ok = false;
        const int dpi = value.toInt(&ok);
        if (!ok || dpi < 1 || dpi > kMaxDpi) return "ungültige Auflösung \"" + value + "\"";
        parsed.dpi = dpi;
      } else if (option == QLatin1String("--output-size")) {
        if (value == QLatin1String("auto"))
          parsed.outputSize = osAuto;
        else if (value == QLatin1String("a4"))
          parsed.outputSize = osA4;
        else
          return "unbekannte Ausgabegröße \"" + value + "\" (auto, a4)";
      } else if (option == QLatin1String("--ocr")) {
        // Missing language data is no wrong call: it is checked after the arguments.
        if (!IsOcrLanguageList(value)) return CheckOcrLanguages(value);
        parsed.ocrLanguages = value;
      } else {
        parsed.target = value;
      }
    } else if (option.startsWith(QLatin1String("--"))) {
      return "unbekannte Option " + option;
    } else {
      parsed.images << option;
    }
  }
  if (parsed.target.isEmpty()) return "das Ziel fehlt (-o ZIEL)";
  if (parsed.images.isEmpty()) return "keine Bilddatei angegeben";
  if (!parsed.ocrLanguages.isEmpty() && (parsed.tiff || parsed.raw)) return "--ocr gilt nur für PDF-Dokumente";
  return {};
}

}  // namespace

int RunSaveCommand(const QStringList& args) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  TSaveArguments parsed;
  if (const QString problem = ParseArguments(args, parsed); !problem.isEmpty()) {
    err << "Fehler: " << problem << Qt::endl;
    return kUsageError;
  }
  if (!parsed.ocrLanguages.isEmpty()) {
    if (const QString problem = CheckOcrLanguages(parsed.ocrLanguages); !problem.isEmpty()) {
      err << "Fehler: " << problem << Qt::endl;
      return kFailed;
    }
  }
  // Like the window, an existing document is never replaced unasked.
  const QString written =
      parsed.tiff && !parsed.raw ? ReplaceFileExt(parsed.target, QStringLiteral(".tif")) : parsed.target;
  if (!parsed.overwrite && QFileInfo::exists(written)) {
    err << "Fehler: " << written << " existiert bereits (--overwrite ersetzt die Datei)" << Qt::endl;
    return kFailed;
  }

  // A file that cannot be read is named and the others are still read, so
  // the document holds every page there is; the exit status says it is short.
  TPageList pages;
  QStringList unread;
  for (const QString& image : parsed.images) {
    try {
      ReadImageFile(image, parsed.mode, [&](TPage&& page) {
        if (parsed.dpi) page.Params.DpiX = page.Params.DpiY = *parsed.dpi;
        pages.AddPage(std::move(page));
      });
    } catch (const std::exception& error) {
      unread << QString::fromStdString(error.what());
      err << "Fehler: " << unread.last() << Qt::endl;
    }
  }
  const auto reportShort = [&] {
    err << "Fehler: " << unread.size() << " von " << parsed.images.size() << " Bilddateien nicht gelesen, "
        << pages.PageCount() << " Seiten gelesen" << Qt::endl;
  };
  int textless = 0;  // pages whose text recognition failed
  const auto savedStatus = [&] {
    if (unread.isEmpty() && textless == 0) return kSaved;
    if (!unread.isEmpty()) reportShort();
    if (textless > 0)
      err << "Fehler: " << (textless == 1 ? QStringLiteral("1 Seite") : QStringLiteral("%1 Seiten").arg(textless))
          << " ohne Text gespeichert" << Qt::endl;
    return kIncomplete;
  };
  if (pages.PageCount() == 0) {
    reportShort();
    return kFailed;
  }
  if (parsed.raw) {
    try {
      WriteBackupTiff(pages, parsed.target,
                      parsed.overwrite ? AtomicFileSink::TExisting::Replaced : AtomicFileSink::TExisting::Refused);
    } catch (const std::exception& error) {
      err << "Fehler: " << QString::fromStdString(error.what()) << Qt::endl;
      return kFailed;
    }
    out << parsed.target << Qt::endl;
    return savedStatus();
  }

  TSaveOptions options{parsed.tiff, parsed.outputSize, {}, parsed.overwrite};
  // Declared before the save so the text source outlives it.
  std::unique_ptr<TTextRecognitionWorker> recognition;
  if (!parsed.ocrLanguages.isEmpty()) {
    recognition = std::make_unique<TTextRecognitionWorker>(
        [languages = parsed.ocrLanguages] { return std::make_unique<TTesseractRecogniser>(languages); });
    for (const int index : pages.AllIndices()) recognition->Add(pages.StoredPage(index));
    // Statuses go to stderr: stdout carries only the written path.
    options.PageText = AwaitDocumentText(*recognition, pages, pages.AllIndices(),
                                         [&err](const QString& text) { err << text << Qt::endl; });
    textless = static_cast<int>(RecognitionFailures(*recognition, pages, pages.AllIndices()).size());
  }
  const TSaveResult result = SaveAllPages(pages, parsed.target, options);
  if (!result.Ok()) {
    err << "Fehler: " << result.Error << Qt::endl;
    return kFailed;
  }
  out << result.Path << Qt::endl;
  return savedStatus();
}

}  // namespace quorvane::cli
