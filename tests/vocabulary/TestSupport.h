#pragma once

#include "support/QtPrinters.h"

#include <QString>
#include <QStringList>

namespace parlo::test {

// A vocabulary text of `count` valid lines "よみ<i>=T<i>".
inline QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("よみ") + QString::number(i) + QStringLiteral("=T") + QString::number(i));
    return lines.join(u'\n');
}

} // namespace parlo::test
