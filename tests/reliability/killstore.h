#pragma once

#include <QByteArray>
#include <QString>

// What the kill test and its store loop agree on: the files the loop writes
// and the lines of its journal.
namespace vm::killtest {

inline const QString kListName = QStringLiteral("LOCOMOTIVES.CSV");
constexpr int kRecords = 10000;

// The description the loop stores with a record in its store number run: a
// text that names both, padded so that writing it takes a while. A file that
// holds anything else was cut off or mixed up.
inline QByteArray descriptionContent(const QString& number, qint64 run)
{
    QByteArray content = "{\\rtf1\\ansi Beschreibung " + number.toLatin1() + " Lauf " +
                         QByteArray::number(run) + "\\par ";
    content += QByteArray(16 * 1024 + int(run % 512), 'x');
    content += "}\r\n";
    return content;
}

// The text the loop writes into the changed fields and settings keys.
inline QString runText(qint64 run)
{
    return QStringLiteral("Lauf %1").arg(run);
}

// Journal lines, each written in one piece before or after a store:
//   begin <run> <sha1 of the list file the store writes> <description> <settings>
//   done <run>
//   fail <run> <message>
inline const QByteArray kBegin = "begin";
inline const QByteArray kDone = "done";
inline const QByteArray kFail = "fail";

} // namespace vm::killtest
