/*
 * Tests turning HTML into plain text, looking up named character references and form URL encoding.
 * HtmlToText is checked on small rows for how tags are cut and references decoded, then on inputs
 * of two million characters. EntityChar maps a name to a code or 0, and the table test checks
 * every name entityNames returns against it. The FormUrlEncode rows show which characters stay and
 * how the others become Windows-1252 bytes in lower-case percent escapes.
 */
#include "search/htmltext.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class TestHtmlText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void htmlToText_data();
    void htmlToText();
    void htmlToTextOfHugeInput_data();
    void htmlToTextOfHugeInput();
    void entityChar_data();
    void entityChar();
    void entityTableHoldsTheLatin1AndHtmlNames();
    void formUrlEncode_data();
    void formUrlEncode();
};

void TestHtmlText::htmlToText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks and line breaks stay")
        << u"  Lok \r\n\r\n\tBR 01  "_s << u"  Lok \r\n\r\n\tBR 01  "_s;

    // Tags
    QTest::newRow("tags leave nothing in their place")
        << u"<p>Dampf<br>lok</p><div class=\"x\">BR 01</div>"_s << u"DampflokBR 01"_s;
    // A tag runs from < to the first >, even inside a quoted attribute, so the rest of the
    // attribute shows as text.
    QTest::newRow("tag ends at the first >") << u"<a title=\"1>2\">x</a>"_s << u"2\">x"_s;
    // A > with no open tag is kept as text.
    QTest::newRow("> outside a tag is text") << u"a > b</i>>"_s << u"a > b>"_s;
    // Any < opens a tag, so everything up to the next > is lost.
    QTest::newRow("< starts a tag even in prose") << u"a < b and c > d"_s << u"a  d"_s;
    // A tag that is never closed removes everything from its < to the end.
    QTest::newRow("unclosed tag near the end drops the rest")
        << u"Spur H0<span class"_s << u"Spur H0"_s;
    // A second < inside a tag is part of it; the tag still ends at the first >.
    QTest::newRow("< inside a tag does not nest") << u"a<b<c>d>e"_s << u"ad>e"_s;

    // References
    QTest::newRow("known names") << u"&quot;&amp;&lt;&gt;&uuml;&szlig;&yuml;&iexcl;"_s
                                 << u"\"&<>üßÿ¡"_s;
    QTest::newRow("AElig") << u"&AElig;"_s << u"Æ"_s;
    // Names must match in letter case, and a name without a closing ; is kept as written.
    QTest::newRow("letter case counts") << u"&Aelig;&AMP;&Uuml"_s << u"&Aelig;&AMP;&Uuml"_s;
    // nbsp decodes to an ordinary blank, code 32, as the entityChar rows also expect.
    QTest::newRow("nbsp is a plain blank") << u"1&nbsp;kg"_s << u"1 kg"_s;
    // Decoding makes a single pass, so an escaped reference loses only one level.
    QTest::newRow("one pass only") << u"&amp;lt; &amp;amp;"_s << u"&lt; &amp;"_s;
    QTest::newRow("decoded tag stays") << u"&lt;b&gt;fett&lt;/b&gt;"_s << u"<b>fett</b>"_s;
    // Tags are removed before references are decoded, so a tag inside a reference joins it:
    // &am<b>p; becomes &amp; and then &.
    QTest::newRow("tags go before references: split reference") << u"&am<b>p;"_s << u"&"_s;
    // After the tags go, each joined name is looked up whole: eacute decodes to é, while abcdef
    // and abcdefg are unknown and stay with their ;.
    QTest::newRow("split late in the name or too long before the tag")
        << u"&eacut<i>e; &abcdef<b>; &abcdefg<b>; &a<b>b<i>c<u>d<s>e<q>fg;"_s
        << u"é &abcdef; &abcdefg; &abcdefg;"_s;
    QTest::newRow("references and tags across runs of eight")
        << u"Spur H0&auml;Lok <b>&amp;</b> Wagen&gt;1234567&lt"_s
        << u"Spur H0äLok & Wagen>1234567&lt"_s;
    // A name with a character beyond ASCII is never decoded, even when the low seven bits of that
    // character would spell a known name.
    QTest::newRow("name with characters beyond ASCII")
        << u"&\u00e1mp; &\u00ect; &\u00f3zlig;"_s << u"&\u00e1mp; &\u00ect; &\u00f3zlig;"_s;
    // Only the Latin-1 names and the four HTML names are known; euro, mdash and numeric references
    // pass unchanged.
    QTest::newRow("euro and numeric pass unchanged")
        << u"5 &euro; = 5 &#8364; &#x20AC; &mdash;"_s << u"5 &euro; = 5 &#8364; &#x20AC; &mdash;"_s;
    // A bare & is text when no ; closes a known name right after it.
    QTest::newRow("ampersand with blank and no ;") << u"Tom & Jerry"_s << u"Tom & Jerry"_s;
    QTest::newRow("ampersand with ; later on the line")
        << u"Tom & Jerry; &amp;"_s << u"Tom & Jerry; &"_s;
    QTest::newRow("ampersand before CR LF") << u"a &\r\nb&\nc;"_s << u"a &\r\nb&\nc;"_s;
    // A line break between name and ; ends the reference, so it stays as written.
    QTest::newRow("line break between name and ;") << u"&amp\r\n;&lt"_s << u"&amp\r\n;&lt"_s;
    // A second & starts a new reference, so &&amp; gives &&.
    QTest::newRow("next & starts a new reference") << u"&&amp;&amp&lt;"_s << u"&&&amp<"_s;
    // A seven-character name is never decoded.
    QTest::newRow("name of 7 characters") << u"&eacutes; &abcdefg;"_s << u"&eacutes; &abcdefg;"_s;
    // Names shorter than two characters stay as written, in line with the table names of two to
    // six characters.
    QTest::newRow("empty and one-letter names") << u"&; &a;"_s << u"&; &a;"_s;
    QTest::newRow("reference at the very end") << u"x&gt;"_s << u"x>"_s;
    QTest::newRow("unterminated reference at the end") << u"x&gt"_s << u"x&gt"_s;
    QTest::newRow("other characters pass") << u"€ Ÿ ✓ \u0001"_s << u"€ Ÿ ✓ \u0001"_s;
}

void TestHtmlText::htmlToText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(vm::HtmlToText(html), text);
}

// Pages cut off or made of one character repeated: each finishes (in linear
// time) with the result the rules give.
void TestHtmlText::htmlToTextOfHugeInput_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    // Two million characters per row.
    constexpr qsizetype n = 2 * 1024 * 1024;
    // An unclosed < drops the rest, so a page of only < gives nothing.
    QTest::newRow("only <") << QString(n, u'<') << QString();
    QTest::newRow("text then <") << u"Anfang"_s + QString(n, u'<') << u"Anfang"_s;
    QTest::newRow("only >") << QString(n, u'>') << QString(n, u'>');
    QTest::newRow("only &") << QString(n, u'&') << QString(n, u'&');
    QTest::newRow("& then one ;") << QString(n, u'&') + u';' << QString(n, u'&') + u';';
    QTest::newRow("long name") << u'&' + QString(n, u'a') + u';' << u'&' + QString(n, u'a') + u';';
    // Each four-character &lt; becomes one <, so n/4 references give n/4 characters.
    QTest::newRow("many references") << u"&lt;"_s.repeated(n / 4) << QString(n / 4, u'<');
    QTest::newRow("many unknown names") << u"&ab"_s.repeated(n / 3) << u"&ab"_s.repeated(n / 3);
    // Each four-character <b>x leaves one x.
    QTest::newRow("many tags") << u"<b>x"_s.repeated(n / 4) << QString(n / 4, u'x');
}

void TestHtmlText::htmlToTextOfHugeInput()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    // QVERIFY reports only pass or fail, so a failure does not print strings of two million
    // characters.
    QVERIFY(vm::HtmlToText(html) == text);
}

void TestHtmlText::entityChar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");

    QTest::newRow("nbsp") << u"nbsp"_s << 32;
    QTest::newRow("iexcl") << u"iexcl"_s << 161;
    QTest::newRow("shy") << u"shy"_s << 173;
    QTest::newRow("frac34") << u"frac34"_s << 190;
    QTest::newRow("Agrave") << u"Agrave"_s << 192;
    QTest::newRow("AElig") << u"AElig"_s << 198;
    QTest::newRow("ETH") << u"ETH"_s << 208;
    QTest::newRow("times") << u"times"_s << 215;
    QTest::newRow("THORN") << u"THORN"_s << 222;
    QTest::newRow("szlig") << u"szlig"_s << 223;
    QTest::newRow("aelig") << u"aelig"_s << 230;
    QTest::newRow("eth") << u"eth"_s << 240;
    QTest::newRow("divide") << u"divide"_s << 247;
    QTest::newRow("yuml") << u"yuml"_s << 255;
    QTest::newRow("quot") << u"quot"_s << 34;
    QTest::newRow("amp") << u"amp"_s << 38;
    QTest::newRow("lt") << u"lt"_s << 60;
    QTest::newRow("gt") << u"gt"_s << 62;

    // Names that differ from known ones only in letter case give 0.
    QTest::newRow("other case: Aelig") << u"Aelig"_s << 0;
    QTest::newRow("other case: Eth") << u"Eth"_s << 0;
    QTest::newRow("other case: NBSP") << u"NBSP"_s << 0;
    QTest::newRow("other case: Yuml") << u"Yuml"_s << 0;
    QTest::newRow("euro") << u"euro"_s << 0;
    QTest::newRow("mdash") << u"mdash"_s << 0;
    QTest::newRow("hellip") << u"hellip"_s << 0;
    QTest::newRow("ldquo") << u"ldquo"_s << 0;
    QTest::newRow("apos") << u"apos"_s << 0;
    QTest::newRow("numeric") << u"#228"_s << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one letter") << u"l"_s << 0;
    QTest::newRow("seven letters") << u"eacutes"_s << 0;
    // The whole name must match; a trailing blank gives 0.
    QTest::newRow("known name plus blank") << u"amp "_s << 0;
    // Only the low seven bits of these characters match a known name.
    QTest::newRow("a with acute, then mp") << u"\u00e1mp"_s << 0;
    QTest::newRow("o with acute, then zlig") << u"\u00f3zlig"_s << 0;
    // A NUL before a name is not skipped.
    QTest::newRow("NUL before a name") << QString(QChar(0)) + u"lt"_s << 0;
}

void TestHtmlText::entityChar()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(vm::EntityChar(name), code);
}

// Exactly 100 names, each known to EntityChar, together covering the codes
// 161 to 255 once each, the blank for nbsp and the four HTML characters.
void TestHtmlText::entityTableHoldsTheLatin1AndHtmlNames()
{
    const QStringList names = vm::entityNames();
    QCOMPARE(names.size(), 100);
    // Building a set from the names detects duplicates: 100 distinct names are required.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 100);

    QList<int> codes;
    for (const QString& name : names) {
        // Every name has 2 to 6 characters.
        QVERIFY2(name.size() >= 2 && name.size() <= 6, qPrintable(name));
        codes.append(vm::EntityChar(name));
    }
    // Sorted codes must equal the expected list exactly, so each code appears once and no other
    // code appears.
    std::sort(codes.begin(), codes.end());
    // 32 for nbsp, then the codes of the quote, the ampersand, less-than and greater-than.
    QList<int> expected{32, 34, 38, 60, 62};
    // 95 codes, which with the five above account for all 100 names.
    for (int code = 161; code <= 255; ++code) {
        expected.append(code);
    }
    QCOMPARE(codes, expected);
    QVERIFY(names.contains(u"nbsp"_s));
    QCOMPARE(vm::EntityChar(u"nbsp"), 32);
}

void TestHtmlText::formUrlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("letters and digits") << u"AZaz09Lok4711"_s << u"AZaz09Lok4711"_s;
    // Exactly these ten punctuation characters stay unescaped.
    QTest::newRow("ten kept signs") << u"!$'()*-.@_"_s << u"!$'()*-.@_"_s;
    // A blank becomes +, and escapes use lower-case hex digits.
    QTest::newRow("blank and ampersand") << u"a b&c"_s << u"a+b%26c"_s;
    // Form delimiters, the percent sign, slash and ~ are all escaped.
    QTest::newRow("form delimiters and percent")
        << u"= + % & / ? # ~"_s << u"%3d+%2b+%25+%26+%2f+%3f+%23+%7e"_s;
    QTest::newRow("controls") << u"\0\t\r\n\x7f"_s << u"%00%09%0d%0a%7f"_s;
    // Characters are encoded as single Windows-1252 bytes, not UTF-8, so ä becomes %e4.
    QTest::newRow("Windows-1252 letters") << u"äßÿ"_s << u"%e4%df%ff"_s;
    // € and Ÿ map to the Windows-1252 bytes 0x80 and 0x9f, below 160.
    QTest::newRow("Windows-1252 upper half below 160") << u"€Ÿ"_s << u"%80%9f"_s;
    // U+00A0 is escaped as its byte, not turned into +.
    QTest::newRow("non-breaking space is a byte, not a blank") << u"\u00a0"_s << u"%a0"_s;
    // A character with no Windows-1252 byte becomes ?, escaped as %3f.
    QTest::newRow("character outside the code page") << u"a\u4e2db"_s << u"a%3fb"_s;
}

void TestHtmlText::formUrlEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(vm::FormUrlEncode(text), encoded);
}

QTEST_GUILESS_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
