#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace vm {

// Article details are cut from the text of a producer's article page: the
// fetched HTML with every CR and LF already replaced by a blank. Matching is
// exact (letter case counts) unless a comment says otherwise. An empty mark or
// keyword never occurs in a page. All routines run in linear time in the
// length of the page.

// Longest value taken for each field of the search result.
inline constexpr qsizetype ScaleMaxLength = 3;          // "SPUR"
inline constexpr qsizetype EpochMaxLength = 10;         // "EPOCHE"
inline constexpr qsizetype LengthMaxLength = 6;         // "LUEP"
inline constexpr qsizetype DescriptionMaxLength = 1024; // "BESCHR"
inline constexpr qsizetype SeriesMaxLength = 10;        // "BAUREIHE"

// The value a pattern "start mark|end mark" cuts from the page, or none. Tabs
// in the page count as blanks; an empty end mark stands for one blank. The
// value is the text between the first start mark and the first end mark after
// it, as it stands. There is none when the start mark is empty or missing,
// when no end mark follows, or when the end mark follows at once. A value
// "MINITRIX" (any letter case) is "N". A value longer than maxLength is cut
// again after the last start mark inside it (a mark that repeats before the
// end mark); when that is still too long, or the mark is not in it, there is
// no value.
std::optional<QString> ExtractValue(QStringView page, QStringView pattern, qsizetype maxLength);

// The text from the first occurrence of keyword up to and including the
// first blank at or after it (to the end of the page when no blank follows),
// or none when the keyword is empty or not in the page. Tabs are not blanks
// here.
std::optional<QString> ExtractValue(QStringView page, QStringView keyword);

// The selection of a choice box after looking for keyword in the page:
// entries are the box's entries, selected the index of its selection (-1:
// none). A box with a selection keeps it. Otherwise the entry equal to entry
// (letter case ignored) is selected when the keyword is in the page and the
// text from its first occurrence to the next blank is not part of a link to a
// page file (holds no ".html" in any letter case). Returns the selection.
int MarkByKeyword(QStringView page, QStringView keyword, QStringView entry,
                  const QStringList& entries, int selected);

// The address of the article's picture in the page, or empty.
//
// With an empty imageHttp, the first "href=" of the page leads: after it (and
// after its opening quote, if any) the text up to and including the first
// ".jpg" (else ".bmp", else ".png"; letter case counts) is taken, starting
// after the last quote, blank, "<" or ">" before the extension, so an address
// never carries the markup between a first href and a later picture. It
// counts only when it holds the article number.
//
// Otherwise imageHttp is a pattern "start mark|end mark" (both taken as they
// are, both needed) and the link is the text between the first start mark and
// the first end mark after it. A link without "http://" or "https://" (any
// letter case) is joined to the scheme and host of the page address, with one
// "/" between host and path.
QString FindPictureLink(QStringView page, QStringView pageAddress, QStringView imageHttp,
                        QStringView articleNumber);

// A keyword of the page and the choice box entry it stands for.
struct KeywordEntry {
    QString keyword;
    QString entry;
    friend bool operator==(const KeywordEntry&, const KeywordEntry&) = default;
};

// The kind keywords for "Art", in the order they are tried.
const QList<KeywordEntry>& kindKeywords();

// The six keywords that stand for a railway company entry t, in the order
// they are tried: "(t).", "(t/", "(t ", "/t).", "der t", and t in the span of
// class "dos".
QStringList railwayCompanyKeywords(const QString& entry);

// Keywords tried for the railway company when none of the entries' own
// keywords selected one: the German names of DB and DR.
const QList<KeywordEntry>& fixedRailwayCompanyKeywords();

// The four keywords that stand for a drive or decoder entry t, in the order
// they are tried: "t ", "t.", "<td>t</td>" and t in lower case + ".png".
QStringList decoderKeywords(const QString& entry);

// Tried after every decoder entry's keywords: "Digital-Decoder" gives "Digital".
KeywordEntry digitalDecoderKeyword();

// A fixed pattern for the length over buffers and the unit of its value.
struct LengthPattern {
    QString pattern;
    bool millimetres = true;
    friend bool operator==(const LengthPattern&, const LengthPattern&) = default;
};

// Tried in this order when the profile's length pattern gives nothing.
const QList<LengthPattern>& lengthFallbackPatterns();

// Tried when the profile's series pattern gives fewer than two characters.
QString seriesFallbackPattern();

} // namespace vm
