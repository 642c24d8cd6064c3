// quorvane-cli save: image files (every page of each) as a page list, saved
// as one document the way a scan job saves it.
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "command_line.h"
#include "command_line_ui.h"
#include "commands.h"
#include "scan/document_saver.h"
#include "scan/imagefiles/image_file_reader.h"
#include "scan/ocr/document_text.h"
#include "profiles/profile_ocr_option.h"
#include "scan/ocr/ocr_engine.h"
#include "scan/ocr/upright_page.h"
#include "scan/pages/page_list.h"
#include "scan/store/job_folders.h"
#include "scan/store/page_store.h"
#include "shell/client_routines.h"
#include "shell/log.h"

namespace quorvane::cli {

namespace {

constexpr int kSaved = 0;
constexpr int kFailed = 1;
constexpr int kIncomplete = 5;  // saved, but without every input file
constexpr int kMaxDpi = 100000;

struct TSaveArguments {
  std::optional<TColourMode> mode;
  std::optional<int> dpi;
  int outputSize = osAuto;
  TUprightOptions upright;
  bool tiff = false;
  bool raw = false;
  bool overwrite = false;
  bool pdfa = false;
  bool jbig2 = false;
  QString ocrLanguages;  // empty: no text recognition
  QString target;
  QStringList images;
};

std::optional<TColourMode> ParseMode(const QString& text) {
  const QString mode = text.toLower();
  for (const char* bw : {"bw", "schwarzweiß", "schwarzweiss", "sw"})
    if (mode == QString::fromUtf8(bw)) return TColourMode::BlackWhite;
  for (const char* grey : {"grey", "gray", "grau"})
    if (mode == QLatin1String(grey)) return TColourMode::Grey;
  for (const char* colour : {"colour", "color", "farbe"})
    if (mode == QLatin1String(colour)) return TColourMode::Colour;
  return std::nullopt;
}

// A document whose name says another format would mislead whoever opens it.
QString CheckTargetExtension(const TSaveArguments& parsed) {
  const QString suffix = QFileInfo(parsed.target).suffix().toLower();
  if (parsed.raw) {
    if (suffix != QLatin1String("tif") && suffix != QLatin1String("tiff"))
      return QStringLiteral("--raw schreibt eine TIFF-Datei: das Ziel muss auf .tif oder .tiff enden.");
  } else if (!parsed.tiff && suffix != QLatin1String("pdf")) {
    return QStringLiteral("Das Ziel muss auf .pdf enden (mit --tiff wird daraus eine .tif-Datei).");
  }
  return {};
}

// Returns the exit status when the call ends here (help or a wrong call).
std::optional<int> ParseArguments(const QStringList& args, TSaveArguments& parsed) {
  TCommandLine commandLine(
      QStringLiteral("save"),
      QStringLiteral(
          "[--mode MODUS] [--dpi N] [--output-size auto|a4] [--tiff] [--raw] [--overwrite] [--auto-rotate] [--deskew] "
          "[--ocr SPRACHEN] [--pdfa] [--jbig2] "
          "-o ZIEL BILD..."),
      QStringLiteral("Speichert Bilddateien als ein Dokument, wie ein Scan-Auftrag es tut."));
  commandLine.AddOption(
      {QStringLiteral("o"), QStringLiteral("Das Dokument, das geschrieben wird."), QStringLiteral("ZIEL")});
  commandLine.AddOption({QStringLiteral("mode"),
                         QStringLiteral("Farbmodus wie ein Scanner ihn liefert: bw (Schwarzweiß), grey (Grau,\n"
                                        "gray) oder colour (Farbe, color); ohne --mode wie die Datei."),
                         QStringLiteral("MODUS")});
  commandLine.AddOption(
      {QStringLiteral("dpi"), QStringLiteral("Auflösung der Seiten statt der aus der Datei."), QStringLiteral("N")});
  commandLine.AddOption({QStringLiteral("output-size"), QStringLiteral("Seitengröße: auto (aus dem Bild) oder a4."),
                         QStringLiteral("GRÖSSE")});
  commandLine.AddOption({QStringLiteral("tiff"), QStringLiteral("Als TIFF statt PDF (das Ziel endet dann auf .tif).")});
  commandLine.AddOption({QStringLiteral("raw"), QStringLiteral("Als unkomprimierte Sicherungskopie (TIFF).")});
  commandLine.AddOption({QStringLiteral("overwrite"), QStringLiteral("Ersetzt ein vorhandenes ZIEL.")});
  commandLine.AddOption(
      {QStringLiteral("auto-rotate"), QStringLiteral("Dreht Seiten, die auf dem Kopf oder quer liegen, aufrecht.")});
  commandLine.AddOption({QStringLiteral("deskew"), QStringLiteral("Richtet schief eingezogene Seiten gerade aus.")});
  commandLine.AddOption({QStringLiteral("ocr"),
                         QStringLiteral("Erkennt den Text (Sprachen wie deu+eng) und schreibt ein durchsuchbares PDF."),
                         QStringLiteral("SPRACHEN")});
  commandLine.AddOption({QStringLiteral("pdfa"), QStringLiteral("Schreibt ein PDF/A-2b für die Archivierung.")});
  commandLine.AddOption(
      {QStringLiteral("jbig2"), QStringLiteral("Schwarzweiße Seiten verlustfrei in JBIG2 statt Group 4 (kleiner).")});
  if (const std::optional<int> ended = commandLine.Parse(args)) return ended;

  parsed.tiff = commandLine.IsSet(QStringLiteral("tiff"));
  parsed.raw = commandLine.IsSet(QStringLiteral("raw"));
  parsed.overwrite = commandLine.IsSet(QStringLiteral("overwrite"));
  parsed.pdfa = commandLine.IsSet(QStringLiteral("pdfa"));
  parsed.jbig2 = commandLine.IsSet(QStringLiteral("jbig2"));
  parsed.upright.AutoRotate = commandLine.IsSet(QStringLiteral("auto-rotate"));
  parsed.upright.Deskew = commandLine.IsSet(QStringLiteral("deskew"));
  parsed.target = commandLine.Value(QStringLiteral("o"));
  parsed.images = commandLine.Positional();
  if (commandLine.IsSet(QStringLiteral("mode"))) {
    const QString value = commandLine.Value(QStringLiteral("mode"));
    parsed.mode = ParseMode(value);
    if (!parsed.mode)
      return commandLine.UsageError(
          QStringLiteral("Unbekannter Farbmodus \"%1\" (bw, grey, colour; Schwarzweiß, Grau, Farbe).").arg(value));
  }
  if (commandLine.IsSet(QStringLiteral("dpi"))) {
    const QString value = commandLine.Value(QStringLiteral("dpi"));
    bool ok = false;
    const int dpi = value.toInt(&ok);
    if (!ok || dpi < 1 || dpi > kMaxDpi)
      return commandLine.UsageError(QStringLiteral("Ungültige Auflösung \"%1\".").arg(value));
    parsed.dpi = dpi;
  }
  if (commandLine.IsSet(QStringLiteral("output-size"))) {
    const QString value = commandLine.Value(QStringLiteral("output-size"));
    if (value == QLatin1String("auto")) {
      parsed.outputSize = osAuto;
    } else if (value == QLatin1String("a4")) {
      parsed.outputSize = osA4;
    } else {
      return commandLine.UsageError(QStringLiteral("Unbekannte Ausgabegröße \"%1\" (auto, a4).").arg(value));
    }
  }
  if (commandLine.IsSet(QStringLiteral("ocr"))) {
    const QString value = commandLine.Value(QStringLiteral("ocr"));
    // Missing language data is no wrong call: it is checked after the arguments.
    if (!IsOcrLanguageList(value)) return commandLine.UsageError(CheckOcrLanguages(value));
    parsed.ocrLanguages = value;
  }
  if (parsed.target.isEmpty()) return commandLine.UsageError(QStringLiteral("Das Ziel fehlt (-o ZIEL)."));
  if (parsed.images.isEmpty()) return commandLine.UsageError(QStringLiteral("Keine Bilddatei angegeben."));
  if (!parsed.ocrLanguages.isEmpty() && (parsed.tiff || parsed.raw))
    return commandLine.UsageError(QStringLiteral("--ocr gilt nur für PDF-Dokumente."));
  if ((parsed.pdfa || parsed.jbig2) && (parsed.tiff || parsed.raw))
    return commandLine.UsageError(QStringLiteral("--pdfa und --jbig2 gelten nur für PDF-Dokumente."));
  if (const QString problem = CheckTargetExtension(parsed); !problem.isEmpty()) return commandLine.UsageError(problem);
  return std::nullopt;
}

// The job folder of one save: a save that did not write its document keeps
// the pages there for `recover`; without a folder the pages stay in memory.
class TSaveJobFolder {
 public:
  explicit TSaveJobFolder(TPageList& pages) : pages_(pages) {
    try {
      store_ = std::make_unique<TPageStore>(JobFoldersRoot(),
                                            TJobInfo{0, QStringLiteral("save"), QDateTime::currentDateTime(), {}});
      pages_.AttachStore(store_.get());
    } catch (const std::exception& error) {
      WriteLogMsg(QStringLiteral("Page store not available, pages stay in memory: ") +
                  QString::fromLocal8Bit(error.what()));
    }
  }
  ~TSaveJobFolder() { Finish(false); }

  // The pages are in the document (or there were none): the folder goes.
  // Otherwise it stays, and the user hears how to save its pages.
  void Finish(bool saved) {
    if (!store_) return;
    store_->Flush();
    const int kept = pages_.PageCount();
    pages_.AttachStore(nullptr);
    pages_.Clear();
    if (saved || kept == 0) {
      store_->RemoveFolder();
    } else {
      PrintPagesKept(kept);
    }
    store_.reset();
  }

 private:
  TPageList& pages_;
  std::unique_ptr<TPageStore> store_;
};

}  // namespace

int RunSaveCommand(const QStringList& args) {
  QTextStream out(stdout);
  TSaveArguments parsed;
  if (const std::optional<int> ended = ParseArguments(args, parsed)) return *ended;
  if (!parsed.ocrLanguages.isEmpty()) {
    if (const QString problem = CheckOcrLanguages(parsed.ocrLanguages); !problem.isEmpty()) {
      PrintError(problem);
      return kFailed;
    }
  }
  // Like the window, an existing document is never replaced unasked.
  const QString written =
      parsed.tiff && !parsed.raw ? ReplaceFileExt(parsed.target, QStringLiteral(".tif")) : parsed.target;
  if (!parsed.overwrite && QFileInfo::exists(written)) {
    PrintError(QStringLiteral("\"%1\" existiert bereits (--overwrite ersetzt die Datei).").arg(written));
    return kFailed;
  }

  // A file that cannot be read is named and the others are still read, so
  // the document holds every page there is; the exit status says it is short.
  // No feeder to wait for: reading, turning, straightening and recognising keep every core busy.
  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  TPageList pages;
  // Pages go to a job folder as they are read, a few files at a time: memory
  // holds only those in flight, as in a scan, and a kill loses none of them.
  TSaveJobFolder folder(pages);
  QStringList unread;
  const qsizetype filesAtOnce = 2 * threads;
  for (qsizetype first = 0; first < parsed.images.size(); first += filesAtOnce) {
    std::vector<TPage> read;
    for (TReadImage& image : ReadImageFiles(parsed.images.mid(first, filesAtOnce), parsed.mode, threads)) {
      if (!image.error.isEmpty()) {
        unread << image.error;
        PrintError(image.error);
      }
      for (TPage& page : image.pages) {
        if (parsed.dpi) page.Params.DpiX = page.Params.DpiY = *parsed.dpi;
        read.push_back(std::move(page));
      }
    }
    if (parsed.upright.Any()) {
      const std::vector<TUprightResult> done = MakeAllUpright(read, parsed.upright, MakeOrientationDetector, threads);
      for (std::size_t i = 0; i < done.size(); ++i) {
        for (const QString& line : UprightLogLines(pages.PageCount() + static_cast<int>(i) + 1, done[i]))
          PrintError(line);
      }
    }
    for (TPage& page : read) pages.AddPage(std::move(page));
  }
  const int readPages = pages.PageCount();
  const auto reportShort = [&] {
    PrintError(QStringLiteral("%1 von %2 Bilddateien nicht gelesen, %3 Seiten gelesen.")
                   .arg(unread.size())
                   .arg(parsed.images.size())
                   .arg(readPages));
  };
  int textless = 0;  // pages whose text recognition failed
  const auto savedStatus = [&] {
    if (unread.isEmpty() && textless == 0) return kSaved;
    if (!unread.isEmpty()) reportShort();
    if (textless > 0)
      PrintError((textless == 1 ? QStringLiteral("1 Seite") : QStringLiteral("%1 Seiten").arg(textless)) +
                 QStringLiteral(" ohne Text gespeichert."));
    return kIncomplete;
  };
  if (pages.PageCount() == 0) {
    reportShort();
    folder.Finish(true);
    return kFailed;
  }
  if (parsed.raw) {
    try {
      WriteBackupTiff(pages, parsed.target,
                      parsed.overwrite ? AtomicFileSink::TExisting::Replaced : AtomicFileSink::TExisting::Refused);
    } catch (const std::exception& error) {
      PrintError(QString::fromStdString(error.what()));
      folder.Finish(false);
      return kFailed;
    }
    folder.Finish(true);
    out << parsed.target << Qt::endl;
    return savedStatus();
  }

  TSaveOptions options{
      parsed.tiff, parsed.outputSize, {}, parsed.overwrite, TerminalProgress(QStringLiteral("Speichern"))};
  options.PdfA = parsed.pdfa;
  options.Jbig2 = parsed.jbig2;
  // Declared before the save so the text source outlives it.
  std::unique_ptr<TTextRecognitionWorker> recognition;
  if (!parsed.ocrLanguages.isEmpty()) {
    recognition = std::make_unique<TTextRecognitionWorker>(
        [languages = parsed.ocrLanguages] { return MakeTextRecogniser(languages); }, threads);
    for (const int index : pages.AllIndices()) recognition->Add(pages.StoredPage(index));
    // Statuses go to stderr: stdout carries only the written path.
    options.PageText = AwaitDocumentText(
        *recognition, pages, pages.AllIndices(), [](const QString& text) { PrintError(text); }, {},
        TerminalProgress(QStringLiteral("Texterkennung")));
    textless = static_cast<int>(RecognitionFailures(*recognition, pages, pages.AllIndices()).size());
  }
  const TSaveResult result = SaveAllPages(pages, parsed.target, options);
  ClearTerminalProgress();
  recognition.reset();
  folder.Finish(result.Ok());
  if (!result.Ok()) {
    PrintError(result.Error);
    return kFailed;
  }
  out << result.Path << Qt::endl;
  return savedStatus();
}

}  // namespace quorvane::cli
