#pragma once

#include "collection/itemlist.h"
#include "common/status.h"

#include <QByteArray>
#include <QString>

namespace vm {

// What a read found wrong with a list file. A damaged file was not read
// completely and cleanly: writing the list over it could lose records.
struct ListFileDamage {
    bool cutAtNul = false;  // a NUL ended the content before its end
    bool badHeader = false; // the first cell of the first line is not "#"
    int overlongLines = 0;  // lines with far more fields than any layout
    int firstOverlongLine = -1;

    bool any() const { return cutAtNul || badHeader || overlongLines > 0; }
    // German description of each fault, one per line.
    QString describe() const;
};

// Reads a list file into the list. Line j goes to row j (row 0 takes the
// header line); rows and cells the file does not reach keep their content;
// missing rows and columns are appended. On failure the list keeps what it had
// and is write-blocked until a later read of its file succeeds. A damaged file
// (see ListFileDamage) is read as far as it goes, the list is write-blocked
// with a message naming the file and the fault, and damage, when given, says
// what was wrong.
Status LoadListFile(ItemList& list, const QString& path, ListFileDamage* damage = nullptr);

// Fills list from the bytes of a list file, by the same rules. Fields beyond
// the layout's columns are not kept (the layout drops them anyway); a line
// with more than kMaxListFields fields counts as damage.
ListFileDamage readListFileContent(ItemList& list, const QByteArray& content);

constexpr int kMaxListFields = 256;

// Writes the whole list to its file atomically: every cell followed by a TAB,
// every line ended by CR LF, Windows-1252. A TAB, CR, LF or NUL inside a cell
// is written as a blank. A write-blocked list is not written.
Status SaveListFile(const ItemList& list, const QString& path);

// The bytes SaveListFile writes; lossless, when given, is cleared when reading
// them would not give the list back.
QByteArray listFileContent(const ItemList& list, bool* lossless = nullptr);

// Column count and the fixed trailing headers of the list's layout.
void ApplyColumnLayout(ItemList& list);

// The first column whose header matches name, letter case and blanks ignored
// ("#" compared unchanged); -1 when none matches.
int ColumnByHeader(const ItemList& list, const QString& name);

// The highest whole number among the "#" cells plus one; 1 for a list without.
qint64 NextNumber(const ItemList& list);

// The first record row whose "#" cell is number, text for text; -1 when
// none is, and for an empty number.
int rowWithNumber(const ItemList& list, const QString& number);

// "#" text: decimal, at least four digits with leading zeros.
QString FormatRecordNumber(qint64 number);

} // namespace vm
