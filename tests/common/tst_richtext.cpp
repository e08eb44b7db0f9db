/*
 * Checks the RTF writer and reader used for descriptions: writeRtf turns a QTextDocument into
 * 7-bit RTF, readRtf builds a document from RTF bytes, and loadDescription and saveDescription add
 * file access, with looksLikeRtf choosing between RTF and plain text on load. Round-trip tests
 * write a document, read it into a fresh one and compare both through fragments, listItems and
 * pictures, which render text, formats, lists and images as comparable strings. Reader tests feed
 * hand-written RTF, fixture files saved by word processors and damaged input, then compare the raw
 * text or the format of the fragment holding a probe word. Every compared document first gets
 * setUp's fixed default font.
 */
#include "common/richtext.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Expected texts use it wherever the input split paragraphs at "\n".
constexpr char16_t kParagraph = 0x2029; // block separator in QTextDocument::toRawText()

// Documents of the tests have a fixed default font, so that descriptions of
// formats do not depend on the fonts of the machine.
void setUp(QTextDocument& doc)
{
    QFont font(u"Arial"_s);
    font.setPointSizeF(12);
    doc.setDefaultFont(font);
}

// The format of a fragment in a few words:
// "b i u s sup 18pt #ff0000 bg#ffff00 "Courier New" qc";
// properties equal to the document's default font are left out.
QString describe(const QTextDocument& doc, const QTextBlock& block, const QTextFragment& fragment)
{
    const QTextCharFormat fmt = fragment.charFormat();
    QStringList parts;
    // Anything heavier than Medium counts as bold, so DemiBold and Bold both give b.
    if (fmt.fontWeight() > QFont::Medium) {
        parts << u"b"_s;
    }
    if (fmt.fontItalic()) {
        parts << u"i"_s;
    }
    if (fmt.fontUnderline()) {
        parts << u"u"_s;
    }
    if (fmt.fontStrikeOut()) {
        parts << u"s"_s;
    }
    if (fmt.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
        parts << u"sup"_s;
    } else if (fmt.verticalAlignment() == QTextCharFormat::AlignSubScript) {
        parts << u"sub"_s;
    }
    // The size the fragment is shown in, whichever way the format gives it.
    const QFont font = fmt.font();
    // A size given in pixels is turned into points at 0.75 per pixel, so 20 px shows as 15pt;
    // pointSizeF is -1 when only a pixel size is set.
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    // Sizes equal to the default 12pt are left out, so a run with an explicit 12pt matches one
    // with no size.
    if (size != doc.defaultFont().pointSizeF()) {
        parts << QString::number(size) + u"pt"_s;
    }
    // Only a set brush is described, which keeps the automatic colour apart from an explicit one.
    if (fmt.foreground().style() != Qt::NoBrush) {
        parts << fmt.foreground().color().name();
    }
    if (fmt.background().style() != Qt::NoBrush) {
        parts << u"bg"_s + fmt.background().color().name();
    }
    const QStringList families = fmt.fontFamilies().toStringList();
    // Only the first family counts, and only when it differs from the document's font.
    if (!families.isEmpty() && families.first() != doc.defaultFont().family()) {
        parts << u'"' + families.first() + u'"';
    }
    // Alignment belongs to the block, so every fragment of a centred paragraph ends in qc; left
    // alignment adds nothing.
    const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter) {
        parts << u"qc"_s;
    } else if (align & Qt::AlignJustify) {
        parts << u"qj"_s;
    } else if (align & Qt::AlignRight) {
        parts << u"qr"_s;
    }
    return parts.join(u' ');
}

// Every fragment as "text [format]", paragraph by paragraph; a link adds
// " -> target".
QStringList fragments(const QTextDocument& doc)
{
    QStringList result;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat fmt = it.fragment().charFormat();
            QString line =
                it.fragment().text() + u" ["_s + describe(doc, block, it.fragment()) + u']';
            if (fmt.isAnchor()) {
                line += u" -> "_s + fmt.anchorHref();
            }
            result << line;
        }
        // One <par> after each block keeps paragraph borders visible, including empty paragraphs,
        // which have no fragment of their own.
        result << u"<par>"_s;
    }
    return result;
}

// The format of the first fragment holding probe.
QString formatOf(const QTextDocument& doc, const QString& probe)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(probe)) {
                return describe(doc, block, it.fragment());
            }
        }
    }
    return u"<missing>"_s;
}

// Every paragraph as "text: list", the list as its style, nesting, the
// item's marker and which list of the document it is ("#0" the first one);
// "text" alone outside lists.
QStringList listItems(const QTextDocument& doc)
{
    static const QHash<int, QString> styles = {
        {QTextListFormat::ListDisc, u"disc"_s},     {QTextListFormat::ListCircle, u"circle"_s},
        {QTextListFormat::ListSquare, u"square"_s}, {QTextListFormat::ListDecimal, u"1"_s},
        {QTextListFormat::ListLowerAlpha, u"a"_s},  {QTextListFormat::ListUpperAlpha, u"A"_s},
        {QTextListFormat::ListLowerRoman, u"i"_s},  {QTextListFormat::ListUpperRoman, u"I"_s},
    };
    QStringList result;
    QList<const QTextList*> lists;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextList* list = block.textList();
        if (!list) {
            result << block.text();
            continue;
        }
        if (!lists.contains(list)) {
            lists << list;
        }
        const QTextListFormat fmt = list->format();
        QString item = block.text() + u": "_s + styles.value(fmt.style(), u"?"_s) + u' ' +
                       QString::number(fmt.indent());
        // ListDisc, ListCircle and ListSquare are -1, -2 and -3, and the numbered styles lie below
        // -3, so only numbered items add their marker, such as "b.".
        if (fmt.style() < QTextListFormat::ListSquare) { // a numbered style
            item += u' ' + list->itemText(block);
        }
        // Lists are numbered in the order they are first met, so two separate lists keep distinct
        // numbers even when their items look alike.
        result << item + u" #"_s + QString::number(lists.indexOf(list));
    }
    return result;
}

// The pictures of a document in order: their bytes and display size.
struct Picture {
    QByteArray bytes;
    QSizeF size;
};

QList<Picture> pictures(const QTextDocument& doc)
{
    QList<Picture> result;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat fmt = it.fragment().charFormat();
            if (!fmt.isImageFormat()) {
                continue;
            }
            const QTextImageFormat image = fmt.toImageFormat();
            // Looks up the bytes the document holds under the image's name, where the reader is
            // expected to put the picture data.
            const QVariant resource =
                doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
            // Adjacent images with one format can share a fragment; each character is one image,
            // so two in a row give two entries.
            for (qsizetype i = 0; i < it.fragment().length(); ++i) {
                result << Picture{resource.toByteArray(), QSizeF(image.width(), image.height())};
            }
        }
    }
    return result;
}

// Draws a small blue image with one red pixel in the corner and encodes it in the given format,
// giving real bytes a decoder accepts; the result is empty when Qt has no writer for the format.
QByteArray encodeImage(const char* format, QSize size = QSize(4, 2))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x80, 0xd0));
    image.setPixelColor(0, 0, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString readText(const QByteArray& rtf)
{
    QTextDocument doc;
    vm::readRtf(rtf, doc);
    return doc.toRawText();
}

bool isAscii(const QByteArray& bytes)
{
    // uchar keeps bytes above 0x7F from comparing as negative chars.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

QString fixture(const char* name)
{
    return QStringLiteral(VM_TEST_FIXTURES "/") + QLatin1String(name);
}

} // namespace

class TestRichText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainTextDescriptions_data();
    void plainTextDescriptions();
    void roundTripText_data();
    void roundTripText();
    void roundTripFormats_data();
    void roundTripFormats();
    void readsText_data();
    void readsText();
    void readsFormats_data();
    void readsFormats();
    void readsCharacterSets_data();
    void readsCharacterSets();
    void roundTripLists_data();
    void roundTripLists();
    void readsLists_data();
    void readsLists();
    void readsLinks_data();
    void readsLinks();
    void roundTripPictures();
    void readsPictures_data();
    void readsPictures();
    void reduceToKeptFormatting();
    void malformedInput_data();
    void malformedInput();
    void loadsFixture_data();
    void loadsFixture();
    void fixtureFormats_data();
    void fixtureFormats();
    void looksLikeRtf_data();
    void looksLikeRtf();
    void saveAndLoad();
    void loadFailureKeepsDocument();
};

// Text goes through writer and reader unchanged; "\n" separates paragraphs.
// The written RTF is 7-bit ASCII with the header word processors expect.
void TestRichText::roundTripText_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty document") << QString();
    // Characters of Windows-1252, including € and Ÿ, whose bytes lie in 0x80 to 0x9F, must come
    // back through the code page.
    QTest::newRow("umlauts and euro") << u"Fahrgeräusch ÄÖÜ äöü ß 129 €, „Zitat“ – Ÿ"_s;
    // Characters outside the code page, one beyond the 16-bit range too, must survive as Unicode
    // escapes.
    QTest::newRow("outside the code page") << u"Łódź ł Ω 漢字 😀"_s;
    // Braces and backslashes must be escaped, so that text such as \b or \par is never taken for
    // control words.
    QTest::newRow("braces and backslashes") << u"C:\\Lok\\{neu} {\\b nicht fett} \\par }{"_s;
    // An empty paragraph in the middle and one at the end must both survive, although a final \par
    // adds no paragraph when read.
    QTest::newRow("paragraphs, empty ones too") << u"Erste\n\nDritte\n"_s;
    QTest::newRow("tab and line break") << u"Adresse\t3\u2028zweite Zeile"_s;
    // No-break space, soft hyphen and no-break hyphen each come back as the same character.
    QTest::newRow("special spaces and hyphens") << u"1:87\u00A0H0 Trenn\u00ADung Nr\u20111"_s;
    // Leading blanks and digits right after words must not merge into the control words written
    // before them.
    QTest::newRow("leading spaces and digits after words") << u"  2 Loks\t 3\n 4"_s;
    // A ? after a non-ASCII character must not be taken for that character's fallback and dropped.
    QTest::newRow("question mark after non-ASCII") << u"Ω?ł??"_s;
}

void TestRichText::roundTripText()
{
    QFETCH(QString, text);

    QTextDocument doc;
    setUp(doc);
    QTextCursor cursor(&doc);
    const QStringList paragraphs = text.split(u'\n');
    // One block per "\n"-separated piece; the first piece goes into the block a new document
    // already has.
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock();
        }
        cursor.insertText(paragraphs[i]);
    }

    const QByteArray rtf = vm::writeRtf(doc);
    // The RTF itself is the failure message, so a non-ASCII byte can be found by eye.
    QVERIFY2(isAscii(rtf), rtf.constData());
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));

    QTextDocument read;
    vm::readRtf(rtf, read);
    QCOMPARE(read.toRawText(), QString(text).replace(u'\n', kParagraph));
    // The block count is a second check that no empty paragraph was lost or added.
    QCOMPARE(read.blockCount(), doc.blockCount());
}

// One formatted run between plain text, in a paragraph with an alignment:
// the run keeps its format, and the format ends with the run.
void TestRichText::roundTripFormats_data()
{
    QTest::addColumn<QTextFormat>("format");
    QTest::addColumn<int>("alignment");

    // Each row stores its char format as a QTextFormat, a type QTest columns accept, and the
    // alignment as an int.
    const auto row = [](const char* name, const std::function<void(QTextCharFormat&)>& set,
                        Qt::Alignment align = Qt::AlignLeft) {
        QTextCharFormat fmt;
        set(fmt);
        QTest::newRow(name) << QTextFormat(fmt) << int(align);
    };
    row("bold", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    row("italic", [](QTextCharFormat& f) { f.setFontItalic(true); });
    row("underline", [](QTextCharFormat& f) { f.setFontUnderline(true); });
    row("size", [](QTextCharFormat& f) { f.setFontPointSize(18); });
    row("half-point size", [](QTextCharFormat& f) { f.setFontPointSize(10.5); });
    // The size is given as an adjustment to the default font instead of a point size.
    row("size relative to the document's font (pasted heading)",
        [](QTextCharFormat& f) { f.setProperty(QTextFormat::FontSizeAdjustment, 2); });
    row("size in pixels",
        [](QTextCharFormat& f) { f.setProperty(QTextFormat::FontPixelSize, 20); });
    row("colour", [](QTextCharFormat& f) { f.setForeground(QColor(0xd0, 0x20, 0x08)); });
    row("font", [](QTextCharFormat& f) { f.setFontFamilies({u"Courier New"_s}); });
    row("font with non-ASCII name", [](QTextCharFormat& f) { f.setFontFamilies({u"Schön"_s}); });
    row("strike-through", [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    row("superscript",
        [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    row("subscript",
        [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    row("highlight", [](QTextCharFormat& f) { f.setBackground(QColor(Qt::yellow)); });
    row("highlight in the text colour", [](QTextCharFormat& f) {
        // Foreground and background in the same colour must both be kept, not merged into one.
        f.setForeground(QColor(Qt::yellow));
        f.setBackground(QColor(Qt::yellow));
    });
    row("link", [](QTextCharFormat& f) {
        f.setAnchor(true);
        f.setAnchorHref(u"https://example.org/lok?nr=218&a=b#ü"_s);
        f.setFontUnderline(true);
        f.setForeground(QColor(Qt::blue));
    });
    // A link with no underline or colour must come back without them.
    row("link without format", [](QTextCharFormat& f) {
        f.setAnchor(true);
        f.setAnchorHref(u"mailto:x@example.org"_s);
    });
    row("everything", [](QTextCharFormat& f) {
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setFontStrikeOut(true);
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        f.setFontPointSize(7);
        f.setForeground(QColor(Qt::blue));
        f.setBackground(QColor(Qt::green));
        f.setFontFamilies({u"Times New Roman"_s});
        f.setAnchor(true);
        f.setAnchorHref(u"https://example.org/"_s);
    });
    row(
        "centred", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }, Qt::AlignHCenter);
    row(
        "right", [](QTextCharFormat&) {}, Qt::AlignRight);
    row(
        "justified", [](QTextCharFormat&) {}, Qt::AlignJustify);
}

void TestRichText::roundTripFormats()
{
    QFETCH(QTextFormat, format);
    QFETCH(int, alignment);

    QTextDocument doc;
    setUp(doc);
    QTextCursor cursor(&doc);
    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(Qt::Alignment(alignment));
    cursor.setBlockFormat(blockFormat);
    // Inserting the text before and after with an empty char format keeps the run's format from
    // spreading into it.
    cursor.insertText(u"vor "_s, QTextCharFormat());
    cursor.insertText(u"Lauf"_s, format.toCharFormat());
    cursor.insertText(u" nach"_s, QTextCharFormat());
    // A second paragraph with the same run: formats carry over \par and
    // the second paragraph takes no alignment from the first.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(u"Lauf"_s, format.toCharFormat());
    cursor.insertText(u" Ende"_s, QTextCharFormat());

    QTextDocument read;
    setUp(read);
    vm::readRtf(vm::writeRtf(doc), read);
    // fragments() covers text, format, link target and paragraph breaks of both paragraphs in one
    // comparison.
    QCOMPARE(fragments(read), fragments(doc));
}

void TestRichText::readsText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // \'xx bytes are decoded as Windows-1252 when the document names no code page.
    QTest::newRow("\\'xx is Windows-1252") << R"({\rtf1 \'80\'e4\'9f\'DF})"_ba << u"€äŸß"_s;
    QTest::newRow("\\u with one fallback character") << R"({\rtf1\uc1 \u937?x})"_ba << u"Ωx"_s;
    QTest::newRow("\\uc0 has no fallback") << R"({\rtf1\uc0 \u937 x})"_ba << u"Ωx"_s;
    QTest::newRow("\\uc2 with \\'xx fallback") << R"({\rtf1\uc2 \u27700\'cb\'ae!})"_ba << u"水!"_s;
    // Units above 32767 are written negative: -28826 + 65536 = 36710, which is U+8F66.
    QTest::newRow("negative \\u") << R"({\rtf1 \u-28826?})"_ba << u"车"_s;
    QTest::newRow("surrogate pair") << R"({\rtf1 \u-10179?\u-8704?})"_ba << u"😀"_s;
    QTest::newRow("\\uc ends with its group") << R"({\rtf1{\uc2 \u937??}\u937?x})"_ba << u"ΩΩx"_s;
    QTest::newRow("fallback ends at a brace") << R"({\rtf1{\uc3 \u937?}x})"_ba << u"Ωx"_s;
    // A group starting with \* and an unknown control word is skipped whole, nested groups
    // included.
    QTest::newRow("ignorable destination skipped")
        << R"({\rtf1 a{\*\unbekannt b{c}d}e})"_ba << u"ae"_s;
    // A \* group is skipped even when a group or a \'xx follows instead of a control word.
    QTest::newRow("ignorable group without a control word skipped")
        << R"({\rtf1 a{\* b}{\*{c}d}{\*\'e4}e})"_ba << u"ae"_s;
    // Outside a \* group an unknown control word is dropped but the text of its group is kept.
    QTest::newRow("unknown control words ignored")
        << R"({\rtf1 a{\unbekannt b}\xyz12 c})"_ba << u"abc"_s;
    QTest::newRow("tables and document destinations skipped")
        << R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{Normal;}})"
           R"({\info{\title T}}{\header H\par}{\footer F}{\pict 0a0b}Text})"_ba
        << u"Text"_s;
    QTest::newRow("field result kept, instruction skipped")
        << R"({\rtf1 {\field{\fldinst HYPERLINK "x"}{\fldrslt Link}}})"_ba << u"Link"_s;
    QTest::newRow("escapes") << R"({\rtf1 \\ \{ \} a\~b\-c\_d})"_ba
                             << u"\\ { } a\u00A0b\u00ADc\u2011d"_s;
    QTest::newRow("tab and line") << R"({\rtf1 a\tab b\line c})"_ba << u"a\tb\u2028c"_s;
    QTest::newRow("quotes and dashes")
        << R"({\rtf1\ldblquote x\rdblquote\lquote y\rquote\emdash\endash\bullet})"_ba
        << u"“x”‘y’—–•"_s;
    // One space after a control word belongs to it as delimiter; a second space is text.
    QTest::newRow("one delimiter space consumed") << R"({\rtf1\b  x\b0\i y})"_ba << u" xy"_s;
    // A digit run with an optional minus ends a control word, so x and y are text; \i- has no
    // digits, so the minus is text and -z is kept.
    QTest::newRow("parameter ends the word") << R"({\rtf1\fs-5x\b1y\i-z})"_ba << u"xy-z"_s;
    // Raw CR and LF in the source are not text; only \par makes a paragraph.
    QTest::newRow("line ends in the source ignored")
        << "{\\rtf1 Fahr\r\nger\\'e4\nusch\\par\r\nZwei}"_ba << u"Fahrgeräusch\u2029Zwei"_s;
    QTest::newRow("backslash before a line end is \\par") << "{\\rtf1 a\\\nb}"_ba << u"a\u2029b"_s;
    QTest::newRow("last \\par adds no paragraph") << R"({\rtf1 a\par b\par})"_ba << u"a\u2029b"_s;
    // Each \par ends a paragraph: \par\par gives an empty one between, and at the end leaves one
    // empty paragraph.
    QTest::newRow("empty paragraphs kept")
        << R"({\rtf1 a\par\par b\par\par})"_ba << u"a\u2029\u2029b\u2029"_s;
    // \bin4 takes the next four bytes, }{\x, as data, so the brace after them closes the picture
    // group and b is text.
    QTest::newRow("\\bin data not read as RTF") << R"({\rtf1 a{\pict\bin4 }{\x}b})"_ba << u"ab"_s;
    // Each cell ends in a tab and each row in a paragraph break.
    QTest::newRow("table cells and rows")
        << R"({\rtf1\trowd a\cell b\cell\row c})"_ba << u"a\tb\t\u2029c"_s;
    QTest::newRow("text after the document ignored") << R"({\rtf1 a}b)"_ba << u"a"_s;
}

void TestRichText::readsText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(readText(rtf), text);
}

void TestRichText::readsFormats_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("format");

    // \deff0 makes font 0 the default; the colour table's first entry is empty, so \cf1 and \cf2
    // pick the two listed colours.
    const QByteArray tables = R"({\fonttbl{\f0\fnil Arial;}{\f1\fmodern\fcharset0 Courier New;})"
                              R"({\f2 Sch\'f6n;}})"
                              R"({\colortbl ;\red0\green128\blue255;\red255\green0\blue0;})"_ba;
    const auto rtf = [&](const char* body) {
        return "{\\rtf1\\deff0" + tables + body + '}';
    };

    QTest::newRow("group restores") << rtf(R"({\b\i A}B)") << u"B"_s << QString();
    // \b and \i set inside a group are undone at its closing brace, so only A carries them.
    QTest::newRow("group sets") << rtf(R"({\b\i A}B)") << u"A"_s << u"b i"_s;
    QTest::newRow("\\b0") << rtf(R"(\b A\b0 B)") << u"B"_s << QString();
    QTest::newRow("\\i0") << rtf(R"(\i A\i0 B)") << u"B"_s << QString();
    QTest::newRow("\\ul0") << rtf(R"(\ul A\ul0 B)") << u"B"_s << QString();
    QTest::newRow("\\ulnone") << rtf(R"(\ul A\ulnone B)") << u"B"_s << QString();
    // Double underline is read as plain underline.
    QTest::newRow("double underline") << rtf(R"(\uldb A)") << u"A"_s << u"u"_s;
    QTest::newRow("font, size, colour")
        << rtf(R"(\f1\fs21\cf1 A)") << u"A"_s << uR"(10.5pt #0080ff "Courier New")"_s;
    QTest::newRow("font name with \\'xx") << rtf(R"(\f2 A)") << u"A"_s << uR"("Schön")"_s;
    QTest::newRow("font name without control characters and blanks")
        << R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 \'01 Cour\'02ier\u9?N ;}}\f1 A})"_ba << u"A"_s
        << uR"("CourierN")"_s;
    // \cf0 means automatic colour, so no foreground is set.
    QTest::newRow("\\cf0 is automatic") << rtf(R"(\cf2 A\cf0 B)") << u"B"_s << QString();
    QTest::newRow("\\plain resets")
        << rtf(R"(\f1\b\i\ul\fs40\cf1 A\plain B)") << u"B"_s << QString();
    // Indexes past the end of the tables are ignored instead of giving a font or colour.
    QTest::newRow("unknown font and colour") << rtf(R"(\f9\cf9 A)") << u"A"_s << QString();
    QTest::newRow("alignment") << rtf(R"(\qr A\par)") << u"A"_s << u"qr"_s;
    // Paragraph alignment carries over \par until \pard resets it.
    QTest::newRow("alignment kept until \\pard")
        << rtf(R"(\qc A\par B\par\pard C\par)") << u"B"_s << u"qc"_s;
    QTest::newRow("\\pard ends alignment")
        << rtf(R"(\qc A\par B\par\pard C\par)") << u"C"_s << QString();
    // Alignment given just before \par still applies to the paragraph that \par ends.
    QTest::newRow("alignment set at the end of the paragraph")
        << rtf(R"(\pard A\qj\par)") << u"A"_s << u"qj"_s;
}

void TestRichText::readsFormats()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, probe);
    QFETCH(QString, format);

    QTextDocument doc;
    setUp(doc);
    vm::readRtf(rtf, doc);
    QCOMPARE(formatOf(doc, probe), format);
}

// 8-bit text is in the code page of the font's character set, or of the
// document where the font names none.
void TestRichText::readsCharacterSets_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    const auto doc = [](const char* header, const char* fonts, const char* body) {
        return QByteArray("{\\rtf1") + header + "{\\fonttbl" + fonts + '}' + body + '}';
    };
    // The font's character set decides how its \'xx bytes are decoded, over the document's
    // \ansicpg.
    QTest::newRow("Eastern European font in a 1252 document")
        << doc(R"(\ansi\ansicpg1252)", R"({\f0\fcharset238 Arial;})", R"(\f0 \'f8\'e8\'9e\'f9)")
        << u"řčžů"_s;
    QTest::newRow("ANSI font takes the document's code page")
        << doc(R"(\ansi\ansicpg1250)", R"({\f0\fcharset0 Arial;})", R"(\f0 \'f8\'e8)") << u"řč"_s;
    QTest::newRow("font without character set takes the document's code page")
        << doc(R"(\ansi\ansicpg1251)", R"({\f0 Arial;})", R"(\f0 \'c4)") << u"Д"_s;
    // The character set follows the font in use: it changes with \f, comes back when a group
    // closes, and \plain returns to the default font.
    QTest::newRow("character set of the font in use")
        << doc(R"(\ansi\ansicpg1252)", R"({\f0\fcharset0 Arial;}{\f1\fcharset204 Arial;})",
               R"(\f0 \'c4{\f1 \'c4}\'c4\f1 \'c4\plain \'c4)")
        << u"ÄДÄДÄ"_s;
    QTest::newRow("Greek and Turkish")
        << doc("", R"({\f0\fcharset161 A;}{\f1\fcharset162 B;})", R"(\f0 \'e1\f1 \'f0)") << u"αğ"_s;
    // Raw 8-bit bytes outside escapes are decoded the same way as \'xx.
    QTest::newRow("bytes not escaped") << doc("", R"({\f0\fcharset238 A;})", "\\f0 \xf8") << u"ř"_s;
    QTest::newRow("\\u still wins over its fallback")
        << doc("", R"({\f0\fcharset204 A;})", R"(\f0\uc1\u1044\'c4\'c4)") << u"ДД"_s;
    // Text in a symbol font keeps its byte values as characters, so 0xB7 becomes U+00B7.
    QTest::newRow("symbol font keeps its bytes")
        << doc(R"(\ansicpg1251)", R"({\f0\fcharset2 Symbol;})", R"(\f0 \'b7a)") << u"·a"_s;
    // A byte the selected code page lacks falls back to its Windows-1252 reading.
    QTest::newRow("byte the code page lacks read as 1252")
        << doc("", R"({\f0\fcharset161 A;})", R"(\f0 \'d2)") << u"Ò"_s;
    QTest::newRow("unknown character set takes the document's code page")
        << doc(R"(\ansicpg1250)", R"({\f0\fcharset99 A;})", R"(\f0 \'f8)") << u"ř"_s;
    QTest::newRow("unknown code page read as 1252")
        << doc(R"(\ansicpg4711)", R"({\f0 A;})", R"(\f0 \'e4)") << u"ä"_s;
    QTest::newRow("\\cpg of the font")
        << doc("", R"({\f0\fcharset0\cpg1253 A;})", R"(\f0 \'e1)") << u"α"_s;
    QTest::newRow("Mac document") << doc(R"(\mac)", R"({\f0 A;})", R"(\f0 \'8a)") << u"ä"_s;
    QTest::newRow("OEM font") << doc("", R"({\f0\fcharset255 A;})", R"(\f0 \'81)") << u"ü"_s;
    // In double-byte sets a lead byte waits for the next byte, so four bytes give two characters.
    QTest::newRow("GB2312: two bytes, one character")
        << doc("", R"({\f0\fcharset134 A;})", R"(\f0 \'cb\'ae\'b3\'b5x)") << u"水车x"_s;
    QTest::newRow("Big5") << doc("", R"({\f0\fcharset136 A;})", R"(\f0 \'a4\'f4)") << u"水"_s;
    QTest::newRow("Hangul") << doc("", R"({\f0\fcharset129 A;})", R"(\f0 \'c7\'d1)") << u"한"_s;
    // A trail byte may be a plain ASCII letter, as the first A shows; single-byte characters such
    // as 0xB1 stand alone, and the escaped backslash serves as the last lead byte's trail byte.
    QTest::newRow("Shift-JIS: second byte may be ASCII, single bytes stay single")
        << doc("", R"({\f0\fcharset128 A;})", R"(\f0 \'83A\'83\'41\'b1 \'95\\)") << u"アアｱ 表"_s;
    // A lead byte still waiting when its group closes is dropped, not joined with later text.
    QTest::newRow("lead byte cut off by a group")
        << doc("", R"({\f0\fcharset134 A;})", R"(\f0{\'cb}x)") << u"x"_s;
    // Font names are decoded in their own character set; readsCharacterSets checks the resulting
    // name for this row only.
    QTest::newRow("font name in its character set")
        << doc("", R"({\f0\fcharset134 \'cb\'ce\'cc\'e5;})", R"(\f0 x)") << u"x"_s;
}

void TestRichText::readsCharacterSets()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    vm::readRtf(rtf, doc);
    QCOMPARE(doc.toRawText(), text);
    if (QTest::currentDataTag() == QLatin1String("font name in its character set")) {
        QCOMPARE(doc.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
                 QStringList{u"宋体"_s});
    }
}

// Lists keep their style, nesting, numbering and identity: two lists stay
// two lists, each counting from 1.
void TestRichText::roundTripLists_data()
{
    // Each row builds the document from HTML, whose lists QTextDocument turns into QTextList
    // objects.
    QTest::addColumn<QString>("html");

    QTest::newRow("bullets") << u"<ul><li>eins</li><li>zwei</li></ul>"_s;
    QTest::newRow("bullet shapes")
        << uR"(<ul style="list-style-type:circle"><li>a</li></ul><p>x</p>)"
           uR"(<ul style="list-style-type:square"><li>b</li></ul>)"_s;
    QTest::newRow("number styles")
        << uR"(<ol><li>a</li><li>b</li></ol><ol type="a"><li>c</li><li>d</li></ol>)"
           uR"(<ol type="A"><li>e</li></ol><ol type="i"><li>f</li><li>g</li></ol>)"
           uR"(<ol type="I"><li>h</li></ol>)"_s;
    // Three levels, each with its own style; the indent shows the level.
    QTest::newRow("nested") << uR"(<ul><li>a<ol><li>b</li><li>c<ul style="list-style-type:square">)"
                               uR"(<li>d</li></ul></li></ol></li><li>e</li></ul>)"_s;
    // The paragraph between the two lists must keep them apart, so c counts from 1 again.
    QTest::newRow("two lists with a paragraph between")
        << u"<ol><li>a</li><li>b</li></ol><p>Text</p><ol><li>c</li></ol>"_s;
    QTest::newRow("formatted and aligned item")
        << uR"(<ol><li style="text-align:center"><b>fett</b> <a href="https://x.org">L</a></li></ol>)"_s;
}

void TestRichText::roundTripLists()
{
    QFETCH(QString, html);

    QTextDocument doc;
    setUp(doc);
    doc.setHtml(html);
    QTextDocument read;
    setUp(read);
    vm::readRtf(vm::writeRtf(doc), read);
    // listItems checks style, level, marker and list identity; fragments checks text and formats
    // inside the items.
    QCOMPARE(listItems(read), listItems(doc));
    QCOMPARE(fragments(read), fragments(doc));
}

// Lists as WordPad (\pn) and Word or LibreOffice (\listtable, \ls) write them.
void TestRichText::readsLists_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("items");

    QFile word(fixture("richtext-lists-word.rtf"));
    QVERIFY(word.open(QIODevice::ReadOnly));
    // One list at one level keeps a single QTextList across the deeper items between its entries,
    // so numbering goes on (1. then 2.), while a nested run after a later item starts a new list
    // counting from a.
    QTest::newRow("Word") << word.readAll()
                          << QStringList{u"Vorrat:"_s,
                                         u"Gleise: disc 1 #0"_s,
                                         u"Weichen: circle 2 #1"_s,
                                         u"links: square 3 #2"_s,
                                         u"Signale: disc 1 #0"_s,
                                         u"Arbeiten:"_s,
                                         u"Gleisplan: 1 1 1. #3"_s,
                                         u"Bahnhof: a 2 a. #4"_s,
                                         u"Strecke: a 2 b. #4"_s,
                                         u"Verkabelung: 1 1 2. #3"_s,
                                         u"Stromkreise: a 2 a. #5"_s};

    // In the older paragraph-numbering form, {\pntext} holds the marker already drawn and is not
    // read as text; \pn gives the style, and following paragraphs stay in that list until \pard.
    QTest::newRow("WordPad")
        << R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset0 Calibri;}{\f1\fnil\fcharset2 Symbol;}}
\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li720\f0 eins\par
{\pntext\f1\'B7\tab}zwei\par
\pard nach\par
\pard{\pntext\f0 a.\tab}{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart1\pnlcltr{\pntxta.}}\fi-360\li720 drei\par
{\pntext\f0 b.\tab}vier\par
\pard{\pntext\f0 I.\tab}{\*\pn\pnlvlbody\pnucrm{\pntxta.}}f\'fcnf\par
\pard{\pntext\f0 1.\tab}{\*\pn\pnlvlbody\pndec{\pntxta.}}sechs\par
})"_ba << QStringList{u"eins: disc 1 #0"_s, u"zwei: disc 1 #0"_s, u"nach"_s,
                      u"drei: a 1 a. #1"_s, u"vier: a 1 b. #1"_s, u"fünf: I 1 I. #2"_s,
                      u"sechs: 1 1 1. #3"_s};

    // In the list-table form, \ls picks the list and \ilvl the level, whose \levelnfc gives the
    // style; items of one list separated by other paragraphs keep counting, a. then b.
    QTest::newRow("LibreOffice")
        << R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fprq2\fcharset0 Liberation Serif;}}
{\*\listtable{\list\listtemplateid1
{\listlevel\levelnfc4\leveljc0\levelstartat1\levelfollow0{\leveltext \'02\'00.;}{\levelnumbers \'01;}\fi-360\li720}
{\listlevel\levelnfc23\leveljc0\levelstartat1\levelfollow0{\leveltext \'01\u8226 ?;}{\levelnumbers;}\fi-360\li1080}
\listid1}}
{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}}
{\listtext\pard\plain a.\tab}\ilvl0\ls1 \li720\ri0\lin720\rin0\fi-360 eins\par
{\listtext\pard\plain \u8226\'3f\tab}\ilvl1\ls1 \li1080\ri0\lin1080\rin0\fi-360 zwei\par
\pard\plain nach\par
{\listtext\pard\plain b.\tab}\ilvl0\ls1 \li720\ri0\lin720\rin0\fi-360 drei\par
})"_ba << QStringList{u"eins: a 1 a. #0"_s, u"zwei: disc 2 #1"_s, u"nach"_s, u"drei: a 1 b. #0"_s};

    // A \ls the table does not describe still makes a list item, shown as a bullet.
    QTest::newRow("list the table does not describe is a bullet list")
        << R"({\rtf1{\listtext 1.\tab}\ls7 eins\par\pard zwei})"_ba
        << QStringList{u"eins: disc 1 #0"_s, u"zwei"_s};
}

void TestRichText::readsLists()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, items);
    QTextDocument doc;
    vm::readRtf(rtf, doc);
    QCOMPARE(listItems(doc), items);
}

// Hyperlink fields become links; other fields keep only their result.
void TestRichText::readsLinks_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("links");

    // Every fragment of the field result carries the link, whatever its format; the text after the
    // field carries none.
    QTest::newRow("Word")
        << R"({\rtf1 {\field{\*\fldinst {HYPERLINK "https://example.org/"}}{\fldrslt {\ul\cf2 Web}{\b seite}}}.})"_ba
        << QStringList{u"https://example.org/"_s, u"https://example.org/"_s, QString()};
    // The \l switch adds its place after a #; the \o screen tip is dropped.
    QTest::newRow("place and screen tip")
        << R"({\rtf1{\field{\*\fldinst HYPERLINK "a.htm" \\o "Tipp" \\l "Teil 2"}{\fldrslt x}}})"_ba
        << QStringList{u"a.htm#Teil 2"_s};
    QTest::newRow("address in Unicode and a group")
        << R"({\rtf1{\field{\*\fldinst{HYPERLINK "https://example.org/}{\u8364?\'fc"}}{\fldrslt x}}})"_ba
        << QStringList{u"https://example.org/€ü"_s};
    // \plain inside the result resets the format but not the link.
    QTest::newRow("\\plain inside the result")
        << R"({\rtf1{\field{\*\fldinst HYPERLINK "h"}{\fldrslt \plain x}}})"_ba
        << QStringList{u"h"_s};
    // Fields other than hyperlinks keep their result text with no link.
    QTest::newRow("other field") << R"({\rtf1{\field{\*\fldinst PAGE}{\fldrslt 3}}})"_ba
                                 << QStringList{QString()};
    QTest::newRow("result without field") << R"({\rtf1{\fldrslt x}})"_ba << QStringList{QString()};
}

void TestRichText::readsLinks()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, links);
    QTextDocument doc;
    vm::readRtf(rtf, doc);
    QStringList read;
    // Only the first paragraph is walked; every row keeps its fields there.
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it) {
        read << it.fragment().charFormat().anchorHref();
    }
    QCOMPARE(read, links);
}

// PNG and JPEG pictures keep their bytes and display size; other images
// (pasted ones) are stored as PNG.
void TestRichText::roundTripPictures()
{
    const QByteArray png = encodeImage("PNG");
    const QByteArray jpeg = encodeImage("JPEG", QSize(8, 6));
    QVERIFY(!png.isEmpty());
    QVERIFY2(!jpeg.isEmpty(), "no JPEG writer");
    // A QImage resource with no encoded bytes, as pasting gives, with semi-transparent pixels.
    QImage pasted(3, 5, QImage::Format_ARGB32);
    pasted.fill(QColor(10, 20, 30, 40));

    QTextDocument doc;
    setUp(doc);
    doc.addResource(QTextDocument::ImageResource, QUrl(u"png"_s), png);
    doc.addResource(QTextDocument::ImageResource, QUrl(u"jpeg"_s), jpeg);
    doc.addResource(QTextDocument::ImageResource, QUrl(u"pasted"_s), pasted);
    QTextCursor cursor(&doc);
    QTextImageFormat image;
    image.setName(u"png"_s);
    // A width with a fraction checks that display sizes are not rounded.
    image.setWidth(40.2);
    image.setHeight(20);
    cursor.insertText(u"vor "_s);
    cursor.insertImage(image);
    cursor.insertImage(image);
    // The JPEG gets no size, so on reading it takes its own size in pixels.
    image = QTextImageFormat();
    image.setName(u"jpeg"_s);
    cursor.insertBlock();
    cursor.insertImage(image);
    image.setName(u"pasted"_s);
    // Only the width is set; on reading the height follows the 3:5 proportions, 6 wide giving 10
    // high.
    image.setWidth(6);
    cursor.insertImage(image);
    // A name with no resource behind it writes no picture, so four of the five images come back,
    // and its object character is gone from the text.
    image.setName(u"missing"_s);
    cursor.insertImage(image);
    cursor.insertText(u" nach"_s);

    const QByteArray rtf = vm::writeRtf(doc);
    QVERIFY(isAscii(rtf));
    QTextDocument read;
    setUp(read);
    vm::readRtf(rtf, read);

    const QList<Picture> got = pictures(read);
    QCOMPARE(got.size(), 4);
    QCOMPARE(got[0].bytes, png);
    QCOMPARE(got[0].size, QSizeF(40.2, 20));
    QCOMPARE(got[1].bytes, png);
    QCOMPARE(got[2].bytes, jpeg);
    QCOMPARE(got[2].size, QSizeF(8, 6)); // its own size in pixels
    // The pasted image comes back with equal pixels after being stored as PNG.
    QCOMPARE(QImage::fromData(got[3].bytes), pasted);
    QCOMPARE(got[3].size, QSizeF(6, 10)); // the height follows the width
    QCOMPARE(read.toRawText(), u"vor \uFFFC\uFFFC\u2029\uFFFC\uFFFC nach"_s);

    // What the reader made is written again with the same bytes.
    QTextDocument again;
    setUp(again);
    vm::readRtf(vm::writeRtf(read), again);
    // A document read once writes the same bytes on every later save, so repeated saves do not
    // drift.
    QCOMPARE(vm::writeRtf(again), vm::writeRtf(read));
}

// Pictures as Word and WordPad write them; only PNG and JPEG are shown.
void TestRichText::readsPictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("size"); // 0 x 0: no size of its own, shown as large as it is

    const QByteArray png = encodeImage("PNG");
    const QByteArray hex = png.toHex();
    // The metafile picture is skipped; the PNG's goal size of 600 x 300 twips becomes 40 x 20 at
    // 15 twips per unit.
    QTest::newRow("WordPad")
        << "{\\rtf1 a{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal600"
           "\\pichgoal300 0100090000}b{\\pict\\pngblip\\picwgoal600\\pichgoal300 " +
               hex + "}c}"
        << u"ab\uFFFCc"_s << QSizeF(40, 20);
    // \picscalex50 and \picscaley200 scale the goal size, turning 40 x 20 into 20 x 40; line
    // breaks and blanks in the hex data are ignored, and so are the property and id groups and the
    // metafile offered as the alternative.
    QTest::newRow("Word, scaled")
        << "{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\picscalex50"
           "\\picscaley200\\picw4\\pich2\\picwgoal600\\pichgoal300\\pngblip"
           "{\\*\\blipuid 0123}\r\n" +
               hex.left(20) + "\r\n  " + hex.mid(20) + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}b}"
        << u"a\uFFFCb"_s << QSizeF(20, 40);
    // Binary data after \bin gives the picture, with no goal size, so its size is 0 x 0.
    QTest::newRow("binary data") << "{\\rtf1 {\\pict\\pngblip\\bin" +
                                        QByteArray::number(png.size()) + ' ' + png + "}x}"
                                 << u"\uFFFCx"_s << QSizeF(0, 0);
    // The bytes are kept as they are even when they are JPEG under a PNG tag.
    QTest::newRow("JPEG bytes named PNG")
        << "{\\rtf1 {\\pict\\pngblip " + encodeImage("JPEG").toHex() + "}}" << u"\uFFFC"_s
        << QSizeF(0, 0);
    // Pictures inside skipped destinations such as the header are not read.
    QTest::newRow("in the header")
        << "{\\rtf1 {\\header {\\pict\\pngblip " + hex + "}}x}" << u"x"_s << QSizeF();
    // Data too short to decode gives no picture and no object character.
    QTest::newRow("cut off") << "{\\rtf1 a{\\pict\\pngblip " + hex.left(60) + "}b}" << u"ab"_s
                             << QSizeF();
}

void TestRichText::readsPictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QSizeF, size);

    QTextDocument doc;
    vm::readRtf(rtf, doc);
    QCOMPARE(doc.toRawText(), text);
    const QList<Picture> got = pictures(doc);
    // Each object character in the expected text stands for exactly one picture.
    QCOMPARE(got.size(), text.count(QChar(0xFFFC)));
    if (!got.isEmpty()) {
        QVERIFY(!QImage::fromData(got[0].bytes).isNull());
        QCOMPARE(got[0].size, size);
    }
}

// After reducing, the document is what storing and loading gives back, and
// storing it again changes nothing.
void TestRichText::reduceToKeptFormatting()
{
    QTextDocument doc;
    setUp(doc);
    doc.setHtml(uR"(<h1 style="letter-spacing:4px;margin-left:40px">Titel</h1>)"
                uR"(<table border="1"><tr><td>Zelle <b>1</b></td><td>Zelle 2</td></tr></table>)"
                uR"(<p style="text-indent:30px"><span style="font-variant:small-caps;)"
                uR"(text-decoration:overline">klein</span> <s>weg</s> <sup>hoch</sup>)"
                uR"( <a href="https://example.org/">Link</a><img src="fehlt.png"></p>)"
                uR"(<ul><li>Punkt</li></ul><pre>Code</pre>)"_s);
    // The table must exist as a child frame before reducing, or the check that no frames remain
    // would prove nothing.
    QVERIFY(!doc.rootFrame()->childFrames().isEmpty()); // the table

    vm::reduceToKeptFormatting(doc);

    QVERIFY(doc.rootFrame()->childFrames().isEmpty());
    // The paragraph QTextDocument keeps after a table stays.
    QCOMPARE(doc.toPlainText(), u"Titel\nZelle 1\nZelle 2\n\nklein weg hoch Link\nPunkt\nCode"_s);
    // The heading keeps bold and its size but loses its letter spacing and margin.
    QCOMPARE(formatOf(doc, u"Titel"_s), u"b 24pt"_s);
    // Small caps and overline are not kept, so klein has no format left.
    QCOMPARE(formatOf(doc, u"klein"_s), QString());
    QCOMPARE(formatOf(doc, u"weg"_s), u"s"_s);
    QCOMPARE(formatOf(doc, u"hoch"_s), u"sup"_s);
    QCOMPARE(listItems(doc).at(5), u"Punkt: disc 1 #0"_s);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Indents and margins are cleared from every block, the list item included.
        QCOMPARE(block.blockFormat().indent(), 0);
        QCOMPARE(block.blockFormat().leftMargin(), 0.0);
        QCOMPARE(block.blockFormat().textIndent(), 0.0);
    }

    const QByteArray stored = vm::writeRtf(doc);
    QTextDocument loaded;
    setUp(loaded);
    vm::readRtf(stored, loaded);
    QCOMPARE(fragments(loaded), fragments(doc));
    QCOMPARE(listItems(loaded), listItems(doc));
    // Writing the reduced document, reading it back and writing again gives the same bytes.
    QCOMPARE(vm::writeRtf(loaded), stored);
}

// Damaged files never crash or hang the reader, and it keeps the text it
// got before the damage.
void TestRichText::malformedInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("closing braces missing") << R"({\rtf1{\b fett{\i)"_ba << u"fett"_s;
    QTest::newRow("stray closing braces first") << R"(}}{\rtf1 Text})"_ba << u"Text"_s;
    // The brace that closes the document ends reading, so the text b after the stray braces is
    // lost.
    QTest::newRow("too many closing braces") << R"({\rtf1 {a}}}} b})"_ba << u"a"_s;
    QTest::newRow("truncated after a backslash") << R"({\rtf1 Text\)"_ba << u"Text"_s;
    QTest::newRow("truncated in \\'") << R"({\rtf1 Text\'e)"_ba << u"Text"_s;
    QTest::newRow("truncated in \\u") << R"({\rtf1 Text\u-)"_ba << u"Text"_s;
    // \' with no hex digits is dropped and the letters after it are text.
    QTest::newRow("\\' followed by non-hex") << R"({\rtf1 Ma\'zzstab\'})"_ba << u"Mazzstab"_s;
    QTest::newRow("huge parameters")
        << R"({\rtf1\fs99999999999999999999\cf-99999999999\f4294967296\uc99999999999 )"
           R"(gro\u99999999999999?\u-99999999999?})"_ba
        << u"gro??"_s;
    // A \bin length beyond the data ends reading at the end of the input.
    QTest::newRow("\\bin longer than the data")
        << R"({\rtf1 vor\bin99999999999 danach})"_ba << u"vor"_s;
    // A negative \bin length takes no bytes, so the text after it stays text.
    QTest::newRow("negative \\bin") << R"({\rtf1 vor\bin-5 danach})"_ba << u"vordanach"_s;
    // A 200000-letter control word is consumed whole and none of it becomes text.
    QTest::newRow("endless control word")
        << "{\\rtf1 Text\\" + QByteArray(200000, 'a') + " mehr}" << u"Textmehr"_s;

    QTest::newRow("picture data cut off and odd")
        << R"({\rtf1 a{\pict\pngblip 89504e4)"_ba << u"a"_s;
    QTest::newRow("picture \\bin longer than the data")
        << R"({\rtf1 a{\pict\pngblip\bin99999999999 x)"_ba << u"a"_s;
    QTest::newRow("picture sizes out of range")
        << R"({\rtf1 a{\pict\picwgoal-5\pichgoal99999999999\picscalex0 00}b})"_ba << u"ab"_s;
    // Levels with bad numbers, more levels than any list uses, a huge level text and list indexes
    // out of range must leave the paragraphs and their text intact.
    QTest::newRow("list table damaged")
        << R"({\rtf1{\*\listtable{\listlevel\levelnfc9}{\list{\listlevel}{\listlevel}{\listlevel})"
           R"({\listlevel}{\listlevel}{\listlevel}{\listlevel}{\listlevel}{\listlevel}{\listlevel)"
           R"(\levelnfc-4{\leveltext\'01)"_ba +
               QByteArray(100000, 'x') +
               R"(;}}\listid1}}{\*\listoverridetable{\ls2}{\listoverride\listid1\ls1}})"
               R"(\ls1\ilvl99 a\par\ls-5\ilvl-3 b\par\ls99999999999 c\par{\*\pn\pnlvl-9)"
               R"({\pntxtb x}}d})"_ba
        << u"a\u2029b\u2029c\u2029d"_s;
    // A field without result, one nested in an instruction and one cut off at the end add only
    // their result text, z, and the text w between.
    QTest::newRow("fields without result, nested and unclosed")
        << R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}}{\field{\*\fldinst{\field{\*\fldinst )"
           R"(HYPERLINK}{\fldrslt y}}}{\fldrslt z}}w{\field{\*\fldinst HYPERLINK ")"_ba
        << u"zw"_s;
    QTest::newRow("lead byte at the end")
        << R"({\rtf1{\fonttbl{\f0\fcharset134 X;}}\f0 a\'cb)"_ba << u"a"_s;

    // Deep nesting must not exhaust the stack, and the bold inside ends with its groups.
    for (const int depth : {10000, 200000}) {
        const QByteArray rtf =
            "{\\rtf1 " + QByteArray(depth, '{') + "\\b tief" + QByteArray(depth, '}') + " flach}";
        QTest::addRow("%d nested groups", depth) << rtf << u"tief flach"_s;
    }

    // Bytes of every value, in a fixed pseudo-random order.
    QByteArray garbage = "{\\rtf1 Anfang ";
    quint32 seed = 12345;
    // A fixed seed makes the same 100000 bytes on every run; char(seed >> 23) keeps bits 23 to 30.
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage += char(seed >> 23);
    }
    QTest::newRow("random bytes") << garbage << u"Anfang"_s;
}

void TestRichText::malformedInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const QString read = readText(rtf);
    // Only the start is compared, since whatever the reader makes of the damage may follow it.
    QVERIFY2(read.startsWith(text), qPrintable(read.left(200)));
}

// Files as WordPad and Word write them, and a description in plain text.
void TestRichText::loadsFixture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");

    QTest::newRow("WordPad") << fixture("richtext-wordpad.rtf")
                             << u"Die Lok hat Fahrgeräusch und rotes Licht.\u2029"
                                u"Baureihe 218\u2029"
                                u"Preis: 129 €, Maßstab 1:87, Hersteller Łódź Spur H0\u2029"
                                u"Decoder\tDCC\u2028Adresse 3"_s;
    QTest::newRow("Word") << fixture("richtext-word.rtf")
                          << u"Gleisplan überarbeitet\u2029Siehe Webseite.\u2029Bild\u2029"
                             u"水车 ΩΩ"_s;
    QTest::newRow("WordPad, Czech") << fixture("richtext-czech-wordpad.rtf")
                                    << u"Příliš žluťoučký kůň úpěl ďábelské ódy.\u2029"
                                       u"Cena: 129 Kč"_s;
    QTest::newRow("WordPad, Cyrillic in a German document")
        << fixture("richtext-cyrillic-wordpad.rtf") << u"Größe: Паровоз серии Э (Ä)"_s;
    QTest::newRow("Word, Greek") << fixture("richtext-greek-word.rtf")
                                 << u"Ατμάμαξα σειράς Λ Nr. 5"_s;
    // A file that does not start like RTF is read as Windows-1252 text, one paragraph per line,
    // blank lines kept.
    QTest::newRow("plain Windows-1252 text")
        << fixture("richtext-plain.txt")
        << u"Die Lok hat Fahrgeräusch.\u2029Preis 129 €\u2029\u2029Maßstab 1:87"_s;
}

void TestRichText::loadsFixture()
{
    QFETCH(QString, file);
    QFETCH(QString, text);

    QTextDocument doc;
    const vm::Status status = vm::loadDescription(file, doc);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(doc.toRawText(), text);
}

// Plain texts other editors wrote: read whole, or reported when cut short.
void TestRichText::plainTextDescriptions_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");
    // Builds UTF-16 little-endian bytes by hand: the byte order mark, then each code unit low byte
    // first.
    QByteArray utf16le("\xFF\xFE", 2);
    for (const QChar c : u"Lok BR 01\r\nÖltender"_s) {
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    // The CR LF pair gives one paragraph break, not two.
    QTest::newRow("UTF-16 with byte order mark") << utf16le << u"Lok BR 01\u2029Öltender"_s << true;
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBFMa\xC3\x9Fstab 1:87") << u"Maßstab 1:87"_s << true;
    // The text before the NUL is kept, but the status reports the file as damaged.
    QTest::newRow("NUL inside") << QByteArray("Anfang\0Ende", 11) << u"Anfang"_s << false;
}

void TestRichText::plainTextDescriptions()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    QFETCH(bool, complete);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"DESC-1.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QTextDocument doc;
    const vm::Status status = vm::loadDescription(path, doc);
    QCOMPARE(status.ok(), complete);
    if (!complete) {
        QVERIFY(status.message().contains(u"beschädigt"_s));
    }
    QCOMPARE(doc.toRawText(), text);
}

void TestRichText::fixtureFormats_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("format");

    // Sizes, fonts, colours and alignment from the fixture files appear in describe()'s notation,
    // with the 12pt default left out.
    const QString wordPad = fixture("richtext-wordpad.rtf");
    QTest::newRow("WordPad plain") << wordPad << u"Die Lok"_s << uR"(11pt "Calibri")"_s;
    QTest::newRow("WordPad bold") << wordPad << u"Fahrgeräusch"_s << uR"(b 11pt "Calibri")"_s;
    QTest::newRow("WordPad colour") << wordPad << u"rotes"_s << uR"(11pt #ff0000 "Calibri")"_s;
    QTest::newRow("WordPad centred") << wordPad << u"Baureihe"_s << uR"(i 11pt "Calibri" qc)"_s;
    QTest::newRow("WordPad underline") << wordPad << u"Spur"_s << uR"(u 11pt "Calibri")"_s;
    QTest::newRow("WordPad font") << wordPad << u"Decoder"_s << uR"(10pt "Courier New")"_s;

    const QString word = fixture("richtext-word.rtf");
    QTest::newRow("Word bold") << word << u"Gleisplan"_s << uR"(b "Times New Roman")"_s;
    QTest::newRow("Word link") << word << u"Webseite"_s << uR"(u #008000 "Times New Roman")"_s;
    QTest::newRow("Word CJK font") << word << u"水车"_s << uR"("SimSun")"_s;
}

void TestRichText::fixtureFormats()
{
    QFETCH(QString, file);
    QFETCH(QString, probe);
    QFETCH(QString, format);

    QTextDocument doc;
    setUp(doc);
    QVERIFY(vm::loadDescription(file, doc).ok());
    QCOMPARE(formatOf(doc, probe), format);
}

// Decides between RTF and plain text when a description is loaded.
void TestRichText::looksLikeRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("rtf");

    QTest::newRow("rtf") << R"({\rtf1\ansi})"_ba << true;
    // White space and a UTF-8 byte order mark may come before {\rtf.
    QTest::newRow("leading white space") << " \r\n\t{\\rtf1}"_ba << true;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF{\\rtf1}"_ba << true;
    // {\rtf must open the data; later in the text it does not count.
    QTest::newRow("plain text") << "Die Lok {\\rtf1}"_ba << false;
    // The backslash is required, so a brace and the letters alone are not RTF.
    QTest::newRow("brace only") << "{rtf1}"_ba << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestRichText::looksLikeRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, rtf);
    QCOMPARE(vm::looksLikeRtf(data), rtf);
}

void TestRichText::saveAndLoad()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"DESC-20240101-101010.txt"_s);

    QTextDocument doc;
    setUp(doc);
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(u"Maßstab "_s);
    cursor.insertText(u"H0"_s, bold);

    const vm::Status saved = vm::saveDescription(path, doc);
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds exactly what writeRtf gives, with nothing added around it.
    QCOMPARE(file.readAll(), vm::writeRtf(doc));

    QTextDocument loaded;
    setUp(loaded);
    QVERIFY(vm::loadDescription(path, loaded).ok());
    QCOMPARE(fragments(loaded), fragments(doc));

    // Saving into a missing folder fails instead of creating the folder.
    QVERIFY(!vm::saveDescription(dir.filePath(u"fehlt/DESC-1.txt"_s), doc).ok());
}

void TestRichText::loadFailureKeepsDocument()
{
    QTextDocument doc;
    doc.setPlainText(u"bisher"_s);
    const vm::Status status = vm::loadDescription(fixture("fehlt.txt"), doc);
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(u"fehlt.txt"_s), qPrintable(status.message()));
    // A failed load leaves the document's earlier text in place.
    QCOMPARE(doc.toPlainText(), u"bisher"_s);
}

QTEST_MAIN(TestRichText)
#include "tst_richtext.moc"
