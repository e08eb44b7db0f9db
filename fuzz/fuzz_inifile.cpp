// INI files: the text of any file is kept line for line; every key found is
// found again after the text is set anew; a value set is read back as it was
// set, and setting it leaves every other entry as it was; a key or section
// that cannot be stored is refused without any change.

#include "fuzzcheck.h"

#include "common/inifile.h"
#include "common/win1252.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace {

struct Entry {
    QString section;
    QString key;
    QString value;
};

QList<Entry> entriesOf(const vm::IniFile& ini)
{
    QList<Entry> entries;
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.keys(section)) {
            entries.append({section, key, ini.value(section, key)});
        }
    }
    return entries;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value that reads back unchanged: one line, no NUL, no blanks around it,
// not enclosed in quotes, not too long.
bool isPlainValue(const QString& value)
{
    if (value.size() > vm::IniFile::kMaxValueLength) {
        return false;
    }
    for (const QChar c : value) {
        if (c == u'\r' || c == u'\n' || c == u'\0') {
            return false;
        }
    }
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    if (!value.isEmpty() && (blank(value.front()) || blank(value.back()))) {
        return false;
    }
    const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                        (value.front() == u'"' || value.front() == u'\'');
    return !quoted;
}

void checkSetValue(const vm::IniFile& original, const QString& section, const QString& key,
                   const QString& value)
{
    vm::IniFile ini = original;
    const QList<Entry> before = entriesOf(ini);
    if (const vm::Status status = ini.setValue(section, key, value); !status) {
        // A key or section that could not be found again is refused, and
        // nothing changes.
        VM_FUZZ_CHECK(ini.text() == original.text());
        return;
    }
    VM_FUZZ_CHECK(vm::IniFile::isStorableKey(key));
    VM_FUZZ_CHECK(ini.contains(section, key));
    if (isPlainValue(value)) {
        VM_FUZZ_CHECK(ini.value(section, key) == value);
    }
    for (const Entry& entry : before) {
        if (sameName(entry.section, section) && sameName(entry.key, key)) {
            continue;
        }
        VM_FUZZ_CHECK(ini.value(entry.section, entry.key) == entry.value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text =
        vm::decodeWindows1252(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    vm::IniFile ini;
    ini.setText(text);

    vm::IniFile again;
    again.setText(ini.text());
    VM_FUZZ_CHECK(again.text() == ini.text());

    const QList<Entry> entries = entriesOf(ini);
    for (const Entry& entry : entries) {
        VM_FUZZ_CHECK(ini.contains(entry.section, entry.key));
        VM_FUZZ_CHECK(again.value(entry.section, entry.key) == entry.value);
    }

    // Values taken from the input's own lines, set on existing keys, on a
    // new key of each section and in a new section.
    const QStringList lines = text.split(u'\n');
    int next = 0;
    const auto someValue = [&lines, &next] {
        return lines[next++ % lines.size()];
    };
    for (qsizetype i = 0; i < entries.size() && i < 16; ++i) {
        checkSetValue(ini, entries[i].section, entries[i].key, someValue());
    }
    const QStringList sections = ini.sections();
    for (qsizetype i = 0; i < sections.size() && i < 8; ++i) {
        checkSetValue(ini, sections[i], QStringLiteral("NeuerSchlüssel"), someValue());
    }
    checkSetValue(ini, QStringLiteral("Neue Sektion"), QStringLiteral("Wert"), someValue());
    return 0;
}
