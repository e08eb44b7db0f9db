/*
 * Builds the sample lists the benchmarks read and write, the same on every run for a given record
 * count. A small seeded generator draws every cell from fixed tables, and each vehicle record is
 * assembled into one row of cells before it is stored in the list. The draws happen in a fixed
 * order, so adding, removing or reordering a draw changes every later cell. The accessory list is
 * copied column by column from a vehicle list built with the same count.
 */
#include "sampledata.h"

#include "collection/attachcell.h"
#include "collection/listfile.h"
#include "common/timestamp.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <array>
#include <cstdint>

namespace vm::bench {

namespace {

// A small fixed-seed generator, so every run benchmarks the same bytes.
class Dice {
public:
    explicit Dice(std::uint64_t seed)
        : m_state(seed)
    {}

    // A number from 0 to n - 1.
    int below(int n)
    {
        // Unsigned arithmetic wraps modulo 2^64, so the state walks one fixed sequence from the
        // seed.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The high bits are used because the low bits of this kind of generator repeat quickly; n
        // must be positive, for example below(4) gives 0 to 3.
        return int((m_state >> 33) % std::uint64_t(n));
    }

    // True in about percent of all calls.
    bool chance(int percent) { return below(100) < percent; }

    template <typename T, std::size_t N> const T& pick(const std::array<T, N>& values)
    {
        // Duplicate entries in a table weight the pick toward them.
        return values[std::size_t(below(int(N)))];
    }

private:
    std::uint64_t m_state;
};

// Column numbers of the vehicle layout.
enum Column {
    // Enumerators count from 0 and index the cells list directly, so colDigital is 24 and the list
    // made with kVehicleColumnCount entries needs room for it.
    colNumber,
    colKind,
    colSeries,
    colRailway,
    colEpoch,
    colScale,
    colProducer,
    colArticle,
    colDrive,
    colAddress,
    colLight,
    colF1,
    colF2,
    colF3,
    colF4,
    colCondition,
    colBox,
    colAttach,
    colPrice,
    colDate,
    colBuilt,
    colCatalogue,
    colLength,
    colQuantity,
    colDigital,
};

const std::array<const char16_t*, 9> kKinds = {
    u"E-Lok",      u"Dampflok",    u"Diesellok",   u"Triebwagen",  u"Personenwagen",
    u"Güterwagen", u"Kesselwagen", u"Schienenbus", u"Steuerwagen",
};

const std::array<const char16_t*, 12> kSeries = {
    u"Baureihe 103 Ärger",
    u"Güterzuglok",
    u"BR 218 Dieselhydraulik",
    u"BR 01 Schnellzug",
    u"Re 4/4 II",
    u"Rh 1044",
    u"Krokodil Be 6/8",
    u"BR 50 mit Kabinentender",
    u"Schnellzugwagen 1./2. Klasse",
    u"Kühlwagen \"Bananenzug\"",
    u"Rungenwagen – beladen",
    u"Köf II",
};

const std::array<const char16_t*, 6> kRailways = {
    u"DB", u"ÖBB", u"SBB", u"DR", u"DB AG", u"K.Bay.Sts.B.",
};

const std::array<const char16_t*, 6> kEpochs = {u"I", u"II", u"III", u"IV", u"V", u"VI"};

// H0 is three of the five entries, so it comes up about 60 percent of the time.
const std::array<const char16_t*, 5> kScales = {u"H0", u"H0", u"H0", u"N", u"TT"};

const std::array<const char16_t*, 7> kProducers = {
    u"Rotmann",  u"Brücker",           u"Fahlberg", u"Kessling & Söhne",
    u"Weidauer", u"Löhnert Modellbau", u"Quast",
};

// The empty entry lets a pick leave the cell empty.
const std::array<const char16_t*, 5> kDrives = {u"Digital mfx", u"DCC Sound", u"Analog", u"MM",
                                                u""};

const std::array<const char16_t*, 6> kFunctions = {u"Licht",       u"Pfeife",   u"Fahrgeräusch",
                                                   u"Rangiergang", u"Kupplung", u""};

const std::array<const char16_t*, 5> kConditions = {u"neu", u"sehr gut", u"gut", u"bespielt",
                                                    u"defekt"};

const std::array<const char16_t*, 4> kDigitalFormats = {u"MM", u"DCC", u"mfx", u""};

const std::array<const char16_t*, 5> kPictureNames = {
    u"vorne.jpg", u"Seite links.jpg", u"Detail Führerstand.jpg", u"ovp.png", u"unten.jpg",
};

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// German decimal text with up to two decimals and no trailing zeros: "129,5".
QString germanAmount(int cents)
{
    // For example, 12950 gives "129" and then ",5" (rest 50, whose second digit is dropped); 12305
    // gives "123,05"; 12300 stays "123".
    QString amount = QString::number(cents / 100);
    const int rest = cents % 100;
    if (rest != 0) {
        amount += u',' + QString::number(rest / 10);
        if (rest % 10 != 0) {
            amount += QString::number(rest % 10);
        }
    }
    return amount;
}

QString attachCell(Dice& dice, int record)
{
    // Each record has its own description file, named after the time it was
    // made; the first one is DESC-20240101-120000.txt.
    const QDateTime made(QDate(2024, 1, 1), QTime(12, 0, 0));
    // Each record is 37 seconds after the one before, so record 3 is stamped 12:01:14 and no two
    // records share a file name.
    const QString stamp = timeStamp(made.addSecs(qint64(record - 1) * 37));
    AttachCell attach;
    attach.descriptionFile = QStringLiteral("DESC-") + stamp + QStringLiteral(".txt");
    // Zero to three pictures per record.
    const int pictures = dice.below(4);
    for (int p = 0; p < pictures; ++p) {
        if (dice.chance(50)) {
            attach.pictures.append(QStringLiteral("PIC-") + stamp + u'-' + QString::number(p + 1) +
                                   QStringLiteral(".jpg"));
        } else {
            attach.pictures.append(text(dice.pick(kPictureNames)));
        }
    }
    if (dice.chance(10)) {
        attach.sparePartPath = QStringLiteral("C:\\Modellbahn\\Ersatzteile\\Teileliste ") +
                               QString::number(record) + QStringLiteral(".pdf");
    }
    return writeAttachCell(attach);
}

} // namespace

ItemList makeSampleVehicleList(int records)
{
    ItemList list = ItemList::empty(Layout::Vehicle);
    // Records fill rows 1 to records, and row 0 is left for the header.
    list.setRowCount(records + 1);
    // The draws never depend on records, so a longer list begins with exactly the rows of a
    // shorter one.
    Dice dice(20240101);
    for (int r = 1; r <= records; ++r) {
        // A row is set in one piece, as the program stores a record.
        QStringList cells(kVehicleColumnCount);
        cells[colNumber] = FormatRecordNumber(r);
        cells[colKind] = text(dice.pick(kKinds));
        cells[colSeries] = text(dice.pick(kSeries));
        cells[colRailway] = text(dice.pick(kRailways));
        cells[colEpoch] = text(dice.pick(kEpochs));
        cells[colScale] = text(dice.pick(kScales));
        cells[colProducer] = text(dice.pick(kProducers));
        if (dice.chance(90)) {
            // Five-digit article numbers from 10000 to 99999, some with a ".1" variant suffix.
            QString article = QString::number(10000 + dice.below(90000));
            if (dice.chance(15)) {
                article += u".1";
            }
            cells[colArticle] = article;
        }
        cells[colDrive] = text(dice.pick(kDrives));
        if (dice.chance(60)) {
            cells[colAddress] = QString::number(1 + dice.below(255));
        }
        cells[colLight] = dice.chance(70) ? QStringLiteral("ja") : QStringLiteral("nein");
        // This loop relies on colF1 to colF4 being consecutive.
        for (int f = colF1; f <= colF4; ++f) {
            if (dice.chance(40)) {
                cells[f] = text(dice.pick(kFunctions));
            }
        }
        cells[colCondition] = text(dice.pick(kConditions));
        cells[colBox] = dice.chance(80) ? QStringLiteral("ja") : QStringLiteral("nein");
        if (dice.chance(85)) {
            cells[colAttach] = attachCell(dice, r);
        }
        // The price is 1500 to 41499 cents, rounded down to a multiple of 5: 12347 becomes 12345,
        // shown as "123,45".
        const int price = 1500 + dice.below(40000);
        cells[colPrice] = germanAmount(price - price % 5);
        // Purchase dates range over about thirty years from 1 January 1995.
        const QDate bought = QDate(1995, 1, 1).addDays(dice.below(30 * 365));
        cells[colDate] = bought.toString(QStringLiteral("dd.MM.yyyy"));
        if (dice.chance(70)) {
            cells[colBuilt] = QString::number(1970 + dice.below(55));
        }
        if (dice.chance(50)) {
            cells[colCatalogue] = germanAmount(2000 + dice.below(50000));
        }
        // The amount is always a multiple of ten cents, so the length has at most one decimal:
        // 2350 gives "23,5".
        cells[colLength] = germanAmount(900 + dice.below(2000) * 10);
        cells[colQuantity] = dice.chance(95) ? QStringLiteral("1") : QStringLiteral("2");
        cells[colDigital] = text(dice.pick(kDigitalFormats));
        list.setRow(r, cells);
    }
    return list;
}

ItemList makeSampleAccessoryList(int records)
{
    // The vehicle column of each accessory column, "Bezeichnung" taking
    // "Baureihe".
    const std::array<int, kAccessoryColumnCount> fromVehicle = {
        colNumber,   colKind,      colSeries,    colRailway, colEpoch,    colScale,
        colProducer, colArticle,   colCondition, colBox,     colPrice,    colDate,
        colBuilt,    colCatalogue, colLength,    colAttach,  colQuantity,
    };
    // The vehicle list is built with the same count and seed, so the accessories repeat its
    // records cell for cell.
    const ItemList vehicles = makeSampleVehicleList(records);
    ItemList list = ItemList::empty(Layout::Accessory);
    list.setRowCount(records + 1);
    for (int r = 1; r <= records; ++r) {
        QStringList cells;
        cells.reserve(kAccessoryColumnCount);
        // The order of fromVehicle sets the order of the accessory cells, and it must have one
        // entry per accessory column.
        for (const int c : fromVehicle) {
            cells.append(vehicles.cell(r, c));
        }
        list.setRow(r, cells);
    }
    return list;
}

} // namespace vm::bench
