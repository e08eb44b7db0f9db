#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <filesystem>
#include <functional>

namespace vm {

// Writes a file through a temporary file beside it ("<target>.vmtmp-" and six
// random letters or digits) that is renamed over the target only when every
// write and the sync to disk succeeded. A crash, a kill or a full disk in
// between leaves the previous file complete, and a failed write leaves no
// temporary file behind. A new file gets the usual permissions, a replaced
// file keeps those of the old one. Missing folders are not created. A target
// that is a symbolic link is refused rather than written through, and so is a
// target that is a folder or anything else but a regular file.
Status writeFileAtomically(const QString& path, const QByteArray& content);

// The same, with the content produced by writer; when writer returns false,
// or any write fails (even one writer ignores), the target stays as it was.
// The failure names the file and carries the system's error text of the
// failed write.
Status writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer);

// Runs writer on device and checks every write it makes: a write that fails
// or writes short counts as a failure even when writer goes on and returns
// true. The failure's message is the device's error text of the first failed
// write, or "Der Inhalt konnte nicht erzeugt werden." when writer returned
// false although every write succeeded; it names no file, as the device has
// no name. Small writes are collected and passed on in pieces of 64 KiB, the
// rest when writer returns true; the device's own buffer is not flushed.
Status writeChecked(QIODevice& device, const std::function<bool(QIODevice&)>& writer);

// Removes temporary files that a writer killed between creating and renaming
// them left in folder: "<name>.vmtmp-XXXXXX" as writeFileAtomically names
// them; XXXXXX are six ASCII letters or digits. Only regular files
// are removed, never a symbolic link, a folder or any other name. Gives how
// many files were removed.
int removeLeftoverTemporaryFiles(const QString& folder);

// The first step of writeFileAtomically: the content written in full and
// synced to a new temporary file beside path (with the target's permissions
// when it exists), whose name is given in temporary. Nothing is put in
// place, and the target is not examined; on failure no temporary file
// remains.
Status writeTemporaryFile(const QString& path, const std::function<bool(QIODevice&)>& writer,
                          QString& temporary);
Status writeTemporaryFile(const QString& path, const QByteArray& content, QString& temporary);

// The name a temporary file beside target gets: target + ".vmtmp-" + six
// random letters or digits. Start-up cleaning recognises the pattern.
QString temporaryNameFor(const QString& target);

// A path as the file system functions of the standard library take it.
std::filesystem::path toFilesystemPath(const QString& path);

// Keeps a copy of a damaged file beside it before it is written over: its
// bytes as read, under the file's base name + "_beschädigt_" + time stamp +
// its extension, the time stamp advanced until the name is free. copyName,
// when given, receives the copy's file name.
Status keepDamagedCopy(const QString& path, const QByteArray& bytes, const QDateTime& now,
                       QString* copyName = nullptr);

// Reads a whole file; a file that cannot be opened or read gives a failure
// whose message names the file and carries the system's error text. Only a
// regular file (or a link to one) is read: a folder, a device or a FIFO is
// refused at once, without waiting for a writer on the other end.
Status readWholeFile(const QString& path, QByteArray& content);

// True when content holds a NUL byte. Text files are read only up to their
// first NUL, so such a file was cut there and is damaged: what follows the NUL
// is lost when the file is read and written back.
bool contentCutAtNul(const QByteArray& content);

} // namespace vm
