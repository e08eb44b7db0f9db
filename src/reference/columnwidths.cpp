#include "reference/columnwidths.h"

#include "common/commatext.h"

namespace vm {

QString writeColumnWidths(const QList<int>& widths)
{
    QString text;
    for (const int width : widths) {
        text += QString::number(width);
        text += u',';
    }
    return text;
}

QList<int> readColumnWidths(QStringView text, const QList<int>& widths)
{
    const QStringList entries = readCommaText(text);
    if (entries.size() < widths.size() - 1) {
        return widths;
    }
    QList<int> result = widths;
    for (qsizetype i = 0; i < result.size() && i < entries.size(); ++i) {
        bool ok = false;
        const int width = entries[i].toInt(&ok);
        // A negative width is no width a column can have; the column keeps its own.
        if (ok && width >= 0) {
            result[i] = width;
        }
    }
    return result;
}

} // namespace vm
