// The store loop the kill test kills: stores records in the list file of a
// data folder through the program's own store routine, one after the other,
// until it is killed. Before each store it writes to its journal which list
// file the store is going to leave behind, after it that the store is done,
// so that the test knows which files may be found after a kill.
//
//     killstore_helper <data folder> <journal> <first store number>

#include "killstore.h"

#include "collection/itemlist.h"
#include "collection/listfile.h"
#include "collection/record.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace vm;

namespace {

bool writeJournalLine(QFile& journal, const QByteArray& line)
{
    // One write per line: a kill leaves a line whole or not at all.
    const QByteArray text = line + '\n';
    return journal.write(text) == text.size();
}

QString nameForNewDescription(qint64 run)
{
    return QStringLiteral("DESC-LAUF-%1.txt").arg(run);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool numberOk = false;
    const qint64 firstRun = args.size() == 4 ? args[3].toLongLong(&numberOk) : 0;
    if (!numberOk) {
        std::fputs("usage: killstore_helper <data folder> <journal> <first store number>\n",
                   stderr);
        return 2;
    }
    const QString folder = args[1];
    const QString listPath = QDir(folder).filePath(killtest::kListName);

    QFile journal(args[2]);
    if (!journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        std::fprintf(stderr, "journal: %s\n", qPrintable(journal.errorString()));
        return 2;
    }

    ItemList list(Layout::Vehicle);
    if (const Status status = LoadListFile(list, listPath); !status) {
        std::fprintf(stderr, "%s\n", qPrintable(status.message()));
        return 2;
    }
    ApplyColumnLayout(list);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);

    for (qint64 run = firstRun;; ++run) {
        // Every other store changes a record, the others add one.
        const bool isNew = run % 2 == 0;
        Record record;
        int target = 0;
        if (isNew) {
            record.number = FormatRecordNumber(NextNumber(list));
            record.art = QStringLiteral("Dampflok");
            record.producer = QStringLiteral("Kessling & Söhne");
            record.descriptionFile = nameForNewDescription(run);
        } else {
            target = 1 + int((run * 7919) % list.recordCount());
            record = recordFromRow(list, target);
            if (record.descriptionFile.isEmpty()) {
                record.descriptionFile = nameForNewDescription(run);
            }
        }
        record.series = killtest::runText(run);
        for (int f = 5; f <= 20; ++f) {
            record.functions[std::size_t(f)] = killtest::runText(run);
        }

        // The list file this store writes: the list as read, with the row.
        ItemList expected = list;
        if (isNew) {
            if (!expected.cell(expected.rowCount() - 1, 0).isEmpty()) {
                expected.appendRow();
            }
            target = expected.rowCount() - 1;
        }
        recordToRow(record, expected, target, false);
        const QByteArray expectedBytes = listFileContent(expected);
        const QByteArray hash =
            QCryptographicHash::hash(expectedBytes, QCryptographicHash::Sha1).toHex();
        if (!writeJournalLine(journal, killtest::kBegin + ' ' + QByteArray::number(run) + ' ' +
                                           hash + ' ' + record.descriptionFile.toUtf8() + ' ' +
                                           settingsFileName(record.descriptionFile).toUtf8())) {
            return 2;
        }

        const StoreResult result = storeRecord(list, listPath, folder, record, isNew, false,
                                               killtest::descriptionContent(record.number, run),
                                               QDateTime::currentDateTime());
        QByteArray failure;
        if (!result.status) {
            failure = result.status.message().toUtf8();
        } else if (listFileContent(list) != expectedBytes) {
            failure = "the stored list is not the list this store was to write";
        }
        if (!failure.isEmpty()) {
            failure.replace('\n', ' ');
            writeJournalLine(journal,
                             killtest::kFail + ' ' + QByteArray::number(run) + ' ' + failure);
            std::fprintf(stderr, "%s\n", failure.constData());
            return 1;
        }
        if (!writeJournalLine(journal, killtest::kDone + ' ' + QByteArray::number(run))) {
            return 2;
        }
    }
}
