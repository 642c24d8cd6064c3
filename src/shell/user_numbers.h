#pragma once

#include <QString>

namespace quorvane {

// A count with its noun in the right number: "1 Seite", "2 Seiten", "0 Seiten".
QString CountedNoun(qint64 count, const QString& singular, const QString& plural);

// A number with `decimals` places as a German reader writes it: "-3,0".
QString DecimalText(double value, int decimals);

}  // namespace quorvane
