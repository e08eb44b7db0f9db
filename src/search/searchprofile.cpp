/*
 * Reads producers' search profiles from an INI file. A producer name is turned into its section
 * name, and profile copies each known key of that section into a SearchProfile, parsing FINDMODE
 * into a FindMode and splitting FINDCMD as comma text. load has to run first; for a missing file
 * it returns success without reading anything. hasFindPage and debug look up the same loaded file.
 */
#include "search/searchprofile.h"

#include "common/commatext.h"
#include "common/win1252.h"

#include <QFileInfo>

namespace vm {

namespace {

// The upper case of one character as Windows-1252 knows it: only a mapping
// to a single character the code page holds counts ("ß" has none, "µ" maps
// to a Greek letter outside the code page), others keep the character.
QChar upperIn8Bit(QChar c)
{
    // A character without case, or one already in upper case, returns at once without being
    // encoded.
    const QChar upper = c.toUpper();
    if (upper == c) {
        return c;
    }
    const QByteArray encoded = encodeWindows1252(QStringView(&upper, 1));
    // A character the code page cannot hold encodes as "?": "µ" has the Greek capital as its upper
    // case, which becomes "?", so "µ" is kept.
    return encoded == "?" ? c : upper;
}

} // namespace

QString ProfileSectionName(const QString& producer)
{
    QString name;
    name.reserve(producer.size() + 4);
    for (QChar c : producer) {
        name.append(upperIn8Bit(c));
    }
    // The replacements run after upper-casing, so "ä" first becomes "Ä" and then "AE". "ß" has no
    // single-character upper case, so it is still present here and becomes "SS".
    name.replace(QStringLiteral("Ä"), QStringLiteral("AE"));
    name.replace(QStringLiteral("Ü"), QStringLiteral("UE"));
    name.replace(QStringLiteral("Ö"), QStringLiteral("OE"));
    name.replace(QStringLiteral("ß"), QStringLiteral("SS"));
    return name;
}

FindMode parseFindMode(const QString& value)
{
    if (value.compare(u"I", Qt::CaseInsensitive) == 0) {
        return FindMode::SearchEngine;
    }
    if (value.compare(u"P", Qt::CaseInsensitive) == 0) {
        return FindMode::FormCommands;
    }
    return FindMode::Direct;
}

ProfileCommand splitProfileCommand(const QString& item)
{
    // Only the first colon splits: "a:b:c" gives the name "a" and the argument "b:c".
    const qsizetype colon = item.indexOf(u':');
    if (colon < 0) {
        return {QString(), item};
    }
    return {item.left(colon), item.mid(colon + 1)};
}

Status SearchProfiles::load(const QString& path)
{
    // m_file is replaced before the existence check, so after a missing-file load it is a new
    // IniFile for the new path, not the one from an earlier load.
    m_file = IniFile(path);
    m_exists = QFileInfo::exists(path);
    if (!m_exists) {
        return Status::success();
    }
    return m_file.load();
}

SearchProfile SearchProfiles::profile(const QString& producer) const
{
    SearchProfile p;
    p.section = ProfileSectionName(producer);
    const auto read = [&](const char16_t* key) {
        return m_file.value(p.section, QString::fromUtf16(key));
    };
    // This is taken from contains rather than from the value, so a FINDPAGE key with an empty
    // value still counts.
    p.hasFindPage = m_file.contains(p.section, QStringLiteral("FINDPAGE"));
    p.findPage = read(u"FINDPAGE");
    // Any value other than "I" or "P", empty included, parses as Direct.
    p.findMode = parseFindMode(read(u"FINDMODE"));
    p.findCommands = readCommaText(read(u"FINDCMD"));
    p.spur = read(u"SPUR");
    p.epoche = read(u"EPOCHE");
    p.luep = read(u"LUEP");
    p.beschr = read(u"BESCHR");
    p.baureihe = read(u"BAUREIHE");
    p.imageHttp = read(u"IMAGE_HTTP");
    p.imageLarge = read(u"IMAGE_LARGE");
    p.imageMiddle = read(u"IMAGE_MIDDLE");
    p.imageSmall = read(u"IMAGE_SMALL");
    return p;
}

bool SearchProfiles::hasFindPage(const QString& producer) const
{
    return m_file.contains(ProfileSectionName(producer), QStringLiteral("FINDPAGE"));
}

int SearchProfiles::debug() const
{
    return m_file.intValue(QStringLiteral("SYSTEM"), QStringLiteral("DEBUG"), 0);
}

} // namespace vm
