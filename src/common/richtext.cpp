#include "common/richtext.h"

#include "common/atomicfile.h"
#include "common/textlines.h"
#include "common/win1252.h"

#include <QBrush>
#include <QBuffer>
#include <QByteArrayView>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringDecoder>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextListFormat>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vm {

namespace {

// RTF sizes are half-points; 24 (12 pt) is the format's default, 3276
// (1638 pt) the largest size the common editors accept.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276;

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kNoBreakSpace = 0x00A0;
constexpr char16_t kSoftHyphen = 0x00AD;
constexpr char16_t kNoBreakHyphen = 0x2011;
constexpr char16_t kObjectReplacement = 0xFFFC;

// Images are laid out at 96 pixels per inch; RTF measures in twips (1/1440
// inch).
constexpr double kTwipsPerPixel = 15.0;

// List levels: RTF has nine; each is indented by half an inch.
constexpr int kListLevels = 9;
constexpr int kListIndentTwips = 720;
constexpr int kListHangingTwips = -360;

// ---------------------------------------------------------------- shared

enum class ImageType { None, Png, Jpeg };

// The kind of picture the bytes hold, judged by their signature; a PNG must
// at least hold its header chunk.
ImageType imageTypeOf(QByteArrayView bytes)
{
    if (bytes.size() >= 33 && bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)) &&
        bytes.sliced(12, 4) == QByteArrayView("IHDR")) {
        return ImageType::Png;
    }
    if (bytes.size() >= 4 && bytes.startsWith(QByteArrayView("\xFF\xD8\xFF", 3))) {
        return ImageType::Jpeg;
    }
    return ImageType::None;
}

// RTF number formats (\levelnfc) of the list styles a QTextDocument has.
constexpr int kNfcDecimal = 0;
constexpr int kNfcUpperRoman = 1;
constexpr int kNfcLowerRoman = 2;
constexpr int kNfcUpperLetter = 3;
constexpr int kNfcLowerLetter = 4;
constexpr int kNfcBullet = 23;
constexpr int kNfcNone = 255;

bool isBulletStyle(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

int nfcOf(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return kNfcDecimal;
    case QTextListFormat::ListUpperRoman:
        return kNfcUpperRoman;
    case QTextListFormat::ListLowerRoman:
        return kNfcLowerRoman;
    case QTextListFormat::ListUpperAlpha:
        return kNfcUpperLetter;
    case QTextListFormat::ListLowerAlpha:
        return kNfcLowerLetter;
    default:
        return kNfcBullet;
    }
}

QTextListFormat::Style numberStyleOfNfc(int nfc)
{
    switch (nfc) {
    case kNfcUpperRoman:
        return QTextListFormat::ListUpperRoman;
    case kNfcLowerRoman:
        return QTextListFormat::ListLowerRoman;
    case kNfcUpperLetter:
        return QTextListFormat::ListUpperAlpha;
    case kNfcLowerLetter:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDecimal;
    }
}

// The character that marks an item of a bullet list.
char16_t bulletOf(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return 0x25E6; // white bullet
    case QTextListFormat::ListSquare:
        return 0x25AA; // black small square
    default:
        return 0x2022; // bullet
    }
}

// The bullet style a marker text stands for. Word marks the second level
// with an "o" in Courier New and the third with a square of Wingdings
// (0xA7, or U+F0A7 in its private-use form).
QTextListFormat::Style bulletStyleOf(QStringView marker)
{
    for (const QChar ch : marker) {
        const char16_t c = ch.unicode();
        if (c <= 0x20) {
            continue; // the length byte of a level text, blanks
        }
        switch (c) {
        case u'o':
        case 0x25E6:
        case 0x25CB:
        case 0xF06F:
            return QTextListFormat::ListCircle;
        case 0x00A7:
        case 0x25AA:
        case 0x25A0:
        case 0xF0A7:
        case 0xF06E:
            return QTextListFormat::ListSquare;
        default:
            return QTextListFormat::ListDisc;
        }
    }
    return QTextListFormat::ListDisc;
}

// ---------------------------------------------------------------- writer

// Appends text to out the way RTF wants it: 7-bit ASCII, with special
// characters as control symbols. needDelimiter is true while the last thing
// written was a control word, which a letter, digit or space would extend.
void appendEscaped(QByteArray& out, QStringView text, bool& needDelimiter)
{
    const auto controlWord = [&](const char* word) {
        out += '\\';
        out += word;
        needDelimiter = true;
    };
    const auto controlSymbol = [&](const char* symbol) {
        out += symbol;
        needDelimiter = false;
    };

    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\':
            controlSymbol("\\\\");
            continue;
        case u'{':
            controlSymbol("\\{");
            continue;
        case u'}':
            controlSymbol("\\}");
            continue;
        case u'\t':
            controlWord("tab");
            continue;
        case kLineSeparator:
        case kParagraphSeparator:
            controlWord("line");
            continue;
        case kNoBreakSpace:
            controlSymbol("\\~");
            continue;
        case kSoftHyphen:
            controlSymbol("\\-");
            continue;
        case kNoBreakHyphen:
            controlSymbol("\\_");
            continue;
        case kObjectReplacement: // the place of an image, which RTF here does not carry
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7F) {
            continue;
        }
        if (c < 0x80) {
            if (needDelimiter) {
                out += ' ';
                needDelimiter = false;
            }
            out += char(c);
            continue;
        }
        const QByteArray encoded = encodeWindows1252(QStringView(&ch, 1));
        if (encoded.size() == 1 && encoded != "?") {
            out += "\\'";
            out += QByteArray::number(uchar(encoded[0]), 16).rightJustified(2, '0');
            needDelimiter = false;
        } else {
            // \u takes a signed 16-bit number; "?" is the fallback for readers
            // that do not know \u (one character, as \uc1 announces).
            out += "\\u";
            out += QByteArray::number(qint16(c));
            out += '?';
            needDelimiter = false;
        }
    }
}

struct RunFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0; // 0 on the line, 1 superscript, 2 subscript
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    int color = 0;
    int highlight = 0;

    bool operator==(const RunFormat&) const = default;
};

void appendHex(QByteArray& out, QByteArrayView bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    out.reserve(out.size() + bytes.size() * 2 + bytes.size() / 32 + 4);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        if (i % 64 == 63) {
            out += "\r\n";
        }
    }
}

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return QByteArray();
    }
    return bytes;
}

// A font name as the font table keeps it: without control characters, the
// object replacement character (which the writer never writes) and
// surrounding blanks.
QString fontName(const QString& name)
{
    QString result;
    result.reserve(name.size());
    for (const QChar ch : name) {
        if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F && ch.unicode() != kObjectReplacement) {
            result += ch;
        }
    }
    return result.trimmed();
}

class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& doc)
        : m_doc(doc)
    {
        const QFont font = doc.defaultFont();
        const QString family = fontName(QString(font.family()).remove(u';'));
        m_fonts.append(family.isEmpty() ? QStringLiteral("Arial") : family);
        m_defaultPointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
    }

    QByteArray write()
    {
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            writeBlock(block);
        }

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            bool needDelimiter = false;
            appendEscaped(out, m_fonts[i], needDelimiter);
            out += ";}";
        }
        out += "}\r\n{\\colortbl ;";
        for (const QRgb rgb : std::as_const(m_colors)) {
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                   QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                   ';';
        }
        out += "}\r\n";
        writeListTables(out);
        out += "\\uc1\r\n";
        out += m_body;
        out += "}\r\n";
        return out;
    }

private:
    // Every list of the document gets a list of its own in the list table,
    // so separate lists stay separate; the level is the list's nesting.
    void writeListTables(QByteArray& out) const
    {
        if (m_lists.isEmpty()) {
            return;
        }
        out += "{\\*\\listtable";
        for (qsizetype i = 0; i < m_lists.size(); ++i) {
            const QByteArray id = QByteArray::number(i + 1);
            const QTextListFormat::Style style = m_lists[i]->format().style();
            const QByteArray nfc = QByteArray::number(nfcOf(style));
            out += "\r\n{\\list\\listtemplateid" + id;
            for (int level = 0; level < kListLevels; ++level) {
                out += "{\\listlevel\\levelnfc" + nfc + "\\levelnfcn" + nfc +
                       "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1";
                if (isBulletStyle(style)) {
                    out += "{\\leveltext\\'01\\u" + QByteArray::number(bulletOf(style)) +
                           " ?;}{\\levelnumbers;}";
                } else {
                    out += "{\\leveltext\\'02\\'0" + QByteArray::number(level) +
                           ".;}{\\levelnumbers\\'01;}";
                }
                out += "\\fi" + QByteArray::number(kListHangingTwips) + "\\li" +
                       QByteArray::number(kListIndentTwips * (level + 1)) + '}';
            }
            out += "{\\listname ;}\\listid" + id + '}';
        }
        out += "}\r\n{\\*\\listoverridetable";
        for (qsizetype i = 0; i < m_lists.size(); ++i) {
            const QByteArray id = QByteArray::number(i + 1);
            out += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + '}';
        }
        out += "}\r\n";
    }

    void writeBlock(const QTextBlock& block)
    {
        word("pard");
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter) {
            word("qc");
        } else if (align & Qt::AlignJustify) {
            word("qj");
        } else if (align & Qt::AlignRight) {
            word("qr");
        }
        if (QTextList* list = block.textList()) {
            writeListItem(block, list);
        }

        QString openLink;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) {
                continue;
            }
            const QTextCharFormat fmt = fragment.charFormat();
            // Control characters cannot stand in a field instruction: a link
            // whose address holds nothing else is written as plain text.
            QString link = fmt.isAnchor() ? fmt.anchorHref() : QString();
            link.removeIf([](QChar c) { return c.unicode() < 0x20; });
            if (link != openLink) {
                if (!openLink.isEmpty()) {
                    endLink();
                }
                if (!link.isEmpty()) {
                    beginLink(link);
                }
                openLink = link;
            }
            if (fmt.isImageFormat()) {
                const QTextImageFormat image = fmt.toImageFormat();
                for (qsizetype i = 0; i < fragment.length(); ++i) {
                    writeImage(image);
                }
                continue;
            }
            changeTo(runFormat(fmt));
            appendEscaped(m_body, fragment.text(), m_needDelimiter);
        }
        if (!openLink.isEmpty()) {
            endLink();
        }
        word("par");
        m_body += "\r\n";
        m_needDelimiter = false;
    }

    // The paragraph's list and level, and its marker as text for readers
    // that do not know lists.
    void writeListItem(const QTextBlock& block, QTextList* list)
    {
        qsizetype index = m_lists.indexOf(list);
        if (index < 0) {
            index = m_lists.size();
            m_lists.append(list);
        }
        const QTextListFormat format = list->format();
        const int level = std::clamp(format.indent() - 1, 0, kListLevels - 1);
        word("ls", int(index) + 1);
        word("ilvl", level);
        word("fi", kListHangingTwips);
        word("li", kListIndentTwips * (level + 1));
        m_body += "{\\listtext ";
        m_needDelimiter = false;
        if (isBulletStyle(format.style())) {
            const char16_t bullet = bulletOf(format.style());
            appendEscaped(m_body, QStringView(&bullet, 1), m_needDelimiter);
        } else {
            appendEscaped(m_body, list->itemText(block), m_needDelimiter);
        }
        word("tab");
        m_body += '}';
        m_needDelimiter = false;
    }

    void beginLink(const QString& target)
    {
        m_formatBeforeLink = m_current;
        m_body += "{\\field{\\*\\fldinst{HYPERLINK \"";
        bool needDelimiter = false;
        // The quotes delimit the target in the field instruction; a quote in
        // an address is the same as %22.
        appendEscaped(m_body, QString(target).replace(u'"', QStringLiteral("%22")), needDelimiter);
        m_body += "\"}}{\\fldrslt{";
        m_needDelimiter = false;
    }

    void endLink()
    {
        m_body += "}}}";
        m_current = m_formatBeforeLink; // the group's end restores the format
        m_needDelimiter = false;
    }

    void writeImage(const QTextImageFormat& format)
    {
        const QByteArray bytes = imageBytes(format.name());
        const ImageType type = imageTypeOf(bytes);
        if (type == ImageType::None) {
            return; // nothing to store; the place stays empty as before
        }
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QSize pixels = reader.size();

        double width = format.width();
        double height = format.height();
        if (pixels.width() > 0 && pixels.height() > 0) {
            if (width <= 0 && height <= 0) {
                width = pixels.width();
                height = pixels.height();
            } else if (width <= 0) {
                width = height * pixels.width() / pixels.height();
            } else if (height <= 0) {
                height = width * pixels.height() / pixels.width();
            }
        }

        m_body += type == ImageType::Png ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
        if (pixels.width() > 0 && pixels.height() > 0) {
            m_body += "\\picw" + QByteArray::number(pixels.width()) + "\\pich" +
                      QByteArray::number(pixels.height());
        }
        if (width > 0 && height > 0) {
            m_body += "\\picwgoal" + QByteArray::number(qRound(width * kTwipsPerPixel)) +
                      "\\pichgoal" + QByteArray::number(qRound(height * kTwipsPerPixel));
        }
        m_body += "\r\n";
        appendHex(m_body, bytes);
        m_body += '}';
        m_needDelimiter = false;
    }

    // The picture's file bytes: PNG and JPEG as they are, any other image
    // (a pasted one, say) as PNG.
    QByteArray imageBytes(const QString& name) const
    {
        if (name.isEmpty()) {
            return QByteArray();
        }
        const QVariant resource = m_doc.resource(QTextDocument::ImageResource, QUrl(name));
        switch (resource.userType()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = resource.toByteArray();
            if (imageTypeOf(bytes) != ImageType::None) {
                return bytes;
            }
            return encodePng(QImage::fromData(bytes));
        }
        case QMetaType::QImage:
            return encodePng(qvariant_cast<QImage>(resource));
        case QMetaType::QPixmap:
            return encodePng(qvariant_cast<QPixmap>(resource).toImage());
        default:
            return QByteArray();
        }
    }

    void word(const char* name)
    {
        m_body += '\\';
        m_body += name;
        m_needDelimiter = true;
    }

    void word(const char* name, int param)
    {
        word(name);
        m_body += QByteArray::number(param);
    }

    void changeTo(const RunFormat& f)
    {
        if (f.font != m_current.font) {
            word("f", f.font);
        }
        if (f.halfPoints != m_current.halfPoints) {
            word("fs", f.halfPoints);
        }
        if (f.bold != m_current.bold) {
            word(f.bold ? "b" : "b0");
        }
        if (f.italic != m_current.italic) {
            word(f.italic ? "i" : "i0");
        }
        if (f.underline != m_current.underline) {
            word(f.underline ? "ul" : "ulnone");
        }
        if (f.strike != m_current.strike) {
            word(f.strike ? "strike" : "strike0");
        }
        if (f.vertical != m_current.vertical) {
            word(f.vertical == 1 ? "super" : f.vertical == 2 ? "sub" : "nosupersub");
        }
        if (f.color != m_current.color) {
            word("cf", f.color);
        }
        if (f.highlight != m_current.highlight) {
            word("highlight", f.highlight);
        }
        m_current = f;
    }

    RunFormat runFormat(const QTextCharFormat& fmt)
    {
        RunFormat f;
        f.bold = fmt.fontWeight() > QFont::Medium;
        f.italic = fmt.fontItalic();
        f.underline = fmt.fontUnderline() || fmt.underlineStyle() != QTextCharFormat::NoUnderline;
        f.strike = fmt.fontStrikeOut();
        switch (fmt.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript:
            f.vertical = 1;
            break;
        case QTextCharFormat::AlignSubScript:
            f.vertical = 2;
            break;
        default:
            break;
        }
        f.font = fontIndex(familyOf(fmt));
        f.halfPoints = std::clamp(qRound(pointSizeOf(fmt) * 2), 1, kMaxHalfPoints);
        f.color = colorIndex(fmt.foreground());
        f.highlight = colorIndex(fmt.background());
        return f;
    }

    // The size the run is shown in; pasted HTML gives sizes relative to the
    // document's font (headings, <big>) or in pixels, which QTextCharFormat
    // resolves against the document's default font.
    qreal pointSizeOf(const QTextCharFormat& fmt) const
    {
        if (fmt.hasProperty(QTextFormat::FontPointSize)) {
            return fmt.fontPointSize();
        }
        if (fmt.hasProperty(QTextFormat::FontSizeAdjustment) ||
            fmt.hasProperty(QTextFormat::FontPixelSize)) {
            const QFont font = fmt.font();
            if (font.pointSizeF() > 0) {
                return font.pointSizeF();
            }
            if (font.pixelSize() > 0) {
                return font.pixelSize() * 72.0 / 96.0;
            }
        }
        return m_defaultPointSize;
    }

    QString familyOf(const QTextCharFormat& fmt) const
    {
        if (fmt.hasProperty(QTextFormat::FontFamilies)) {
            const QStringList families = fmt.fontFamilies().toStringList();
            if (!families.isEmpty() && !families.first().isEmpty()) {
                return families.first();
            }
        }
        const QString family = fmt.stringProperty(QTextFormat::FontFamily);
        if (!family.isEmpty()) {
            return family;
        }
        return m_fonts.first();
    }

    int fontIndex(const QString& family)
    {
        // A semicolon would end the name in the font table.
        const QString name = fontName(QString(family).remove(u';'));
        if (name.isEmpty()) {
            return 0;
        }
        qsizetype index = m_fonts.indexOf(name);
        if (index < 0) {
            index = m_fonts.size();
            m_fonts.append(name);
        }
        return int(index);
    }

    // Index into the colour table; 0 is the automatic colour (or, for the
    // highlight, none).
    int colorIndex(const QBrush& brush)
    {
        if (brush.style() == Qt::NoBrush) {
            return 0;
        }
        const QRgb rgb = brush.color().rgb();
        qsizetype index = m_colors.indexOf(rgb);
        if (index < 0) {
            index = m_colors.size();
            m_colors.append(rgb);
        }
        return int(index) + 1;
    }

    const QTextDocument& m_doc;
    qreal m_defaultPointSize = 12.0;
    QStringList m_fonts;
    QList<QRgb> m_colors;
    QList<QTextList*> m_lists;
    QByteArray m_body;
    RunFormat m_current;
    RunFormat m_formatBeforeLink;
    bool m_needDelimiter = false;
};

// ---------------------------------------------------------------- reader

// Destinations whose content is not document text. The marker texts of list
// items (listtext, pntext) stand in for the list for readers without lists.
constexpr std::array kSkippedDestinations = {
    QByteArrayView("annotation"),   QByteArrayView("atnauthor"),
    QByteArrayView("atnid"),        QByteArrayView("author"),
    QByteArrayView("buptim"),       QByteArrayView("colorschememapping"),
    QByteArrayView("comment"),      QByteArrayView("creatim"),
    QByteArrayView("datastore"),    QByteArrayView("doccomm"),
    QByteArrayView("filetbl"),      QByteArrayView("footer"),
    QByteArrayView("footerf"),      QByteArrayView("footerl"),
    QByteArrayView("footerr"),      QByteArrayView("footnote"),
    QByteArrayView("ftncn"),        QByteArrayView("ftnsep"),
    QByteArrayView("ftnsepc"),      QByteArrayView("generator"),
    QByteArrayView("header"),       QByteArrayView("headerf"),
    QByteArrayView("headerl"),      QByteArrayView("headerr"),
    QByteArrayView("info"),         QByteArrayView("keywords"),
    QByteArrayView("latentstyles"), QByteArrayView("listtext"),
    QByteArrayView("nonshppict"),   QByteArrayView("object"),
    QByteArrayView("operator"),     QByteArrayView("pntext"),
    QByteArrayView("printim"),      QByteArrayView("private"),
    QByteArrayView("revtbl"),       QByteArrayView("revtim"),
    QByteArrayView("rsidtbl"),      QByteArrayView("rxe"),
    QByteArrayView("stylesheet"),   QByteArrayView("subject"),
    QByteArrayView("tc"),           QByteArrayView("template"),
    QByteArrayView("themedata"),    QByteArrayView("title"),
    QByteArrayView("txe"),          QByteArrayView("xe"),
    QByteArrayView("xmlnstbl"),
};

// Control words that stand for one character.
struct SpecialChar {
    QByteArrayView word;
    char16_t ch;
};
constexpr std::array kSpecialChars = {
    SpecialChar{"bullet", 0x2022},       SpecialChar{"emdash", 0x2014},
    SpecialChar{"emspace", 0x2003},      SpecialChar{"endash", 0x2013},
    SpecialChar{"enspace", 0x2002},      SpecialChar{"ldblquote", 0x201C},
    SpecialChar{"lquote", 0x2018},       SpecialChar{"qmspace", 0x2005},
    SpecialChar{"rdblquote", 0x201D},    SpecialChar{"rquote", 0x2019},
    SpecialChar{"line", kLineSeparator}, SpecialChar{"tab", u'\t'},
    SpecialChar{"cell", u'\t'},          SpecialChar{"nestcell", u'\t'},
};

// Underline styles; all of them are read as plain underline.
constexpr std::array kUnderlineWords = {
    QByteArrayView("ul"),   QByteArrayView("uld"), QByteArrayView("uldash"), QByteArrayView("uldb"),
    QByteArrayView("ulth"), QByteArrayView("ulw"), QByteArrayView("ulwave"),
};

// Destinations behind \* that this reader knows; other ones are skipped.
constexpr std::array kKnownIgnorableDestinations = {
    QByteArrayView("fldinst"), QByteArrayView("listtable"), QByteArrayView("listoverridetable"),
    QByteArrayView("pn"),      QByteArrayView("shppict"),
};

template <typename Range> bool contains(const Range& range, QByteArrayView word)
{
    return std::find(range.begin(), range.end(), word) != range.end();
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
const QString& windows1252Table()
{
    static const QString table = [] {
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b) {
            all[b] = char(b);
        }
        return decodeWindows1252(all);
    }();
    return table;
}

// The code page of an RTF character set (\fcharset); 0 for the document's
// own code page (\ansicpg). The symbol set is read as code page 1252, as
// before: its bytes stay the bytes the symbol font shows.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 2:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0; // 0 ANSI, 1 default and sets without a code page of their own
    }
}

QByteArray codecName(int codePage)
{
    switch (codePage) {
    case 437:
    case 850:
        return "IBM" + QByteArray::number(codePage);
    case 10000:
        return "macintosh";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

// Decodes the bytes of one code page. ASCII stays ASCII; a byte the code
// page does not define, or a code page the system cannot decode, is read
// as in Windows-1252, so no byte is lost. In the double-byte code pages of
// East Asia a lead byte and the byte after it form one character.
class CodePage {
public:
    explicit CodePage(int number)
    {
        const QString& fallback = windows1252Table();
        for (int b = 0; b < 256; ++b) {
            m_single[b] = fallback.at(b).unicode();
        }
        if (number == 1252) {
            return; // our own codec, which maps every byte both ways
        }
        auto decoder = std::make_unique<QStringDecoder>(codecName(number).constData(),
                                                        QStringConverter::Flag::Stateless);
        if (!decoder->isValid()) {
            return;
        }
        const auto leadRange = [this](int first, int last) {
            for (int b = first; b <= last; ++b) {
                m_lead[b] = true;
            }
        };
        switch (number) {
        case 932:
            leadRange(0x81, 0x9F);
            leadRange(0xE0, 0xFC);
            break;
        case 936:
        case 949:
        case 950:
            leadRange(0x81, 0xFE);
            break;
        default:
            break;
        }
        for (int b = 0x80; b < 256; ++b) {
            if (m_lead[b]) {
                continue;
            }
            const char byte = char(b);
            decoder->resetState();
            const QString decoded = decoder->decode(QByteArrayView(&byte, 1));
            if (decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter) {
                m_single[b] = decoded.at(0).unicode();
            }
        }
        m_decoder = std::move(decoder);
    }

    bool isLeadByte(uchar byte) const { return m_lead[byte]; }
    char16_t single(uchar byte) const { return m_single[byte]; }

    QString pair(uchar lead, uchar trail)
    {
        if (!m_decoder) {
            return QString();
        }
        const char bytes[2] = {char(lead), char(trail)};
        m_decoder->resetState();
        return m_decoder->decode(QByteArrayView(bytes, 2));
    }

private:
    std::array<char16_t, 256> m_single{};
    std::array<bool, 256> m_lead{};
    std::unique_ptr<QStringDecoder> m_decoder;
};

// A hyperlink field's target: HYPERLINK "address" with an optional
// \l "place" (a place in the target); empty for other fields.
QString hyperlinkTarget(QStringView instruction)
{
    QStringList tokens;
    QList<bool> quoted;
    qsizetype i = 0;
    const qsizetype size = instruction.size();
    while (i < size) {
        if (instruction[i].isSpace()) {
            ++i;
            continue;
        }
        if (instruction[i] == u'"') {
            const qsizetype end = instruction.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? size : end;
            tokens << instruction.sliced(i + 1, stop - i - 1).toString();
            quoted << true;
            i = stop + 1;
            continue;
        }
        qsizetype end = i;
        while (end < size && !instruction[end].isSpace() && instruction[end] != u'"') {
            ++end;
        }
        tokens << instruction.sliced(i, end - i).toString();
        quoted << false;
        i = end;
    }
    if (tokens.isEmpty() || quoted[0] ||
        tokens[0].compare(u"HYPERLINK", Qt::CaseInsensitive) != 0) {
        return QString();
    }
    QString target;
    QString place;
    for (qsizetype t = 1; t < tokens.size(); ++t) {
        if (!quoted[t] && tokens[t].startsWith(u'\\')) {
            const QString option = tokens[t].mid(1).toLower();
            if (option == u"l" && t + 1 < tokens.size()) {
                place = tokens[++t];
            } else if ((option == u"o" || option == u"t") && t + 1 < tokens.size()) {
                ++t; // screen tip and target frame
            }
            continue;
        }
        if (target.isEmpty()) {
            target = tokens[t];
        }
    }
    if (!place.isEmpty()) {
        target += u'#' + place;
    }
    // As the writer writes it: no control characters in an address.
    target.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return target;
}

// Names of the image resources the reader adds; unique in the process, so
// a picture never takes the place of another document's.
std::atomic<quint64> g_imageCounter{0};

class RtfReader {
public:
    RtfReader(const QByteArray& data, QTextDocument& doc)
        : m_data(data)
        , m_doc(doc)
    {}

    void read()
    {
        const bool undo = m_doc.isUndoRedoEnabled();
        m_doc.setUndoRedoEnabled(false);
        m_doc.clear();
        m_cursor = QTextCursor(&m_doc);
        m_cursor.beginEditBlock();
        m_stack.reserve(64);
        m_stack.push_back(State());

        parse();

        flushText();
        if (m_blockOpen) {
            applyBlockFormat();
        }
        m_cursor.endEditBlock();
        m_doc.setUndoRedoEnabled(undo);
    }

private:
    enum class Destination {
        Text,
        FontTable,
        ColorTable,
        FieldInstruction,
        Picture,
        ListTable,
        ListLevelText,
        ListOverrideTable,
        Numbering,     // {\pn ...}: the numbering of a paragraph, as WordPad writes it
        NumberingText, // {\pntxtb ...}: the text before the number, a bullet for one
        Skip,
    };

    struct CharState {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int vertical = 0; // 0 on the line, 1 superscript, 2 subscript
        int font = 0;
        int halfPoints = kDefaultHalfPoints;
        int color = -1;     // -1: the automatic colour
        int highlight = -1; // -1: none
        int link = -1;      // index into m_links; -1: no link

        bool operator==(const CharState&) const = default;
    };

    struct Numbering {
        bool on = false;
        bool bullet = false;
        QTextListFormat::Style style = QTextListFormat::ListDecimal;
        int level = 1;
    };

    struct ParagraphState {
        Qt::Alignment align = Qt::AlignLeft;
        int list = 0;  // \ls: the list in the list table; 0 for none
        int level = 0; // \ilvl
        Numbering numbering;
    };

    struct State {
        Destination dest = Destination::Text;
        CharState chars;
        ParagraphState para;
        int unicodeSkip = 1; // \ucN
        int field = -1;      // the field whose group this is in, index into m_fieldInstructions
        bool ownsDestination = false; // the group that began a picture or a numbering
    };

    struct ListLevel {
        int nfc = kNfcDecimal;
        QString text;
    };

    struct ListDefinition {
        int id = 0;
        std::vector<ListLevel> levels;
    };

    // Deeper groups share the state of the deepest kept one, so hostile
    // input cannot make the stack grow without bound.
    static constexpr size_t kMaxDepth = 4096;
    static constexpr qint64 kMaxParam = 2'147'483'647;
    // Texts the reader only inspects are kept short.
    static constexpr qsizetype kMaxMarkerLength = 32;
    static constexpr qsizetype kMaxInstructionLength = 65536;

    State& state() { return m_stack.back(); }

    void parse()
    {
        const qsizetype size = m_data.size();
        while (m_pos < size) {
            const char c = m_data[m_pos++];
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                if (!closeGroup()) {
                    return;
                }
                break;
            case '\\':
                controlSequence();
                break;
            case '\r':
            case '\n':
            case '\0':
                break;
            default:
                m_groupStart = false;
                textByte(uchar(c), false);
                break;
            }
        }
    }

    void openGroup()
    {
        m_skipFallback = 0;
        m_groupStart = true;
        skipIfIgnorable();
        m_lead = -1;
        if (m_stack.size() < kMaxDepth) {
            m_stack.push_back(state());
            state().ownsDestination = false;
        } else {
            ++m_excessDepth;
        }
    }

    // False when the group that holds the whole document has ended.
    bool closeGroup()
    {
        m_skipFallback = 0;
        m_groupStart = false;
        m_ignorable = false;
        m_lead = -1;
        if (m_excessDepth > 0) {
            --m_excessDepth;
            return true;
        }
        if (m_stack.size() == 1) {
            return true; // a stray closing brace
        }
        if (state().dest == Destination::FontTable) {
            storeFontName();
        }
        const State closed = std::move(m_stack.back());
        m_stack.pop_back();
        if (closed.ownsDestination && state().dest == Destination::Text) {
            if (closed.dest == Destination::Picture) {
                insertPicture();
            } else if (closed.dest == Destination::Numbering) {
                Numbering numbering = closed.para.numbering;
                if (numbering.bullet) {
                    numbering.style = bulletStyleOf(m_numberingText);
                }
                state().para.numbering = numbering;
            }
        }
        return m_stack.size() > 1;
    }

    void controlSequence()
    {
        const qsizetype size = m_data.size();
        if (m_pos >= size) {
            return; // the input ends after the backslash
        }
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        const char c = m_data[m_pos];
        if (!isLetter(c)) {
            ++m_pos;
            controlSymbol(c, groupStart);
            return;
        }

        const qsizetype start = m_pos;
        while (m_pos < size && isLetter(m_data[m_pos])) {
            ++m_pos;
        }
        const QByteArrayView word(m_data.constData() + start, m_pos - start);

        bool negative = false;
        if (m_pos + 1 < size && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        bool hasParam = false;
        qint64 value = 0;
        while (m_pos < size && isDigit(m_data[m_pos])) {
            hasParam = true;
            // Saturates at the largest 32-bit number: Word's list ids use
            // that range; longer numbers mean nothing.
            value = std::min<qint64>(value * 10 + (m_data[m_pos] - '0'), kMaxParam);
            ++m_pos;
        }
        const int param = int(negative ? -value : value);
        if (m_pos < size && m_data[m_pos] == ' ') {
            ++m_pos;
        }
        controlWord(word, hasParam, param);
    }

    void controlSymbol(char c, bool groupStart)
    {
        if (c == '\'') {
            const qsizetype size = m_data.size();
            const int high = m_pos < size ? hexValue(m_data[m_pos]) : -1;
            const int low = m_pos + 1 < size ? hexValue(m_data[m_pos + 1]) : -1;
            if (high < 0 || low < 0) {
                return; // not a byte; what follows is read as it is
            }
            m_pos += 2;
            textByte(uchar(high * 16 + low), true);
            return;
        }
        if (c == '\\' || c == '{' || c == '}') {
            textByte(uchar(c), true);
            return;
        }
        if (skipIfIgnorable()) {
            return;
        }
        if (consumeFallback()) {
            return;
        }
        switch (c) {
        case '~':
            appendChar(kNoBreakSpace);
            break;
        case '-':
            appendChar(kSoftHyphen);
            break;
        case '_':
            appendChar(kNoBreakHyphen);
            break;
        case '*':
            // An ignorable destination: readers that do not know it skip
            // the whole group. It is only one when it opens a group.
            m_ignorable = groupStart && m_excessDepth == 0 && m_stack.size() > 2;
            break;
        case '\r':
        case '\n':
            // A backslash before a line end is a paragraph mark.
            if (state().dest == Destination::Text) {
                endParagraph();
            }
            break;
        default:
            break;
        }
    }

    // \* followed by anything but a control word: the group is skipped as
    // one that is not known.
    bool skipIfIgnorable()
    {
        if (!std::exchange(m_ignorable, false)) {
            return false;
        }
        state().dest = Destination::Skip;
        return true;
    }

    // True while text is collected somewhere: in the document, a font name,
    // a field instruction or a list marker.
    static bool takesText(Destination dest)
    {
        switch (dest) {
        case Destination::Text:
        case Destination::FontTable:
        case Destination::FieldInstruction:
        case Destination::ListLevelText:
        case Destination::NumberingText:
            return true;
        default:
            return false;
        }
    }

    void controlWord(QByteArrayView word, bool hasParam, int param)
    {
        m_lead = -1;
        const bool ignorable = std::exchange(m_ignorable, false);
        if (word == "bin") {
            // Binary data of the given length follows; it is skipped as one
            // character, and its bytes must not be read as RTF. In a picture
            // they are the picture.
            const qsizetype length = hasParam ? std::max(param, 0) : 0;
            const qsizetype available = std::min(length, m_data.size() - m_pos);
            if (state().dest == Destination::Picture) {
                m_pictureData.append(m_data.constData() + m_pos, available);
            }
            m_pos += available;
            consumeFallback();
            return;
        }
        if (consumeFallback()) {
            return;
        }
        State& s = state();
        if (ignorable &&
            (s.dest != Destination::Text || !contains(kKnownIgnorableDestinations, word))) {
            s.dest = Destination::Skip;
            return;
        }
        if (word == "u") {
            if (takesText(s.dest)) {
                unicodeChar(param);
            }
            return;
        }
        switch (s.dest) {
        case Destination::Skip:
        case Destination::FieldInstruction:
        case Destination::ListLevelText:
        case Destination::NumberingText:
            return;
        case Destination::FontTable:
            fontTableWord(word, hasParam, param);
            return;
        case Destination::ColorTable:
            colorTableWord(word, param);
            return;
        case Destination::Picture:
            pictureWord(word, param);
            return;
        case Destination::ListTable:
            listTableWord(word, param);
            return;
        case Destination::ListOverrideTable:
            listOverrideWord(word, param);
            return;
        case Destination::Numbering:
            numberingWord(word, hasParam, param);
            return;
        case Destination::Text:
            break;
        }

        for (const SpecialChar& special : kSpecialChars) {
            if (word == special.word) {
                appendChar(special.ch);
                return;
            }
        }
        CharState& chars = s.chars;
        const bool on = !hasParam || param != 0;
        if (word == "par" || word == "row") {
            endParagraph();
        } else if (word == "pard") {
            s.para = ParagraphState();
        } else if (word == "ql") {
            s.para.align = Qt::AlignLeft;
        } else if (word == "qc") {
            s.para.align = Qt::AlignHCenter;
        } else if (word == "qr") {
            s.para.align = Qt::AlignRight;
        } else if (word == "qj") {
            s.para.align = Qt::AlignJustify;
        } else if (word == "ls") {
            s.para.list = std::max(param, 0);
        } else if (word == "ilvl") {
            s.para.level = std::clamp(param, 0, kListLevels - 1);
        } else if (word == "plain") {
            // A link is no character property: it lasts to the field's end.
            const int link = chars.link;
            chars = CharState();
            chars.font = m_defaultFont;
            chars.link = link;
        } else if (word == "b") {
            chars.bold = on;
        } else if (word == "i") {
            chars.italic = on;
        } else if (contains(kUnderlineWords, word)) {
            chars.underline = on;
        } else if (word == "ulnone") {
            chars.underline = false;
        } else if (word == "strike" || word == "striked") {
            chars.strike = on;
        } else if (word == "super") {
            chars.vertical = 1;
        } else if (word == "sub") {
            chars.vertical = 2;
        } else if (word == "nosupersub") {
            chars.vertical = 0;
        } else if (word == "up") {
            chars.vertical = on ? 1 : 0; // raised text, read as superscript
        } else if (word == "dn") {
            chars.vertical = on ? 2 : 0;
        } else if (word == "fs") {
            chars.halfPoints = param > 0 ? std::min(param, kMaxHalfPoints) : kDefaultHalfPoints;
        } else if (word == "cf") {
            chars.color = param;
        } else if (word == "highlight" || word == "cb" || word == "chcbpat") {
            chars.highlight = param > 0 ? param : -1;
        } else if (word == "f") {
            chars.font = param;
        } else if (word == "deff") {
            m_defaultFont = param;
            chars.font = param;
        } else if (word == "ansicpg") {
            m_documentCodePage = param > 0 ? param : 1252;
        } else if (word == "mac") {
            m_documentCodePage = 10000;
        } else if (word == "pc") {
            m_documentCodePage = 437;
        } else if (word == "pca") {
            m_documentCodePage = 850;
        } else if (word == "uc") {
            s.unicodeSkip = std::clamp(param, 0, 1000);
        } else if (m_stack.size() > 2 && m_excessDepth == 0) {
            // Destinations only in a group of their own, never the document's.
            destinationWord(word, s);
        }
    }

    void destinationWord(QByteArrayView word, State& s)
    {
        if (word == "fonttbl") {
            s.dest = Destination::FontTable;
            m_fontName.clear();
        } else if (word == "colortbl") {
            s.dest = Destination::ColorTable;
            startColor();
        } else if (word == "field") {
            s.field = int(m_fieldInstructions.size());
            m_fieldInstructions.append(QString());
        } else if (word == "fldinst") {
            s.dest = s.field >= 0 ? Destination::FieldInstruction : Destination::Skip;
        } else if (word == "fldrslt") {
            if (s.field >= 0) {
                const QString target = hyperlinkTarget(m_fieldInstructions[s.field]);
                if (!target.isEmpty()) {
                    s.chars.link = int(m_links.size());
                    m_links.append(target);
                }
            }
        } else if (word == "pict") {
            s.dest = Destination::Picture;
            s.ownsDestination = true;
            m_pictureData.clear();
            m_pictureNibble = -1;
            m_pictureGoal = QSize();
            m_pictureScale = QSize(100, 100);
        } else if (word == "listtable") {
            s.dest = Destination::ListTable;
        } else if (word == "listoverridetable") {
            s.dest = Destination::ListOverrideTable;
        } else if (word == "pn") {
            s.dest = Destination::Numbering;
            s.ownsDestination = true;
            s.para.numbering = Numbering();
            s.para.numbering.on = true;
            m_numberingText.clear();
        } else if (contains(kSkippedDestinations, word)) {
            s.dest = Destination::Skip;
        }
        // shppict holds the picture that follows it, read as any other.
    }

    void fontTableWord(QByteArrayView word, bool hasParam, int param)
    {
        if (word == "f" && hasParam) {
            storeFontName();
            m_fontNumber = param;
            m_fontCodePage = 0;
            m_fontDefined = true;
        } else if (word == "fcharset") {
            m_fontCodePage = codePageOfCharset(param);
        } else if (word == "cpg") {
            m_fontCodePage = std::max(param, 0);
        } else if (contains(kSkippedDestinations, word)) {
            state().dest = Destination::Skip;
        }
    }

    void colorTableWord(QByteArrayView word, int param)
    {
        const int value = std::clamp(param, 0, 255);
        if (word == "red") {
            m_red = value;
        } else if (word == "green") {
            m_green = value;
        } else if (word == "blue") {
            m_blue = value;
        } else {
            return;
        }
        m_colorSet = true;
    }

    // The kind of picture is judged by its bytes, so the words naming it
    // (\pngblip, \jpegblip, \wmetafile, ...) are not needed.
    void pictureWord(QByteArrayView word, int param)
    {
        // Sizes in twips and scales in percent, within what editors write.
        const int twips = std::clamp(param, 0, 31'680'000);
        const int percent = std::clamp(param, 1, 10'000);
        if (word == "picwgoal") {
            m_pictureGoal.setWidth(twips);
        } else if (word == "pichgoal") {
            m_pictureGoal.setHeight(twips);
        } else if (word == "picscalex") {
            m_pictureScale.setWidth(percent);
        } else if (word == "picscaley") {
            m_pictureScale.setHeight(percent);
        }
    }

    void listTableWord(QByteArrayView word, int param)
    {
        if (word == "list") {
            m_listDefinitions.emplace_back();
        } else if (m_listDefinitions.empty()) {
            return;
        } else if (word == "listid") {
            m_listDefinitions.back().id = param;
        } else if (word == "listlevel") {
            std::vector<ListLevel>& levels = m_listDefinitions.back().levels;
            // Levels beyond the ninth have no \ilvl to name them.
            m_listLevelOpen = levels.size() < size_t(kListLevels);
            if (m_listLevelOpen) {
                levels.emplace_back();
            }
        } else if (!m_listLevelOpen || m_listDefinitions.back().levels.empty()) {
            return;
        } else if (word == "levelnfc" || word == "levelnfcn") {
            m_listDefinitions.back().levels.back().nfc = param;
        } else if (word == "leveltext") {
            state().dest = Destination::ListLevelText;
        }
    }

    void listOverrideWord(QByteArrayView word, int param)
    {
        if (word == "listoverride") {
            m_overrideListId = 0;
        } else if (word == "listid") {
            m_overrideListId = param;
        } else if (word == "ls") {
            m_listOverrides.insert(param, m_overrideListId);
        }
    }

    void numberingWord(QByteArrayView word, bool hasParam, int param)
    {
        Numbering& numbering = state().para.numbering;
        if (word == "pnlvlblt") {
            numbering.bullet = true;
            numbering.level = 1;
        } else if (word == "pnlvlbody") {
            numbering.bullet = false;
            numbering.level = 1;
        } else if (word == "pnlvl" && hasParam) {
            numbering.level = std::clamp(param, 1, kListLevels);
        } else if (word == "pndec") {
            numbering.style = QTextListFormat::ListDecimal;
        } else if (word == "pnucltr") {
            numbering.style = QTextListFormat::ListUpperAlpha;
        } else if (word == "pnlcltr") {
            numbering.style = QTextListFormat::ListLowerAlpha;
        } else if (word == "pnucrm") {
            numbering.style = QTextListFormat::ListUpperRoman;
        } else if (word == "pnlcrm") {
            numbering.style = QTextListFormat::ListLowerRoman;
        } else if (word == "pntxtb") {
            state().dest = Destination::NumberingText;
        } else if (word == "pntxta") {
            state().dest = Destination::Skip;
        }
    }

    void unicodeChar(int param)
    {
        const int code = param < 0 ? param + 65536 : param;
        if (code < 0 || code > 0xFFFF) {
            return; // not a character; the fallback text stands in for it
        }
        appendChar(char16_t(code));
        m_skipFallback = state().unicodeSkip;
    }

    // After \u, the next characters are the fallback for readers that do not
    // know \u; a control word or symbol there counts as one character.
    bool consumeFallback()
    {
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return true;
        }
        return false;
    }

    // A byte of text; escaped is true for \'xx and \\ \{ \}, which never
    // have a meaning in the font or colour table or in picture data.
    void textByte(uchar byte, bool escaped)
    {
        if (skipIfIgnorable()) {
            return;
        }
        if (consumeFallback()) {
            return;
        }
        State& s = state();
        switch (s.dest) {
        case Destination::Text:
        case Destination::FieldInstruction:
        case Destination::ListLevelText:
        case Destination::NumberingText:
            decodeByte(byte, codePageOfFont(s.chars.font));
            break;
        case Destination::FontTable:
            if (byte == ';' && !escaped) {
                storeFontName();
            } else {
                decodeByte(byte, m_fontCodePage > 0 ? m_fontCodePage : m_documentCodePage);
            }
            break;
        case Destination::ColorTable:
            if (byte == ';' && !escaped) {
                m_colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                startColor();
            }
            break;
        case Destination::Picture:
            if (!escaped) {
                pictureHexDigit(byte);
            }
            break;
        default:
            break;
        }
    }

    int codePageOfFont(int font) const
    {
        const int codePage = m_fontCodePages.value(font, 0);
        return codePage > 0 ? codePage : m_documentCodePage;
    }

    CodePage& codePage(int number)
    {
        std::unique_ptr<CodePage>& page = m_codePages[number];
        if (!page) {
            page = std::make_unique<CodePage>(number);
        }
        return *page;
    }

    void decodeByte(uchar byte, int codePageNumber)
    {
        if (m_lead >= 0) {
            const uchar lead = uchar(m_lead);
            m_lead = -1;
            if (codePageNumber == m_leadCodePage) {
                const QString decoded = codePage(codePageNumber).pair(lead, byte);
                for (const QChar ch : decoded) {
                    appendChar(ch.unicode());
                }
                return;
            }
        }
        if (byte < 0x80) {
            appendChar(byte);
            return;
        }
        CodePage& page = codePage(codePageNumber);
        if (page.isLeadByte(byte)) {
            m_lead = byte;
            m_leadCodePage = codePageNumber;
            return;
        }
        appendChar(page.single(byte));
    }

    void pictureHexDigit(uchar byte)
    {
        const int value = hexValue(char(byte));
        if (value < 0) {
            return; // line breaks and blanks between the digits
        }
        if (m_pictureNibble < 0) {
            m_pictureNibble = value;
        } else {
            m_pictureData += char(m_pictureNibble * 16 + value);
            m_pictureNibble = -1;
        }
    }

    // Puts the picture just read into the document when it is one that can
    // be shown and stored again (PNG or JPEG), with its display size.
    void insertPicture()
    {
        if (imageTypeOf(m_pictureData) == ImageType::None) {
            m_pictureData.clear();
            return;
        }
        const QString name = QStringLiteral("rtf-image-") + QString::number(++g_imageCounter);
        m_doc.addResource(QTextDocument::ImageResource, QUrl(name), m_pictureData);
        m_pictureData.clear();

        QTextImageFormat format;
        format.setName(name);
        if (m_pictureGoal.width() > 0 && m_pictureGoal.height() > 0) {
            format.setWidth(m_pictureGoal.width() * m_pictureScale.width() / 100.0 /
                            kTwipsPerPixel);
            format.setHeight(m_pictureGoal.height() * m_pictureScale.height() / 100.0 /
                             kTwipsPerPixel);
        }
        flushText();
        openBlock();
        m_cursor.insertImage(format);
    }

    void appendChar(char16_t c)
    {
        State& s = state();
        switch (s.dest) {
        case Destination::FontTable:
            m_fontName += QChar(c);
            return;
        case Destination::FieldInstruction:
            if (s.field >= 0 && m_fieldInstructions[s.field].size() < kMaxInstructionLength) {
                m_fieldInstructions[s.field] += QChar(c);
            }
            return;
        case Destination::ListLevelText:
            if (!m_listDefinitions.empty() && !m_listDefinitions.back().levels.empty()) {
                QString& text = m_listDefinitions.back().levels.back().text;
                if (text.size() < kMaxMarkerLength) {
                    text += QChar(c);
                }
            }
            return;
        case Destination::NumberingText:
            if (m_numberingText.size() < kMaxMarkerLength) {
                m_numberingText += QChar(c);
            }
            return;
        case Destination::Text:
            break;
        default:
            return;
        }
        if (c == kParagraphSeparator) {
            c = kLineSeparator;
        }
        // Line ends inside text would split the block; the format has \par.
        if ((c < 0x20 && c != u'\t') || c == 0x7F || c == kObjectReplacement) {
            return;
        }
        if (!m_text.isEmpty() && !(m_textChars == s.chars)) {
            flushText();
        }
        if (m_text.isEmpty()) {
            m_textChars = s.chars;
        }
        m_text += QChar(c);
    }

    void flushText()
    {
        if (m_text.isEmpty()) {
            return;
        }
        openBlock();
        m_cursor.insertText(m_text, charFormat(m_textChars));
        m_text.clear();
    }

    void openBlock()
    {
        if (m_blockOpen) {
            return;
        }
        if (m_blockCount > 0) {
            m_cursor.insertBlock(QTextBlockFormat(), charFormat(state().chars));
        }
        m_blockOpen = true;
    }

    void applyBlockFormat()
    {
        const ParagraphState& para = state().para;
        QTextBlockFormat format;
        if (para.align != Qt::AlignLeft) {
            format.setAlignment(para.align);
        }
        m_cursor.setBlockFormat(format);
        applyList(para);
    }

    // Makes the paragraph an item of the list its \ls and \ilvl (Word,
    // LibreOffice) or its \pn (WordPad) name.
    void applyList(const ParagraphState& para)
    {
        QTextListFormat format;
        qint64 key = 0;
        QHash<qint64, QPointer<QTextList>>* lists = nullptr;
        if (para.list > 0 && (listTableFormat(para, format) || !para.numbering.on)) {
            key = qint64(para.list) * kListLevels + para.level;
            lists = &m_tableLists;
            // A deeper level starts counting again after an item above it.
            for (int deeper = para.level + 1; deeper < kListLevels; ++deeper) {
                m_tableLists.remove(qint64(para.list) * kListLevels + deeper);
            }
        } else if (para.numbering.on) {
            format.setStyle(para.numbering.style);
            format.setIndent(para.numbering.level);
            key = qint64(para.numbering.style + 16) * kListLevels + para.numbering.level - 1;
            lists = &m_numberingLists;
        } else {
            // A paragraph outside any list ends WordPad's lists; lists of the
            // list table go on, as in Word.
            m_numberingLists.clear();
            return;
        }
        QPointer<QTextList>& list = (*lists)[key];
        if (list) {
            list->add(m_cursor.block());
        } else {
            list = m_cursor.createList(format);
        }
    }

    // The format of level para.level of list para.list; a list the table
    // does not describe is read as a bullet list, so the item stays one.
    bool listTableFormat(const ParagraphState& para, QTextListFormat& format) const
    {
        format.setIndent(para.level + 1);
        format.setStyle(QTextListFormat::ListDisc);
        const auto override = m_listOverrides.constFind(para.list);
        if (override == m_listOverrides.constEnd()) {
            return false;
        }
        const auto definition =
            std::find_if(m_listDefinitions.begin(), m_listDefinitions.end(),
                         [&](const ListDefinition& d) { return d.id == *override; });
        if (definition == m_listDefinitions.end() || definition->levels.empty()) {
            return false;
        }
        const ListLevel& level =
            definition->levels[std::min(size_t(para.level), definition->levels.size() - 1)];
        if (level.nfc == kNfcBullet || level.nfc == kNfcNone) {
            format.setStyle(bulletStyleOf(level.text));
        } else {
            format.setStyle(numberStyleOfNfc(level.nfc));
        }
        return true;
    }

    void endParagraph()
    {
        flushText();
        openBlock();
        applyBlockFormat();
        m_blockOpen = false;
        ++m_blockCount;
    }

    QTextCharFormat charFormat(const CharState& chars) const
    {
        QTextCharFormat format;
        if (chars.bold) {
            format.setFontWeight(QFont::Bold);
        }
        if (chars.italic) {
            format.setFontItalic(true);
        }
        if (chars.underline) {
            format.setFontUnderline(true);
        }
        if (chars.strike) {
            format.setFontStrikeOut(true);
        }
        if (chars.vertical == 1) {
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        } else if (chars.vertical == 2) {
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        }
        format.setFontPointSize(chars.halfPoints / 2.0);
        const auto font = m_fonts.constFind(chars.font);
        if (font != m_fonts.constEnd()) {
            format.setFontFamilies(QStringList{*font});
        }
        if (const QColor color = colorAt(chars.color); color.isValid()) {
            format.setForeground(color);
        }
        if (const QColor color = colorAt(chars.highlight); color.isValid()) {
            format.setBackground(color);
        }
        if (chars.link >= 0 && chars.link < m_links.size()) {
            format.setAnchor(true);
            format.setAnchorHref(m_links[chars.link]);
        }
        return format;
    }

    QColor colorAt(int index) const
    {
        return index >= 0 && index < m_colors.size() ? m_colors[index] : QColor();
    }

    void storeFontName()
    {
        const QString name = fontName(m_fontName);
        if (!name.isEmpty() && !m_fonts.contains(m_fontNumber)) {
            m_fonts.insert(m_fontNumber, name);
        }
        m_fontName.clear();
        if (m_fontDefined && !m_fontCodePages.contains(m_fontNumber)) {
            m_fontCodePages.insert(m_fontNumber, m_fontCodePage);
        }
        m_fontDefined = false;
    }

    void startColor()
    {
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
    }

    const QByteArray& m_data;
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    qsizetype m_pos = 0;

    std::vector<State> m_stack;
    size_t m_excessDepth = 0;
    bool m_groupStart = false;
    bool m_ignorable = false; // \* just opened the group
    int m_skipFallback = 0;

    int m_documentCodePage = 1252;
    std::map<int, std::unique_ptr<CodePage>> m_codePages;
    int m_lead = -1; // the first byte of a double-byte character
    int m_leadCodePage = 0;

    QHash<int, QString> m_fonts;
    QHash<int, int> m_fontCodePages; // 0: the document's code page
    int m_defaultFont = 0;
    int m_fontNumber = 0;
    int m_fontCodePage = 0;
    bool m_fontDefined = false;
    QString m_fontName;

    QList<QColor> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorSet = false;

    QStringList m_fieldInstructions;
    QStringList m_links;

    QByteArray m_pictureData;
    int m_pictureNibble = -1;
    QSize m_pictureGoal;
    QSize m_pictureScale;

    std::vector<ListDefinition> m_listDefinitions;
    bool m_listLevelOpen = false;
    QHash<int, int> m_listOverrides; // \ls -> \listid
    int m_overrideListId = 0;
    QString m_numberingText;
    QHash<qint64, QPointer<QTextList>> m_tableLists;
    QHash<qint64, QPointer<QTextList>> m_numberingLists;

    QString m_text;
    CharState m_textChars;
    bool m_blockOpen = false;
    int m_blockCount = 0;
};

} // namespace

QByteArray writeRtf(const QTextDocument& doc)
{
    return RtfWriter(doc).write();
}

void readRtf(const QByteArray& data, QTextDocument& doc)
{
    RtfReader(data, doc).read();
}

void reduceToKeptFormatting(QTextDocument& doc)
{
    // The reader reads everything the writer writes, so a document read
    // from its own RTF holds exactly what storing keeps.
    readRtf(writeRtf(doc), doc);
}

bool looksLikeRtf(const QByteArray& data)
{
    QByteArrayView rest(data);
    if (rest.startsWith("\xEF\xBB\xBF")) {
        rest = rest.sliced(3);
    }
    while (!rest.isEmpty() && (rest.front() == ' ' || rest.front() == '\t' ||
                               rest.front() == '\r' || rest.front() == '\n')) {
        rest = rest.sliced(1);
    }
    return rest.startsWith("{\\rtf");
}

Status loadDescription(const QString& path, QTextDocument& doc)
{
    QByteArray data;
    const Status status = readWholeFile(path, data);
    if (!status) {
        return status;
    }
    if (looksLikeRtf(data)) {
        readRtf(data, doc);
        return Status::success();
    }
    // A plain text written by another editor: UTF-16 and UTF-8 by their byte
    // order marks, anything else as Windows-1252.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                  : QStringDecoder::Utf16BE,
                                      QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(data.mid(2));
        doc.setPlainText(splitLines(text).join(u'\n'));
        return Status::success();
    }
    if (data.startsWith("\xEF\xBB\xBF")) {
        doc.setPlainText(splitLines(QString::fromUtf8(data.mid(3))).join(u'\n'));
        return Status::success();
    }
    doc.setPlainText(splitLines(decodeWindows1252(data)).join(u'\n'));
    if (data.contains('\0')) {
        // What follows the NUL was not read: the file is not written over
        // unless the user writes a new description.
        return Status::failure(
            QStringLiteral("Die Beschreibungsdatei \"%1\" ist beschädigt: Sie enthält ein "
                           "Nullzeichen, was danach steht, konnte nicht gelesen werden. Sie wird "
                           "nur überschrieben, wenn eine neue Beschreibung eingegeben wird.")
                .arg(QDir::toNativeSeparators(path)));
    }
    return Status::success();
}

Status saveDescription(const QString& path, const QTextDocument& doc)
{
    return writeFileAtomically(path, writeRtf(doc));
}

} // namespace vm
