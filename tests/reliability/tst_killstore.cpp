// Kills the store loop (killstore_helper) at random moments while it stores
// records in a 10,000-record list, and checks after every kill that the data
// folder holds each file complete: the list as it was before the store in
// progress or as that store writes it, every description and record settings
// file old or new, and after the start-up cleanup no temporary file.
//
// VM_KILL_COUNT sets the number of kills (default 10), VM_KILL_SEED the seed
// of the random delays (default: a new one, printed).

#include "killstore.h"

#include "bench/sampledata.h"
#include "collection/itemlist.h"
#include "collection/listfile.h"
#include "common/atomicfile.h"
#include "common/inifile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

using namespace vm;
using namespace Qt::StringLiterals;

namespace {

QByteArray sha1(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files the store loop leaves in the data folder; anything else is a
// temporary file.
bool isDataFileName(const QString& name)
{
    static const QRegularExpression data(u"^(LOCOMOTIVES\\.CSV|(DESC|CFG)-[\\w-]+\\.txt)$"_s);
    return data.match(name).hasMatch();
}

QStringList temporaryFiles(const QString& folder)
{
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        if (!isDataFileName(name)) {
            names.append(name);
        }
    }
    return names;
}

// The store of a description file's content, when it is one the loop
// writes, complete.
std::optional<qint64> descriptionRun(const QByteArray& content)
{
    static const QRegularExpression head(
        u"^\\{\\\\rtf1\\\\ansi Beschreibung (\\d+) Lauf (\\d+)\\\\par "_s);
    const QRegularExpressionMatch match = head.match(QString::fromLatin1(content.left(80)));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const qint64 run = match.captured(2).toLongLong();
    if (content != killtest::descriptionContent(match.captured(1), run)) {
        return std::nullopt;
    }
    return run;
}

// The store of a record settings file, when it is complete: every key the
// store writes is there, all function keys hold the text of the same store
// and the file ends with a line end.
std::optional<qint64> settingsRun(const QString& path, QString& problem)
{
    const QByteArray bytes = fileBytes(path);
    if (!bytes.endsWith("\r\n")) {
        problem = u"no line end at the end"_s;
        return std::nullopt;
    }
    IniFile ini(path);
    if (const Status status = ini.load(); !status) {
        problem = status.message();
        return std::nullopt;
    }
    const QString text = ini.value(u"Digital"_s, u"Function5"_s);
    static const QRegularExpression runText(u"^Lauf (\\d+)$"_s);
    const QRegularExpressionMatch match = runText.match(text);
    if (!match.hasMatch()) {
        problem = u"Function5 is \"%1\""_s.arg(text);
        return std::nullopt;
    }
    for (int f = 6; f <= 20; ++f) {
        const QString key = u"Function%1"_s.arg(f);
        if (ini.value(u"Digital"_s, key) != text) {
            problem = key + u" differs from Function5"_s;
            return std::nullopt;
        }
    }
    const QList<std::pair<QString, QString>> checks = {{u"Sound"_s, u"Sound"_s},
                                                       {u"HLA"_s, u"HLA"_s},
                                                       {u"Light"_s, u"LED"_s},
                                                       {u"Misc"_s, u"SET"_s}};
    for (const auto& [section, key] : checks) {
        if (!ini.contains(section, key)) {
            problem = u"no %1/%2"_s.arg(section, key);
            return std::nullopt;
        }
    }
    return match.captured(1).toLongLong();
}

struct JournalEntry {
    qint64 run = 0;
    QByteArray listHash;
    QString description;
    QString settings;
    bool done = false;
};

} // namespace

class TestKillStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedStoresLeaveCompleteFiles();

private:
    // Starts the loop, kills it after delayMs and checks the folder.
    void killOnce(int kill, int delayMs);
    void checkList(int expectedRows);
    void checkRecordFiles(const QList<JournalEntry>& entries);

    QTemporaryDir m_dir;
    QString m_folder;
    // The state the last check found: the list file, its rows, and for each
    // description and settings file the store that wrote it.
    QByteArray m_listHash;
    int m_rows = 0;
    QHash<QString, qint64> m_descriptions;
    QHash<QString, qint64> m_settings;
    qint64 m_nextRun = 1;

    int m_storesDone = 0;
    int m_killsAfterListWritten = 0;
    int m_killsLeavingTemporaryFiles = 0;
};

void TestKillStore::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_folder = m_dir.filePath(u"DATA"_s);
    QVERIFY(QDir().mkpath(m_folder));
    const ItemList list = bench::makeSampleVehicleList(killtest::kRecords);
    const QString listPath = QDir(m_folder).filePath(killtest::kListName);
    const Status status = SaveListFile(list, listPath);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    m_listHash = sha1(fileBytes(listPath));
    m_rows = list.rowCount();
}

void TestKillStore::killedStoresLeaveCompleteFiles()
{
    bool countOk = false;
    int kills = qEnvironmentVariableIntValue("VM_KILL_COUNT", &countOk);
    if (!countOk || kills <= 0) {
        kills = 10;
    }
    bool seedOk = false;
    quint32 seed = quint32(qEnvironmentVariable("VM_KILL_SEED").toUInt(&seedOk));
    if (!seedOk) {
        seed = QRandomGenerator::global()->generate();
    }
    qInfo("%d kills, VM_KILL_SEED=%u", kills, seed);
    QRandomGenerator random(seed);

    for (int kill = 1; kill <= kills; ++kill) {
        killOnce(kill, random.bounded(3, 101));
        if (QTest::currentTestFailed()) {
            qInfo("failed at kill %d of %d, VM_KILL_SEED=%u", kill, kills, seed);
            return;
        }
    }
    // Every file written at any time, checked once more at the end.
    QList<JournalEntry> all;
    for (auto it = m_descriptions.cbegin(); it != m_descriptions.cend(); ++it) {
        all.append({it.value(), {}, it.key(), {}, true});
    }
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it) {
        all.append({it.value(), {}, {}, it.key(), true});
    }
    checkRecordFiles(all);

    qInfo("%d kills, %d stores completed, %d kills between writing the list and the end of "
          "its store, %d kills left temporary files",
          kills, m_storesDone, m_killsAfterListWritten, m_killsLeavingTemporaryFiles);
    // Without any completed store the kills proved nothing.
    QVERIFY(m_storesDone > 0);
}

void TestKillStore::killOnce(int kill, int delayMs)
{
    const QString journalPath = m_dir.filePath(u"journal-%1.txt"_s.arg(kill));
    QProcess loop;
    loop.setProgram(QStringLiteral(VM_KILLSTORE_HELPER));
    loop.setArguments({m_folder, journalPath, QString::number(m_nextRun)});
    loop.start();
    QVERIFY2(loop.waitForStarted(), qPrintable(loop.errorString()));
    // Kill during the stores, not while the list is first read.
    while (!loop.canReadLine()) {
        if (!loop.waitForReadyRead(60000)) {
            loop.kill();
            loop.waitForFinished();
            QFAIL(qPrintable(u"the store loop did not start: "_s +
                             QString::fromLocal8Bit(loop.readAllStandardError())));
        }
    }
    QCOMPARE(loop.readLine(), "ready\n"_ba);
    QThread::msleep(ulong(delayMs));
    loop.kill();
    QVERIFY(loop.waitForFinished());
    QVERIFY2(loop.exitStatus() == QProcess::CrashExit,
             qPrintable(u"the store loop ended by itself: "_s +
                        QString::fromLocal8Bit(loop.readAllStandardError())));

    // What the loop did: its journal, complete lines only.
    QList<JournalEntry> entries;
    const QList<QByteArray> lines = fileBytes(journalPath).split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        QVERIFY2(fields.first() != killtest::kFail, lines[i].constData());
        if (fields.first() == killtest::kBegin && fields.size() == 5) {
            entries.append({fields[1].toLongLong(), fields[2], QString::fromUtf8(fields[3]),
                            QString::fromUtf8(fields[4]), false});
        } else if (fields.first() == killtest::kDone && fields.size() == 2 && !entries.isEmpty() &&
                   entries.last().run == fields[1].toLongLong()) {
            entries.last().done = true;
        } else {
            QFAIL(qPrintable(u"journal line not understood: "_s + QString::fromUtf8(lines[i])));
        }
    }

    // The list file: as the last completed store wrote it, or as the store in
    // progress writes it, byte for byte.
    QByteArray oldHash = m_listHash;
    int oldRows = m_rows;
    for (const JournalEntry& entry : entries) {
        if (entry.done) {
            oldHash = entry.listHash;
            oldRows += entry.run % 2 == 0 ? 1 : 0;
            ++m_storesDone;
        }
    }
    const bool pending = !entries.isEmpty() && !entries.last().done;
    const QString listPath = QDir(m_folder).filePath(killtest::kListName);
    const QByteArray hash = sha1(fileBytes(listPath));
    int rows = oldRows;
    if (pending && hash == entries.last().listHash) {
        rows += entries.last().run % 2 == 0 ? 1 : 0;
        ++m_killsAfterListWritten;
    } else {
        QVERIFY2(hash == oldHash,
                 qPrintable(u"kill %1 after %2 ms: the list file is neither the old nor the new "
                            u"one"_s.arg(kill)
                                .arg(delayMs)));
    }

    // Start-up cleanup: afterwards only the data files are left.
    const QStringList leftovers = temporaryFiles(m_folder);
    if (!leftovers.isEmpty()) {
        ++m_killsLeavingTemporaryFiles;
    }
    const int removed = removeLeftoverTemporaryFiles(m_folder);
    QCOMPARE(removed, int(leftovers.size()));
    QVERIFY2(temporaryFiles(m_folder).isEmpty(),
             qPrintable(temporaryFiles(m_folder).join(u", "_s)));

    checkList(rows);
    checkRecordFiles(entries);
    if (QTest::currentTestFailed()) {
        return;
    }
    m_listHash = hash;
    m_rows = rows;
    if (!entries.isEmpty()) {
        m_nextRun = entries.last().run + 1;
    }
}

void TestKillStore::checkList(int expectedRows)
{
    ItemList list(Layout::Vehicle);
    const Status status = LoadListFile(list, QDir(m_folder).filePath(killtest::kListName));
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(list.rowCount(), expectedRows);
    QCOMPARE(list.row(0), layoutHeaders(Layout::Vehicle));
    QSet<qint64> numbers;
    for (int r = 1; r < list.rowCount(); ++r) {
        bool ok = false;
        const qint64 number = list.cell(r, 0).toLongLong(&ok);
        QVERIFY2(ok, qPrintable(u"row %1: \"#\" is \"%2\""_s.arg(r).arg(list.cell(r, 0))));
        QVERIFY2(!numbers.contains(number), qPrintable(u"number %1 twice"_s.arg(number)));
        numbers.insert(number);
    }
}

void TestKillStore::checkRecordFiles(const QList<JournalEntry>& entries)
{
    // Each file as the last completed store that wrote it left it, or as the
    // store in progress writes it; a file no completed store wrote may be
    // missing.
    struct Expected {
        qint64 done = -1;
        qint64 pending = -1;
    };
    QHash<QString, Expected> descriptions;
    QHash<QString, Expected> settings;
    for (const JournalEntry& entry : entries) {
        for (auto [files, name, known] :
             {std::tuple(&descriptions, entry.description, &m_descriptions),
              std::tuple(&settings, entry.settings, &m_settings)}) {
            if (name.isEmpty()) {
                continue;
            }
            Expected& expected = (*files)[name];
            if (expected.done < 0 && expected.pending < 0) {
                expected.done = known->value(name, -1);
            }
            (entry.done ? expected.done : expected.pending) = entry.run;
        }
    }

    for (auto it = descriptions.cbegin(); it != descriptions.cend(); ++it) {
        const QString path = QDir(m_folder).filePath(it.key());
        if (!QFile::exists(path)) {
            QVERIFY2(it->done < 0, qPrintable(it.key() + u" is missing"_s));
            continue;
        }
        const std::optional<qint64> run = descriptionRun(fileBytes(path));
        QVERIFY2(run, qPrintable(it.key() + u" is not complete"_s));
        QVERIFY2(*run == it->done || *run == it->pending,
                 qPrintable(u"%1 is from store %2"_s.arg(it.key()).arg(*run)));
        m_descriptions.insert(it.key(), *run);
    }
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const QString path = QDir(m_folder).filePath(it.key());
        if (!QFile::exists(path)) {
            QVERIFY2(it->done < 0, qPrintable(it.key() + u" is missing"_s));
            continue;
        }
        QString problem;
        const std::optional<qint64> run = settingsRun(path, problem);
        QVERIFY2(run, qPrintable(it.key() + u" is not complete: "_s + problem));
        QVERIFY2(*run == it->done || *run == it->pending,
                 qPrintable(u"%1 is from store %2"_s.arg(it.key()).arg(*run)));
        m_settings.insert(it.key(), *run);
    }
}

QTEST_GUILESS_MAIN(TestKillStore)

#include "tst_killstore.moc"
