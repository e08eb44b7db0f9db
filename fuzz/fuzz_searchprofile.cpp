// Search profiles: any bytes read as the profile file load without harm (a
// NUL makes the load fail and ends what is read); every producer, named by a
// section of the file or otherwise, gets a profile of bounded values whose
// "FINDPAGE" presence agrees with hasFindPage, in any letter case of its
// name; every "FINDCMD" item splits into a name without ":" and an argument
// that together give the item back. The text after the first NUL is an
// article page: each value pattern of a profile cuts from it a value within
// its field's length that stands in the page, and a picture link is taken
// from the page as well.

#include "fuzzcheck.h"

#include "common/win1252.h"
#include "search/extract.h"
#include "search/htmltext.h"
#include "search/searchprofile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <utility>

namespace {

const QString& profilePath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("Velmarotte.plk"));
    if (!dir.isValid()) {
        std::abort();
    }
    return path;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 128) {
            return false;
        }
    }
    return true;
}

void checkValue(QStringView page, const QString& pattern, qsizetype maxLength)
{
    const std::optional<QString> value = vm::ExtractValue(page, pattern, maxLength);
    if (!value) {
        return;
    }
    VM_FUZZ_CHECK(value->size() <= maxLength);
    VM_FUZZ_CHECK(value->compare(u"MINITRIX", Qt::CaseInsensitive) != 0);
    const qsizetype bar = pattern.indexOf(u'|');
    VM_FUZZ_CHECK(bar > 0);
    QString blanked = page.toString();
    blanked.replace(u'\t', u' ');
    VM_FUZZ_CHECK(blanked.contains(QStringView(pattern).left(bar)));
    VM_FUZZ_CHECK(*value == u"N" || blanked.contains(*value));
    VM_FUZZ_CHECK(vm::HtmlToText(*value).size() <= value->size());
}

void checkPicture(QStringView page, const vm::SearchProfile& profile, const QString& number)
{
    QString address = profile.findPage;
    address.replace(u'*', number);
    const QString link = vm::FindPictureLink(page, address, profile.imageHttp, number);
    if (link.isEmpty()) {
        return;
    }
    if (profile.imageHttp.isEmpty()) {
        VM_FUZZ_CHECK(link.contains(number));
        VM_FUZZ_CHECK(link.endsWith(u".jpg") || link.endsWith(u".bmp") || link.endsWith(u".png"));
        VM_FUZZ_CHECK(page.contains(link));
    } else {
        // As it stands in the page, or joined to the page's scheme and host.
        VM_FUZZ_CHECK(page.contains(link) || link.startsWith(u"http://") ||
                      link.startsWith(u"https://"));
    }
}

void checkProducer(const vm::SearchProfiles& profiles, const QString& producer, QStringView page)
{
    const vm::SearchProfile profile = profiles.profile(producer);
    VM_FUZZ_CHECK(profile.section == vm::ProfileSectionName(producer));
    VM_FUZZ_CHECK(vm::ProfileSectionName(profile.section) == profile.section);
    VM_FUZZ_CHECK(profile.hasFindPage == profiles.hasFindPage(producer));
    if (!profile.hasFindPage) {
        VM_FUZZ_CHECK(profile.findPage.isEmpty());
    }
    if (isAscii(producer)) {
        VM_FUZZ_CHECK(profiles.hasFindPage(producer.toLower()) == profile.hasFindPage);
        VM_FUZZ_CHECK(profiles.hasFindPage(producer.toUpper()) == profile.hasFindPage);
    }
    for (const QString* value : {&profile.findPage, &profile.spur, &profile.epoche, &profile.luep,
                                 &profile.beschr, &profile.baureihe, &profile.imageHttp,
                                 &profile.imageLarge, &profile.imageMiddle, &profile.imageSmall}) {
        VM_FUZZ_CHECK(value->size() <= vm::IniFile::kMaxValueLength);
    }

    for (const QString& item : profile.findCommands) {
        const vm::ProfileCommand command = vm::splitProfileCommand(item);
        VM_FUZZ_CHECK(!command.name.contains(u':'));
        if (item.contains(u':')) {
            VM_FUZZ_CHECK(command.name + u':' + command.argument == item);
        } else {
            VM_FUZZ_CHECK(command.name.isEmpty() && command.argument == item);
        }
    }

    const std::pair<const QString*, qsizetype> patterns[] = {
        {&profile.spur, vm::ScaleMaxLength},      {&profile.epoche, vm::EpochMaxLength},
        {&profile.luep, vm::LengthMaxLength},     {&profile.beschr, vm::DescriptionMaxLength},
        {&profile.baureihe, vm::SeriesMaxLength},
    };
    for (const auto& [pattern, maxLength] : patterns) {
        checkValue(page, *pattern, maxLength);
    }

    // The article number as a fixed one and as the page's first word.
    const qsizetype blank = page.indexOf(u' ');
    const QString firstWord = page.left(blank < 0 ? page.size() : blank).left(16).toString();
    for (const QString& number : {QStringLiteral("41620"), firstWord}) {
        if (!number.isEmpty()) {
            checkPicture(page, profile, number);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(profilePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(content) != content.size()) {
            std::abort();
        }
    }

    vm::SearchProfiles profiles;
    const vm::Status loaded = profiles.load(profilePath());
    VM_FUZZ_CHECK(profiles.exists());
    const qsizetype nul = content.indexOf('\0');
    VM_FUZZ_CHECK(bool(loaded) == (nul < 0));
    (void)profiles.debug();

    // The page as the search hands it over: line breaks are blanks.
    QString page = vm::decodeWindows1252(nul < 0 ? content : content.mid(nul + 1));
    page.replace(u'\r', u' ').replace(u'\n', u' ');

    QStringList producers = profiles.file().sections().mid(0, 8);
    producers << QStringLiteral("Bärwald Modellbahn") << QStringLiteral("Straße")
              << QStringLiteral("system") << QString();
    for (const QString& producer : producers) {
        checkProducer(profiles, producer, page);
    }
    return 0;
}
