#include "scan/acquisition/dialog/sane_text.h"

#include <QLocale>

#include <libintl.h>

namespace quorvane {
namespace {

constexpr const char* kSaneDomain = "sane-backends";

bool CatalogueReady() {
  // The catalogue's texts arrive as UTF-8 whatever the locale's charset.
  static const bool ready = bind_textdomain_codeset(kSaneDomain, "UTF-8") != nullptr;
  return ready;
}

}  // namespace

QString SaneText(const QString& text) {
  if (text.isEmpty() || QLocale().language() != QLocale::German || !CatalogueReady()) return text;
  const QByteArray original = text.toUtf8();
  return QString::fromUtf8(dgettext(kSaneDomain, original.constData()));
}

}  // namespace quorvane
