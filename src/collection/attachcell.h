#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vm {

// The files of one record as listed in its Attach cell: the description file,
// the pictures in display order, and the path of a local spare-part document.
struct AttachCell {
    QString descriptionFile;
    QStringList pictures;
    QString sparePartPath;

    bool operator==(const AttachCell&) const = default;
};

// True for the names of the program's own files in the data folder: the
// lists, reference tables, settings, language and print-settings files (any
// ".CSV", ".INI" or ".GER" file) and program files. Such a file is never
// written, copied or deleted as a record's file.
bool isProgramFileName(const QString& name);

// True for a name with the extension of a picture the program shows.
bool isPictureFileName(const QString& name);

// True when a name can be a record's description file: not empty, none of
// the program's own files, no picture and no record settings file ("CFG-").
bool canBeDescriptionName(const QString& name);

// True when the start of a file (its first few kilobytes) can be a
// description: no picture, document or archive signature, and no NUL bytes
// unless it starts with a UTF-16 byte order mark.
bool looksLikeDescriptionContent(const QByteArray& head);

// Comma text: first item the description file when it can be one (otherwise
// the record has no description yet and a non-empty first item counts as its
// first picture, so it is kept in the cell); every further non-empty item
// without "@" a picture; an item with "@" the spare-part path (every "@"
// removed; the last one counts); empty items are skipped.
AttachCell readAttachCell(const QString& cell);

// Description file, a comma, each picture followed by a comma, and, when a
// spare-part document is set, a comma and "@" + its path; items quoted where
// comma text needs it.
QString writeAttachCell(const AttachCell& attach);

} // namespace vm
