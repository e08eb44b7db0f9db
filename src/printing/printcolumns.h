#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vm {

// The print column selection: one tick per column position, labelled with the
// header texts of the locomotive list, kept in "PRINTERSETTINGS.CSV" in the
// data folder as one line of "1," (ticked) or "0," (unticked) per item.
inline constexpr QLatin1StringView kPrintSettingsFile{"PRINTERSETTINGS.CSV"};

// Without a stored selection every column is ticked but "Attach".
QList<bool> defaultPrintColumnSelection(const QStringList& headers);

// The ticks of count items from the file's first line. The line is comma text
// whose last entry, after the final comma, is not a flag; item i is ticked
// exactly when entry i is "1" while i is less than (entries - 1), and ticked
// when the line holds no flag for it.
QList<bool> readPrintColumnFlags(QStringView line, qsizetype count);

// The file's content: the flags and a line break.
QByteArray writePrintColumnFlags(const QList<bool>& ticks);

// Fills ticks with one entry per header from the file in dataFolder, or with
// the defaults when the file is missing. A file that cannot be read gives a
// failure, and ticks holds the defaults.
Status LoadPrintColumnSelection(const QString& dataFolder, const QStringList& headers,
                                QList<bool>& ticks);

// Replaces the file in dataFolder by the selection.
Status SavePrintColumnSelection(const QString& dataFolder, const QList<bool>& ticks);

} // namespace vm
