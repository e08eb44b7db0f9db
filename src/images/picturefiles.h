#pragma once

#include "common/status.h"

#include <QDateTime>
#include <QImage>
#include <QString>

namespace vm {

// What the program says when a chosen file is no picture it can read.
inline constexpr char16_t kInvalidPictureMessage[] = u"Kein gültiges Bildformat!";
inline constexpr char16_t kInvalidPictureCaption[] = u"Bildformat falsch";

// The name a picture gets in the data folder: the source's file name without
// its extension, "_", the time stamp of when, and the source's extension with
// its dot ("BR 01.jpg" gives "BR 01_20240301-090000.jpg"). Characters that a
// plain file name cannot hold ("/", "\", ":", control characters) and "@",
// which an Attach cell reads as the mark of a spare-part document, become
// "_"; a trailing dot or blank is dropped.
QString pictureFileName(const QString& sourcePath, const QDateTime& when);

struct AddPictureResult {
    Status status = Status::success();
    QString name;             // the new file's name in the data folder; empty on failure
    bool notAPicture = false; // the source is no picture the program can read
};

// Copies a picture the user chose into the data folder under
// pictureFileName(source, now). A name that is taken already (the same
// source added twice within one second) moves on to the next second until
// one is free, so no file is ever overwritten. The copy goes through a
// temporary file that is put in place only when every byte was written and
// synced; on failure nothing is added and the message names the source
// file. A source that is no readable picture gives kInvalidPictureMessage
// with notAPicture set.
AddPictureResult AddPictureFile(const QString& dataFolder, const QString& sourcePath,
                                const QDateTime& now = QDateTime::currentDateTime());

// Stores a pasted picture as PNG under "Bild_" + time stamp + ".png", with
// the same rules for taken names and failures.
AddPictureResult AddPastedPicture(const QString& dataFolder, const QImage& image,
                                  const QDateTime& now = QDateTime::currentDateTime());

} // namespace vm
