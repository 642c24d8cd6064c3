#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// True when `a` comes before `b` as people count: runs of digits by their
// value ("2.png" before "10.png"), other text without regard to letter case.
// The same for every locale; names that differ only in leading zeros or
// letter case still get a fixed order.
bool NaturallyBefore(const QString& a, const QString& b);

// `names` in that order; equal names keep their order.
QStringList InNaturalOrder(QStringList names);

}  // namespace quorvane
