/*
 * Renders SevenSegmentDigit widgets off screen and counts pixels to check the value range, the lit
 * state and what each digit draws. render grabs the widget into an RGB32 image so that pixel()
 * yields plain colours. isRed uses loose thresholds to tolerate antialiased edges, while isBlack
 * demands exact zero.
 */
#include "ui/digital/sevensegmentdigit.h"

#include <QImage>
#include <QTest>

using vm::SevenSegmentDigit;

namespace {

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 128 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

QImage render(SevenSegmentDigit& digit)
{
    return digit.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int redPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += isRed(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class TestSevenSegment : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valueAndLitState();
    void drawsDigits_data();
    void drawsDigits();
    void blankDigitIsBlack();
};

void TestSevenSegment::valueAndLitState()
{
    SevenSegmentDigit digit;
    // A new digit shows 0, lit, with a size hint of 18 by 30. Values outside 0 to 9 are ignored,
    // so 10 and −1 both leave 7 in place.
    QCOMPARE(digit.sizeHint(), QSize(18, 30));
    QCOMPARE(digit.value(), 0);
    QVERIFY(digit.isLit());

    digit.setValue(7);
    QCOMPARE(digit.value(), 7);
    digit.setValue(10);
    digit.setValue(-1);
    QCOMPARE(digit.value(), 7);

    digit.setLit(false);
    QVERIFY(!digit.isLit());
    QCOMPARE(digit.value(), 7);
}

void TestSevenSegment::drawsDigits_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("middleLit");

    for (int value = 0; value <= 9; ++value) {
        // Of the ten digits, only 0, 1 and 7 leave the middle bar dark.
        const bool middle = value != 0 && value != 1 && value != 7;
        QTest::addRow("%d", value) << value << middle;
    }
}

// Every digit draws red segments, none more than an 8, and the middle bar sits
// in the centre of the widget.
void TestSevenSegment::drawsDigits()
{
    QFETCH(int, value);
    QFETCH(bool, middleLit);

    SevenSegmentDigit digit;
    digit.resize(36, 60);
    // An 8 lights every segment, so its red count at the same size is the upper bound for every
    // other digit.
    digit.setValue(8);
    const int eight = redPixels(render(digit));

    digit.setValue(value);
    const QImage image = render(digit);
    const int red = redPixels(image);
    QVERIFY(red > 0);
    if (value == 8) {
        QCOMPARE(red, eight);
    } else {
        QVERIFY2(red < eight, qPrintable(QStringLiteral("%1 < %2").arg(red).arg(eight)));
    }
    // (18, 30) is the midpoint of the 36 by 60 widget; the corner pixel checks that the background
    // is pure black.
    QCOMPARE(isRed(image.pixel(18, 30)), middleLit);
    QVERIFY(isBlack(image.pixel(0, 0)));
}

void TestSevenSegment::blankDigitIsBlack()
{
    SevenSegmentDigit digit;
    digit.resize(digit.sizeHint());
    digit.setValue(8);
    QVERIFY(redPixels(render(digit)) > 0);

    // Switching the digit off must leave no red and no other colour either: every pixel must be
    // black.
    digit.setLit(false);
    const QImage image = render(digit);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QVERIFY(isBlack(image.pixel(x, y)));
        }
    }
}

QTEST_MAIN(TestSevenSegment)
#include "tst_sevensegment.moc"
