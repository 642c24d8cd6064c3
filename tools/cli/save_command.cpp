// quorvane-cli save: image files (every page of each) saved as one document
// by a scan job that takes them for its feeder.
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <thread>

#include "command_line.h"
#include "command_line_ui.h"
#include "commands.h"
#include "interrupt_notice.h"
#include "profiles/profile_ocr_option.h"
#include "scan/acquisition/image_folder_source.h"
#include "scan/document_saver.h"
#include "scan/imagefiles/image_file_reader.h"
#include "scan/job/scan_job.h"
#include "scan/ocr/upright_page.h"
#include "scan/pages/page_list.h"

namespace quorvane::cli {

namespace {

constexpr int kFailed = 1;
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

// The settings of the job that saves the files: every step the arguments
// ask for, the document exactly at the target; no profile, no blank pages, no
// barcodes, no dialog.
TJobSettings SaveJobSettings(const TSaveArguments& parsed) {
  TJobSettings settings;
  settings.Title = QStringLiteral("save");
  settings.DocumentPath = QFileInfo(parsed.target).absoluteFilePath();
  settings.Folder = QFileInfo(parsed.target).absolutePath();
  settings.SaveAsTif = parsed.tiff || parsed.raw;
  settings.RawTif = parsed.raw;
  settings.OutputSize = parsed.outputSize;
  settings.ReplaceExisting = parsed.overwrite;
  // The scanner's colour numbers: 1 black and white, 2 colour, 3 grey; 0 each file as it is.
  settings.Scan.Farbe = !parsed.mode                              ? 0
                        : *parsed.mode == TColourMode::BlackWhite ? 1
                        : *parsed.mode == TColourMode::Colour     ? 2
                                                                  : 3;
  settings.Ocr = !parsed.ocrLanguages.isEmpty();
  settings.OcrLanguages = parsed.ocrLanguages;
  settings.AutoRotate = parsed.upright.AutoRotate;
  settings.Deskew = parsed.upright.Deskew;
  settings.PdfA = parsed.pdfa;
  settings.Jbig2 = parsed.jbig2;
  return settings;
}

}  // namespace

int RunSaveCommand(const QStringList& args) {
  TSaveArguments parsed;
  if (const std::optional<int> ended = ParseArguments(args, parsed)) return *ended;
  if (!parsed.ocrLanguages.isEmpty()) {
    if (const QString problem = CheckOcrLanguages(parsed.ocrLanguages); !problem.isEmpty()) {
      PrintError(problem);
      return kFailed;
    }
  }
  // Like the window, an existing document is never replaced unasked; said
  // before a single file is read.
  const QString written = WrittenDocumentPath(parsed.target, parsed.tiff || parsed.raw, parsed.raw);
  if (!parsed.overwrite && QFileInfo::exists(written)) {
    PrintError(QStringLiteral("\"%1\" existiert bereits (--overwrite ersetzt die Datei).").arg(written));
    return kFailed;
  }

  // A file that cannot be read is named and the others are still read, so the
  // document holds every page there is; the exit status says it is short.
  TImageFolderSource files(parsed.images);
  if (parsed.dpi) files.SetResolution(*parsed.dpi);
  TPageList pages;
  // An interrupt says how many pages the job folder keeps.
  TInterruptibleJobUi ui({}, false, pages);
  const TInterruptNotice interruptNotice;
  TScanJob job(pages, ui, TBackupSettings{}, [&files] { return &files; });
  // The files are a feeder that never waits: turning and recognising run on every core.
  job.SetWorkerThreads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  const TJobOutcome outcome = job.RunScanJob(SaveJobSettings(parsed));
  ClearTerminalProgress();
  QTextStream out(stdout);
  for (const QString& document : job.SavedDocuments()) out << document << Qt::endl;
  return JobExitStatus(job, outcome);
}

}  // namespace quorvane::cli
