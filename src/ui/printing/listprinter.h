#pragma once

#include "printing/printlayout.h"

#include <QFont>
#include <QString>

class QPrinter;

namespace vm {

// The font of a printed list: "Courier New" at 8 point, or the system's
// fixed-pitch font at 8 point where that font is missing, so the columns
// always line up.
QFont listPrintFont();

// Prints a laid-out list in landscape: the lines in the list font, the
// header line bold, and on every page a footer with the title and the page
// number. The title also names the print job. False when the printer could
// not be started (a PDF file that cannot be written, for instance).
bool printListLayout(QPrinter& printer, const PrintLayout& layout, const QString& title);

} // namespace vm
