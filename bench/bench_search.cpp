// Times the local part of the article search: reading a producer catalogue of
// 200,000 lines with its index and finding a number near its end, against
// reading the same file and cutting every line at its commas; and turning a
// 2 MB article page into plain text, against copying its characters while
// looking at each of them once. Prints each operation's time divided by that
// of its baseline.

#include "common/win1252.h"
#include "search/catalogue.h"
#include "search/htmltext.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "baselines.h"
#include "benchreport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using vmbench::printRatio;
using vmbench::TimingReporter;

namespace {

constexpr int kCatalogueLines = 200000; // article lines, without the column names
constexpr qsizetype kPageBytes = 2 * 1024 * 1024;
const QString kProducer = QStringLiteral("Kleinbahnwerk Tannberg");

struct Fixture {
    QString dataFolder;    // holds PROD/<kProducer>.CSV
    QString cataloguePath; // that file
    QString searchedNumber;
    int searchedRow = 0;      // the catalogue line of its first match
    int searchedVariants = 0; // the lines it finds
    QString page;             // the generated article page
};

Fixture* g_fixture = nullptr;

// The catalogue as a producer ships it: the column names, then article lines
// in ascending order, every few articles with variants ".1", ".2", ".3";
// running numbers with "_" for blanks, series by three schemes, years,
// railway companies with umlauts and blanks, scales. The same on every run.
QByteArray makeCatalogue(int lines, QString& searchedNumber, int& searchedRow,
                         int& searchedVariants)
{
    static const char* const epochs[] = {"I", "II", "IIa", "III", "IV", "V", "VI"};
    static const char* const companies[] = {"DB",  "DR",  "DRG",   "K.Sächs.Sts.E.B.",
                                            "ÖBB", "SBB", "DB_AG", "Tannberger_Güterbahn"};
    static const char* const scales[] = {"H0", "H0", "H0", "N", "N", "Z", "TT", "0", "1", "H0e"};
    static const char* const series[] = {"01", "18", "38", "44", "52", "V_100", "V_200", "E_10"};

    QString text = QStringLiteral("\"Art.Nr.\",\"Ep.\",\"Betr.Nr\",\"1Baureihe\",\"2Baureihe\","
                                  "\"4Baureihe\",\"von\",\"bis\",\"Betreiber\",\"Nenngr.\"\r\n");
    text.reserve(qsizetype(lines) * 80);
    int line = 1;
    for (int article = 0; line <= lines; ++article) {
        const QString number = QString::number(100000 + article * 7);
        const int variants = article % 5 == 0 ? 3 : 1;
        if (searchedNumber.isEmpty() && line >= lines - 20 && line + variants - 1 <= lines) {
            searchedNumber = number;
            searchedRow = line;
            searchedVariants = variants;
        }
        for (int v = 0; v < variants && line <= lines; ++v, ++line) {
            const int k = article + v;
            const QString full = variants > 1 ? number + u'.' + QString::number(v + 1) : number;
            const QString s = QString::fromLatin1(series[k % 8]);
            const QString running =
                k % 4 == 0 ? QString() : s + u'_' + QString::number(100 + k % 900);
            const int from = 1900 + k % 90;
            const QString until = k % 6 == 0   ? QStringLiteral("-")
                                  : k % 6 == 1 ? QString()
                                               : QString::number(from + 10 + k % 40);
            text += u'"' + full + QStringLiteral("\",\"") + QString::fromLatin1(epochs[k % 7]) +
                    QStringLiteral("\",\"") + running + QStringLiteral("\",\"P_8\",\"") + s +
                    QStringLiteral("\",\"") + QString::number(10 + k % 240) +
                    QStringLiteral("\",\"") + QString::number(from) + QStringLiteral("\",\"") +
                    until + QStringLiteral("\",\"") + QString::fromUtf8(companies[k % 8]) +
                    QStringLiteral("\",\"") + QString::fromLatin1(scales[k % 10]) +
                    QStringLiteral("\"\r\n");
        }
    }
    return vm::encodeWindows1252(text);
}

// An article page of about kPageBytes: paragraphs with markup, links,
// pictures, named and numeric references, umlauts and plain ampersands.
QString makePage()
{
    static const char16_t* const parts[] = {
        u"<div class=\"artikel\"><h2>Diesellokomotive BR&nbsp;218 &ndash; Epoche IV</h2>",
        u"<p>Modell der Baureihe 218 in altroter Lackierung, Führerstände beleuchtet, ",
        u"Spitzenlicht &amp; Schlusslicht mit der Fahrtrichtung wechselnd.</p>",
        u"<table class=\"daten\"><tr><th>LüP</th><td>245&nbsp;mm</td></tr>",
        u"<tr><th>Spur</th><td>H0</td></tr></table>",
        u"<p>Gehäuse aus Metall, Länge &uuml;ber Puffer 245 mm, Preis 189,00&nbsp;&euro; ",
        u"(&#8364;), Hinweis: &lt;nicht für Kinder unter 14 Jahren&gt; &copy; Bärwald.</p>",
        u"<a href=\"/artikel/41620.html\"><img src=\"/bilder/41620.jpg\" alt=\"Bild\"></a>",
        u"<ul><li>Schwungmasse</li><li>Haftreifen</li><li>Kupplung nach NEM&nbsp;362</li>",
        u"</ul><p>Tom & Jerry fahren mit &auml;&ouml;&uuml;&szlig; &Auml;&Ouml;&Uuml;.</p>",
        u"</div>\r\n",
    };
    QString page;
    page.reserve(kPageBytes + 1024);
    while (page.size() < kPageBytes) {
        for (const char16_t* part : parts) {
            page += QString::fromUtf16(part);
        }
    }
    return page;
}

void BM_Catalogue(benchmark::State& state)
{
    for (auto _ : state) {
        vm::Catalogue catalogue;
        const vm::Status status = catalogue.load(g_fixture->dataFolder, kProducer);
        if (!status) {
            state.SkipWithError(status.message().toStdString().c_str());
            break;
        }
        const vm::CatalogueMatch match = catalogue.FindInCatalogue(g_fixture->searchedNumber);
        if (match.firstRow != g_fixture->searchedRow) {
            state.SkipWithError("the number near the end was not found");
            break;
        }
        benchmark::DoNotOptimize(match);
    }
}

// Reading the file and cutting it into lines and the lines at their commas,
// each field kept as its own byte array: the least a catalogue reader has to
// do with these bytes.
void BM_CatalogueBaseline(benchmark::State& state)
{
    vmbench::readAndSplit(state, g_fixture->cataloguePath, ',');
}

void BM_HtmlToText(benchmark::State& state)
{
    for (auto _ : state) {
        const QString text = vm::HtmlToText(g_fixture->page);
        benchmark::DoNotOptimize(text.constData());
    }
}

// One look at every character of the page: each is copied into a text of
// its own and the "<" are counted. A plain memory copy is no fair measure,
// as it never looks at a character at all.
void BM_HtmlToTextBaseline(benchmark::State& state)
{
    const QString& page = g_fixture->page;
    for (auto _ : state) {
        QString copy(page.size(), Qt::Uninitialized);
        const QChar* in = page.constData();
        QChar* out = copy.data();
        qsizetype opens = 0;
        for (qsizetype i = 0; i < page.size(); ++i) {
            const QChar c = in[i];
            out[i] = c;
            opens += c == u'<' ? 1 : 0;
        }
        benchmark::DoNotOptimize(opens);
        benchmark::DoNotOptimize(copy.constData());
    }
}

BENCHMARK(BM_Catalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlToTextBaseline)->Unit(benchmark::kMillisecond);

// Writes the catalogue and checks that the program reads it whole, without
// failure, and finds the searched number where it was written.
bool prepareCatalogue(Fixture& fixture, const QTemporaryDir& dir)
{
    fixture.dataFolder = dir.filePath(QStringLiteral("DATA"));
    const QString prod = fixture.dataFolder + QStringLiteral("/PROD");
    if (!QDir().mkpath(prod)) {
        std::fprintf(stderr, "folder %s cannot be made\n", qPrintable(prod));
        return false;
    }
    fixture.cataloguePath = prod + u'/' + kProducer + QStringLiteral(".CSV");
    const QByteArray bytes = makeCatalogue(kCatalogueLines, fixture.searchedNumber,
                                           fixture.searchedRow, fixture.searchedVariants);
    QFile file(fixture.cataloguePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "catalogue %s cannot be written\n", qPrintable(fixture.cataloguePath));
        return false;
    }
    file.close();

    vm::Catalogue catalogue;
    if (const vm::Status status = catalogue.load(fixture.dataFolder, kProducer); !status) {
        std::fprintf(stderr, "%s\n", qPrintable(status.message()));
        return false;
    }
    const vm::CatalogueMatch match = catalogue.FindInCatalogue(fixture.searchedNumber);
    if (catalogue.lines().size() != kCatalogueLines + 1 ||
        catalogue.index().size() != kCatalogueLines + 1 || match.firstRow != fixture.searchedRow ||
        match.foundNumbers.size() != fixture.searchedVariants) {
        std::fprintf(stderr, "catalogue read back: %lld lines, number %s in line %d (%lld found)\n",
                     static_cast<long long>(catalogue.lines().size()),
                     qPrintable(fixture.searchedNumber), match.firstRow,
                     static_cast<long long>(match.foundNumbers.size()));
        return false;
    }
    vm::CatalogueResult result;
    if (const vm::Status status =
            catalogue.FillFromCatalogueRow(match.firstRow, fixture.searchedNumber, result);
        !status) {
        std::fprintf(stderr, "%s\n", qPrintable(status.message()));
        return false;
    }
    std::printf("catalogue: %d lines, %lld bytes, searched %s in line %d\n", kCatalogueLines,
                static_cast<long long>(bytes.size()), qPrintable(fixture.searchedNumber),
                fixture.searchedRow);
    return true;
}

bool preparePage(Fixture& fixture)
{
    fixture.page = makePage();
    const QString text = vm::HtmlToText(fixture.page);
    if (text.contains(QStringLiteral("<p>")) || !text.contains(QStringLiteral("<nicht")) ||
        !text.contains(QStringLiteral("Länge über Puffer")) ||
        !text.contains(QStringLiteral("Tom & Jerry")) || text.size() >= fixture.page.size()) {
        std::fprintf(stderr, "the page does not come back as the plain text expected\n");
        return false;
    }
    std::printf("page: %lld characters, %lld as plain text\n",
                static_cast<long long>(fixture.page.size()), static_cast<long long>(text.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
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
    if (!prepareCatalogue(fixture, dir) || !preparePage(fixture)) {
        return 1;
    }
    g_fixture = &fixture;
    std::fflush(stdout);

    // Colours only on a terminal, so that logs stay plain text.
    const auto options = isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Defaults
                                                : benchmark::ConsoleReporter::OO_Tabular;
    TimingReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_fixture = nullptr;

    std::fflush(stdout);
    printRatio(reporter, "catalogue", "BM_Catalogue", "BM_CatalogueBaseline");
    printRatio(reporter, "html2txt", "BM_HtmlToText", "BM_HtmlToTextBaseline");
    return 0;
}
