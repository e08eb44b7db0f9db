#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace vm {

// Rich text in Rich Text Format, the format of the description files
// (DESC-<timestamp>.txt). The writer produces 7-bit ASCII RTF with code page
// 1252 that WordPad, LibreOffice and Word open; the reader takes what those
// editors write. Both keep: paragraphs, alignment, bold, italic, underline,
// strike-through, superscript and subscript, font, size, text and highlight
// colour, bullet and numbered lists (with their nesting), links and PNG or
// JPEG pictures (their bytes and display size). Everything else (tables,
// styles, other pictures) is read as its text or skipped. The reader decodes
// 8-bit text in the code page of the font's character set, or of the
// document when the font names none.

// The document as RTF; an empty document gives one empty paragraph.
QByteArray writeRtf(const QTextDocument& doc);

// Replaces the content of doc with the RTF in data. Damaged or truncated
// input is read as far as it goes and never fails. Pictures become image
// resources of doc holding the picture's bytes.
void readRtf(const QByteArray& data, QTextDocument& doc);

// Reduces doc to what writeRtf keeps (for example after a rich paste: tables
// become paragraphs, unknown properties go), so that what the user sees is
// what comes back after storing. Replaces the content of doc like readRtf,
// which also empties its undo history: apply it to the pasted fragment's own
// document before inserting that into the editor.
void reduceToKeptFormatting(QTextDocument& doc);

// True when data starts with "{\rtf", after optional whitespace or a UTF-8
// byte order mark.
bool looksLikeRtf(const QByteArray& data);

// Reads a description file into doc. RTF is parsed; any other content is
// taken as plain Windows-1252 text. A file that cannot be read leaves doc
// unchanged and gives a failure.
Status loadDescription(const QString& path, QTextDocument& doc);

// Writes doc as RTF; the previous file stays complete when writing fails.
Status saveDescription(const QString& path, const QTextDocument& doc);

} // namespace vm
