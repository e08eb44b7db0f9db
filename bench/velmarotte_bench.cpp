// Times reading and writing a vehicle list file of 10,000 records, storing one
// record in it, the list totals and the thumbnails of a record's photographs,
// each against the plain work on the same bytes, cells or files, and prints
// each operation's time divided by that of its baseline. Also reads a list of
// 100,000 records, to show that reading grows with the file, and counts the
// bytes allocated while a list is read, against the bytes of its file.

#include "sampledata.h"

#include "collection/collection.h"
#include "collection/itemlist.h"
#include "collection/listfile.h"
#include "collection/quickfind.h"
#include "collection/record.h"
#include "collection/totals.h"
#include "common/atomicfile.h"
#include "common/programpaths.h"
#include "images/thumbnails.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include "baselines.h"
#include "benchreport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// Every allocation of the program, Qt's containers included, goes through
// malloc: counting there sees all of it. Only what is asked for is counted;
// realloc counts what it adds.
using vmbench::printRatio;
using vmbench::TimingReporter;

namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<std::size_t> g_allocatedBytes{0};

void countAllocation(std::size_t bytes)
{
    if (g_countAllocations.load(std::memory_order_relaxed)) {
        g_allocatedBytes.fetch_add(bytes, std::memory_order_relaxed);
    }
}
} // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size)
{
    countAllocation(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    countAllocation(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    const std::size_t before = block ? malloc_usable_size(block) : 0;
    countAllocation(size > before ? size - before : 0);
    return __libc_realloc(block, size);
}
}

namespace {

constexpr int kRecords = 10000;
// The large list: ten times as many records.
constexpr int kLargeRecords = 100000;
// The record BM_Store stores: one in the middle of the list, so that finding
// its row by number passes half of the rows.
constexpr int kStoredRow = kRecords / 2;
// BM_Store stores the record with these prices in turn, so that every store
// really changes the list file but never its length.
const char16_t* const kStorePrices[] = {u"123,45", u"678,90"};
// BM_Thumbnails: a record's photographs as a camera takes them, and the
// size of a thumbnail in the picture strip.
constexpr int kPictures = 12;
const QSize kPictureSize(4000, 3000);
const QSize kThumbnailBox(160, 120);

// What every benchmark works on; set up once before the benchmarks run.
struct Fixture {
    QString listPath;      // the generated list file
    QString largeListPath; // the same made with kLargeRecords
    QString savePath;      // target of BM_Save
    QString baselinePath;  // target of BM_SaveBaseline
    vm::ItemList loaded;   // the list as read from listPath
    QByteArray content;    // listFileContent(loaded)

    // BM_Store: a program folder with the list as its locomotive list in
    // DATA, read as the program reads it at start-up.
    std::unique_ptr<vm::Collection> collection;
    vm::Record record; // the record in kStoredRow with its settings
    QByteArray description;
    QDateTime storeTime;
    QString descriptionPath;
    QString settingsPath;
    QByteArray settings;   // the record settings file as a store writes it
    QByteArray storedList; // the list file as a store writes it
    // BM_StoreBaseline's targets.
    QString descriptionBaselinePath;
    QString settingsBaselinePath;
    QString listBaselinePath;
    // BM_Thumbnails: the JPEG files of the photographs.
    QStringList picturePaths;
};

Fixture* g_fixture = nullptr;

// Reads a list file as the program does at start-up.
vm::Status loadList(const QString& path, vm::ItemList& list)
{
    const vm::Status status = vm::LoadListFile(list, path);
    if (status) {
        vm::ApplyColumnLayout(list);
    }
    return status;
}

void loadRepeatedly(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        vm::ItemList list = vm::ItemList::empty(vm::Layout::Vehicle);
        if (const vm::Status status = loadList(path, list); !status) {
            state.SkipWithError(status.message().toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(list);
    }
}

void BM_Load(benchmark::State& state)
{
    loadRepeatedly(state, g_fixture->listPath);
}

// The same reading of a list ten times as long.
void BM_Load100k(benchmark::State& state)
{
    loadRepeatedly(state, g_fixture->largeListPath);
}

// Reading the file and cutting it into lines and fields, each field kept as
// its own byte array: the least a list reader has to do with these bytes.
void BM_LoadBaseline(benchmark::State& state)
{
    vmbench::readAndSplit(state, g_fixture->listPath, '\t');
}

// The first write of a list read from its file: every row is encoded. (A list
// remembers the lines it wrote, so writing it again encodes only the rows
// that changed; BM_Store measures that.) Each round writes a copy of the
// list as read, which shares its cells but not what a write remembers.
void BM_Save(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<vm::ItemList>(g_fixture->loaded);
        state.ResumeTiming();
        const vm::Status status = vm::SaveListFile(*list, g_fixture->savePath);
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
        if (!status) {
            state.SkipWithError(status.message().toStdString().c_str());
            break;
        }
    }
}

// Writing the same bytes in one piece to a plain file.
void BM_SaveBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(g_fixture->baselinePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(g_fixture->content) != g_fixture->content.size()) {
            state.SkipWithError("baseline file cannot be written");
            break;
        }
        file.close();
    }
}

// The same bytes through the atomic replace alone (temporary file, sync,
// rename): the price of never leaving a half-written list behind.
void BM_SaveAtomicOnly(benchmark::State& state)
{
    for (auto _ : state) {
        if (!vm::writeFileAtomically(g_fixture->baselinePath, g_fixture->content)) {
            state.SkipWithError("atomic file cannot be written");
            break;
        }
    }
}

// Storing a record as the editor does after an edit, and the Art filter's
// re-read of the list that follows: the list file read again, the record's row
// found by its number, description and record settings files written, the
// whole list written atomically, and the list file read once more.
void BM_Store(benchmark::State& state)
{
    // A store as the editor makes it when the user changed a price: the
    // description and the record settings are unchanged and stay as they are,
    // and the list is not read again after the store.
    vm::Collection& collection = *g_fixture->collection;
    vm::ItemList& list = collection.list(vm::ListLok);
    const QString listPath = collection.listFilePath(vm::ListLok);
    const QString dataFolder = collection.paths().dataFolder();
    vm::Record record = g_fixture->record;
    int turn = 0;
    for (auto _ : state) {
        record.price = QString::fromUtf16(kStorePrices[turn++ % 2]);
        const vm::StoreResult result =
            vm::storeRecord(list, listPath, dataFolder, record, false, false,
                            g_fixture->description, g_fixture->storeTime, false);
        if (!result.status) {
            state.SkipWithError(result.status.message().toStdString().c_str());
            break;
        }
        if (result.targetRow != kStoredRow || result.wasNew) {
            state.SkipWithError("record stored into the wrong row");
            break;
        }
        benchmark::DoNotOptimize(list);
    }
}

bool readPlainly(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool writePlainly(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

// The file work of BM_Store done plainly: the list file and the record
// settings file read, the list file's bytes written to a plain file in one
// piece.
void BM_StoreBaseline(benchmark::State& state)
{
    const QString listPath = g_fixture->collection->listFilePath(vm::ListLok);
    QByteArray listBytes;
    QByteArray settingsBytes;
    for (auto _ : state) {
        if (!readPlainly(listPath, listBytes) ||
            !readPlainly(g_fixture->settingsPath, settingsBytes) ||
            !writePlainly(g_fixture->listBaselinePath, g_fixture->storedList)) {
            state.SkipWithError("baseline files cannot be read or written");
            break;
        }
        benchmark::DoNotOptimize(listBytes);
        benchmark::DoNotOptimize(settingsBytes);
    }
}

// Count and sums of the list as the status bar shows them.
void BM_Totals(benchmark::State& state)
{
    const QList<bool> hidden(g_fixture->loaded.rowCount(), false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vm::computeTotals(g_fixture->loaded, hidden));
    }
}

// Reads the same cells of every row as the totals ("#", "Anzahl",
// "Katalogwert", "Preis") and only adds up their characters: the least any
// reading of those texts costs, their memory included.
void BM_TotalsBaseline(benchmark::State& state)
{
    const vm::ItemList& list = g_fixture->loaded;
    const int columns[] = {0, vm::ColumnByHeader(list, QStringLiteral("Anzahl")),
                           vm::ColumnByHeader(list, QStringLiteral("Katalogwert")),
                           vm::ColumnByHeader(list, QStringLiteral("Preis"))};
    for (auto _ : state) {
        unsigned sum = 0;
        for (int r = 1; r < list.rowCount(); ++r) {
            for (int c : columns) {
                for (QChar ch : list.cell(r, c)) {
                    sum += ch.unicode();
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The thumbnails of a record's photographs, as the picture strip loads them.
void BM_Thumbnails(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& path : g_fixture->picturePaths) {
            const QImage thumbnail = vm::loadThumbnail(path, kThumbnailBox);
            if (thumbnail.isNull()) {
                state.SkipWithError("a thumbnail could not be made");
                return;
            }
            benchmark::DoNotOptimize(thumbnail.constBits());
        }
    }
}

// Decodes the same files whole, as a strip that shrinks every picture only
// after reading it would have to at least.
void BM_ThumbnailsBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& path : g_fixture->picturePaths) {
            QImageReader reader(path);
            const QImage picture = reader.read();
            if (picture.isNull()) {
                state.SkipWithError("a picture could not be read");
                return;
            }
            benchmark::DoNotOptimize(picture.constBits());
        }
    }
}

// Find as you type on the 100,000-record list: one keystroke once the
// folded texts of the rows are prepared.
struct FindFixture {
    vm::ItemList list = vm::ItemList::empty(vm::Layout::Vehicle);
    QList<int> columns;
    vm::QuickFind find;
    QStringList cells; // every searched cell of every row, for the baseline
};

FindFixture* findFixture()
{
    static FindFixture* fixture = [] {
        auto* f = new FindFixture;
        if (!loadList(g_fixture->largeListPath, f->list)) {
            return f;
        }
        for (int column = 0; column < f->list.columnCount(); ++column) {
            f->columns.append(column);
        }
        f->find.rowsWithout(f->list, f->columns, QStringLiteral("x"));
        for (int r = 1; r < f->list.rowCount(); ++r) {
            for (const int column : f->columns) {
                f->cells.append(f->list.cell(r, column));
            }
        }
        return f;
    }();
    return fixture;
}

void BM_QuickFind(benchmark::State& state)
{
    FindFixture* f = findFixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f->find.rowsWithout(f->list, f->columns, QStringLiteral("Märk")));
    }
}

// The same cells looked through for the text as they stand, with no folding:
// a plain scan.
void BM_QuickFindBaseline(benchmark::State& state)
{
    FindFixture* f = findFixture();
    const QString needle = QStringLiteral("Märk");
    for (auto _ : state) {
        int found = 0;
        for (const QString& cell : f->cells) {
            found += cell.contains(needle) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAtomicOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Totals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickFindBaseline)->Unit(benchmark::kMillisecond);

// Writes the generated list and reads it back; the benchmarks only make sense
// when the file holds exactly the list and the list writes exactly the file.
bool prepare(Fixture& fixture, const QTemporaryDir& dir)
{
    fixture.listPath = dir.filePath(QStringLiteral("LOKS.TXT"));
    fixture.savePath = dir.filePath(QStringLiteral("SAVED.TXT"));
    fixture.baselinePath = dir.filePath(QStringLiteral("BASELINE.TXT"));

    const vm::ItemList generated = vm::bench::makeSampleVehicleList(kRecords);
    if (const vm::Status status = vm::SaveListFile(generated, fixture.listPath); !status) {
        std::fprintf(stderr, "%s\n", qPrintable(status.message()));
        return false;
    }

    fixture.loaded = vm::ItemList::empty(vm::Layout::Vehicle);
    if (const vm::Status status = vm::LoadListFile(fixture.loaded, fixture.listPath); !status) {
        std::fprintf(stderr, "%s\n", qPrintable(status.message()));
        return false;
    }
    vm::ApplyColumnLayout(fixture.loaded);

    if (fixture.loaded.rowCount() != generated.rowCount() ||
        fixture.loaded.columnCount() != generated.columnCount()) {
        std::fprintf(stderr, "list read back has %d x %d cells, written were %d x %d\n",
                     fixture.loaded.rowCount(), fixture.loaded.columnCount(), generated.rowCount(),
                     generated.columnCount());
        return false;
    }
    for (int r = 0; r < generated.rowCount(); ++r) {
        if (fixture.loaded.row(r) != generated.row(r)) {
            std::fprintf(stderr, "row %d read back differs from the row written\n", r);
            return false;
        }
    }

    // Encoded from a copy, so the list as read keeps no written lines.
    fixture.content = vm::listFileContent(vm::ItemList(fixture.loaded));
    QFile file(fixture.listPath);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != fixture.content) {
        std::fprintf(stderr, "list file does not hold the bytes of the list\n");
        return false;
    }
    std::printf("list file: %d records, %lld bytes\n", kRecords,
                static_cast<long long>(fixture.content.size()));
    return true;
}

// Sets up the program folder for BM_Store and stores the record once, so that
// its record settings file exists; checks that the store wrote what the list
// holds and the price it was given.
bool prepareStore(Fixture& fixture, const QTemporaryDir& dir)
{
    const QString programFolder = dir.filePath(QStringLiteral("program"));
    const vm::ProgramPaths paths =
        vm::ProgramPaths::fromExecutable(QDir(programFolder).filePath(QStringLiteral("VM.EXE")));
    fixture.collection = std::make_unique<vm::Collection>(paths);
    vm::Collection& collection = *fixture.collection;
    collection.createDataFolder();
    const QString listPath = collection.listFilePath(vm::ListLok);
    if (const vm::Status status = vm::writeFileAtomically(listPath, fixture.content); !status) {
        std::fprintf(stderr, "%s\n", qPrintable(status.message()));
        return false;
    }
    if (const QStringList errors = collection.loadAll(); !errors.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(errors.join(u'\n')));
        return false;
    }

    vm::ItemList& list = collection.list(vm::ListLok);
    fixture.record = vm::recordFromRow(list, kStoredRow);
    if (fixture.record.descriptionFile.isEmpty()) {
        // Every record but a few has one; this one gets it from its first store.
        fixture.record.descriptionFile = QStringLiteral("DESC-20240301-090000.txt");
    }
    fixture.record.functions[0] = QStringLiteral("Licht");
    fixture.record.functions[5] = QStringLiteral("Rangiergang");
    fixture.record.functions[8] = QStringLiteral("Pfeife");
    fixture.record.sound = true;
    fixture.record.led = true;
    // A description of a few paragraphs, as the editor writes it.
    QByteArray description = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
                             "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    for (int line = 1; line <= 12; ++line) {
        description += "Gekauft auf der B\\'f6rse, Zustand laut Verk\\'e4ufer gut; Zeile " +
                       QByteArray::number(line) + ".\\par\r\n";
    }
    fixture.description = description + "}\r\n";
    fixture.storeTime = QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0));

    fixture.record.price = QString::fromUtf16(kStorePrices[1]);
    const vm::StoreResult result =
        vm::storeRecord(list, listPath, paths.dataFolder(), fixture.record, false, false,
                        fixture.description, fixture.storeTime);
    if (!result.status || result.targetRow != kStoredRow || result.wasNew) {
        std::fprintf(stderr, "first store failed: %s\n", qPrintable(result.status.message()));
        return false;
    }
    QByteArray& stored = fixture.storedList;
    if (!readPlainly(listPath, stored) || stored != vm::listFileContent(list) ||
        list.rowCount() != kRecords + 1 ||
        list.cell(kStoredRow, vm::ColumnByHeader(list, QStringLiteral("Preis"))) !=
            fixture.record.price) {
        std::fprintf(stderr, "first store did not write the list as expected\n");
        return false;
    }

    fixture.descriptionPath = QDir(paths.dataFolder()).filePath(fixture.record.descriptionFile);
    fixture.settingsPath =
        QDir(paths.dataFolder()).filePath(vm::settingsFileName(fixture.record.descriptionFile));
    QByteArray description2;
    if (!readPlainly(fixture.descriptionPath, description2) ||
        description2 != fixture.description ||
        !readPlainly(fixture.settingsPath, fixture.settings) || fixture.settings.isEmpty()) {
        std::fprintf(stderr, "first store did not write the record's files\n");
        return false;
    }
    fixture.descriptionBaselinePath = dir.filePath(QStringLiteral("BASELINE-DESC.txt"));
    fixture.settingsBaselinePath = dir.filePath(QStringLiteral("BASELINE-CFG.txt"));
    fixture.listBaselinePath = dir.filePath(QStringLiteral("BASELINE-LIST.CSV"));
    std::printf("store: record %s, description %lld bytes, record settings %lld bytes\n",
                qPrintable(fixture.record.number),
                static_cast<long long>(fixture.description.size()),
                static_cast<long long>(fixture.settings.size()));
    return true;
}

// Writes kPictures photographs of kPictureSize as JPEG files: a gradient
// with some detail, each picture a little different, so that every file is
// decoded on its own.
bool preparePictures(Fixture& fixture, const QTemporaryDir& dir)
{
    QImage picture(kPictureSize, QImage::Format_RGB32);
    for (int i = 0; i < kPictures; ++i) {
        for (int y = 0; y < picture.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                line[x] = qRgb((x * 255 / picture.width() + i * 20) & 0xFF,
                               (y * 255 / picture.height()) & 0xFF, ((x ^ y) + i) & 0xFF);
            }
        }
        const QString path = dir.filePath(QStringLiteral("Lok_%1.jpg").arg(i + 1));
        if (!picture.save(path, "JPEG", 85)) {
            std::fprintf(stderr, "picture %s cannot be written\n", qPrintable(path));
            return false;
        }
        fixture.picturePaths << path;
    }
    const QImage check = vm::loadThumbnail(fixture.picturePaths.first(), kThumbnailBox);
    if (check.size() != kThumbnailBox) {
        std::fprintf(stderr, "thumbnail has %d x %d pixels, expected %d x %d\n", check.width(),
                     check.height(), kThumbnailBox.width(), kThumbnailBox.height());
        return false;
    }
    std::printf("thumbnails: %d JPEG pictures of %d x %d, %lld bytes each\n", kPictures,
                kPictureSize.width(), kPictureSize.height(),
                static_cast<long long>(QFileInfo(fixture.picturePaths.first()).size()));
    return true;
}

// Writes the list of kLargeRecords records and checks that it reads back.
bool prepareLarge(Fixture& fixture, const QTemporaryDir& dir)
{
    fixture.largeListPath = dir.filePath(QStringLiteral("LOKS100K.TXT"));
    const vm::ItemList generated = vm::bench::makeSampleVehicleList(kLargeRecords);
    if (const vm::Status status = vm::SaveListFile(generated, fixture.largeListPath); !status) {
        std::fprintf(stderr, "%s\n", qPrintable(status.message()));
        return false;
    }
    vm::ItemList loaded = vm::ItemList::empty(vm::Layout::Vehicle);
    if (const vm::Status status = loadList(fixture.largeListPath, loaded); !status) {
        std::fprintf(stderr, "%s\n", qPrintable(status.message()));
        return false;
    }
    if (loaded.rowCount() != generated.rowCount() ||
        loaded.row(kLargeRecords) != generated.row(kLargeRecords)) {
        std::fprintf(stderr, "large list read back differs from the list written\n");
        return false;
    }
    std::printf("large list file: %d records, %lld bytes\n", kLargeRecords,
                static_cast<long long>(QFileInfo(fixture.largeListPath).size()));
    return true;
}

// The bytes allocated while the list file at path is read into an empty
// list, divided by the bytes of the file; -1 when it cannot be read.
double allocatedWhileLoading(const QString& path)
{
    vm::ItemList list = vm::ItemList::empty(vm::Layout::Vehicle);
    g_allocatedBytes = 0;
    g_countAllocations = true;
    const vm::Status status = loadList(path, list);
    g_countAllocations = false;
    const std::size_t allocated = g_allocatedBytes;
    const qint64 fileBytes = QFileInfo(path).size();
    if (!status || fileBytes <= 0) {
        std::fprintf(stderr, "list file cannot be read for counting its allocations\n");
        return -1;
    }
    std::printf("memory: %zu bytes allocated while reading %lld bytes\n", allocated,
                static_cast<long long>(fileBytes));
    return double(allocated) / double(fileBytes);
}

} // namespace

// Writes the five lists of a program folder, each with records records, into
// its data folder: the collection the start-up of the program is measured
// with.
int writeSampleCollection(const QString& programFolder, int records)
{
    const vm::ProgramPaths paths =
        vm::ProgramPaths::fromExecutable(QDir(programFolder).filePath(QStringLiteral("VM.EXE")));
    vm::Collection collection(paths);
    collection.createDataFolder();
    const vm::ItemList vehicles = vm::bench::makeSampleVehicleList(records);
    const vm::ItemList accessories = vm::bench::makeSampleAccessoryList(records);
    for (const vm::ListIndex index :
         {vm::ListLok, vm::ListWag, vm::ListSupplies, vm::ListWanted, vm::ListSales}) {
        const vm::ItemList& list = index == vm::ListSupplies ? accessories : vehicles;
        const QString path = collection.listFilePath(index);
        if (const vm::Status status = vm::SaveListFile(list, path); !status) {
            std::fprintf(stderr, "%s\n", qPrintable(status.message()));
            return 1;
        }
        std::printf("%s: %d records, %lld bytes\n", qPrintable(path), records,
                    static_cast<long long>(QFileInfo(path).size()));
    }
    return 0;
}

int main(int argc, char** argv)
{
    // velmarotte-bench --write-collection FOLDER RECORDS writes sample lists
    // instead of running the benchmarks.
    if (argc == 4 && std::strcmp(argv[1], "--write-collection") == 0) {
        return writeSampleCollection(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    const QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(dir.errorString()));
        return 1;
    }
    Fixture fixture;
    if (!prepare(fixture, dir) || !prepareLarge(fixture, dir) || !prepareStore(fixture, dir) ||
        !preparePictures(fixture, dir)) {
        return 1;
    }
    g_fixture = &fixture;
    const double memoryRatio = allocatedWhileLoading(fixture.listPath);
    if (memoryRatio < 0) {
        return 1;
    }
    std::fflush(stdout);

    // Colours only on a terminal, so that logs stay plain text.
    const auto options = isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Defaults
                                                : benchmark::ConsoleReporter::OO_Tabular;
    TimingReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_fixture = nullptr;

    std::fflush(stdout);
    printRatio(reporter, "load", "BM_Load", "BM_LoadBaseline");
    // Against the same bytes written atomically with sync, as every list is.
    printRatio(reporter, "save", "BM_Save", "BM_SaveAtomicOnly");
    // And against a plain write without the atomic replace.
    printRatio(reporter, "save-over-plain", "BM_Save", "BM_SaveBaseline");
    {
        // Linear growth gives 1: the large list takes ten times as long.
        const std::optional<double> large = reporter.secondsPerIteration("BM_Load100k");
        const std::optional<double> small = reporter.secondsPerIteration("BM_Load");
        if (large && small && *small > 0) {
            std::printf("ratio load100k %.2f\n",
                        *large / (*small * double(kLargeRecords) / double(kRecords)));
        }
    }
    std::printf("ratio memory %.2f\n", memoryRatio);
    printRatio(reporter, "store", "BM_Store", "BM_StoreBaseline");
    printRatio(reporter, "totals", "BM_Totals", "BM_TotalsBaseline");
    printRatio(reporter, "thumbnails", "BM_Thumbnails", "BM_ThumbnailsBaseline");
    printRatio(reporter, "quickfind", "BM_QuickFind", "BM_QuickFindBaseline");
    fixture.collection.reset();
    return 0;
}
