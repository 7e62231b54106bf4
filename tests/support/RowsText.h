// A view's rows as "text|number|colour" strings: easy to compare, easy to read in a failure.
#pragma once

#include "DiffLines.h"

#include <QStringList>

inline QStringList RowsText(const TDiffLines &lines)
{
    QStringList rows;
    for (int i = 0; i < lines.Count(); ++i)
        rows << QString("%1|%2|%3")
                    .arg(lines.Strings(i))
                    .arg(lines.LineNum(i))
                    .arg(lines.ColorIndex(i));
    return rows;
}
