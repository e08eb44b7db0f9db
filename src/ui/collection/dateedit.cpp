/*
 * DateEdit never stores a date of its own: date() parses the current text on each call, and
 * takeText(), run on every text change, compares that result with m_date so dateChanged fires only
 * when the parsed date really changes. setDate() writes the text in the display format and then
 * calls takeText() itself. The calendar pop-up is built on the first showCalendar(), placed under
 * or above the field inside the screen, and pickDate() closes it and writes the picked date. A
 * real focus loss rewrites a valid date into the display format, and problem() checks the text
 * against the years 1900 to one year ahead.
 */
#include "ui/collection/dateedit.h"

#include "collection/amounts.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vm {

namespace {

// The format as German users read it: "dd.MM.yyyy" -> "TT.MM.JJJJ".
QString formatHint(QString format)
{
    // The replacement is case-sensitive, so the month letters "M" and any other characters pass
    // through unchanged.
    format.replace(u'd', u'T');
    format.replace(u'y', u'J');
    return format;
}

} // namespace

// m_date starts as an invalid date, so an empty field announces nothing until its text first
// denotes a date.
DateEdit::DateEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_format(shortDateFormat(locale()))
    , m_caption(QStringLiteral("Datum"))
{
    // TrailingPosition puts the calendar button inside the line edit, at its right end.
    m_popupAction = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
    m_popupAction->setToolTip(QStringLiteral("Kalender"));
    // The button stays hidden until setCalendarPopup(true); showCalendar() checks m_popupEnabled
    // too, so calls to the slot do nothing while the pop-up is off.
    m_popupAction->setVisible(false);
    connect(m_popupAction, &QAction::triggered, this, &DateEdit::showCalendar);
    // textChanged fires for typing and for setText(), so each change of the text re-reads the date
    // from it.
    connect(this, &QLineEdit::textChanged, this, &DateEdit::takeText);
}

void DateEdit::setDisplayFormat(const QString& format)
{
    // The date is read under the old format before the switch; only a valid date is written again
    // in the new one, so text that is no date stays as typed.
    const QDate shown = date();
    m_format = format;
    if (shown.isValid()) {
        setDate(shown);
    }
}

void DateEdit::setCalendarPopup(bool enable)
{
    m_popupEnabled = enable;
    m_popupAction->setVisible(enable);
}

void DateEdit::setDate(QDate date)
{
    // The widget's own locale writes the text here and reads it back in date(), so a date set here
    // parses to the same date.
    setText(date.isValid() ? locale().toString(date, m_format) : QString());
    // The text's signals may be blocked while the program fills the field;
    // the date stays in step with the text all the same.
    takeText();
}

QDate DateEdit::parseDate(const QString& text, const QString& format, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return QDate();
    }
    // The display format, passed through looseDayMonth, is tried first; the fallback below runs
    // only when that gives no valid date.
    const QDate date = locale.toDate(trimmed, looseDayMonth(format));
    if (date.isValid()) {
        return date;
    }
    // The locale's own short form, also with a two-digit year.
    return readDateCell(trimmed, locale);
}

QString DateEdit::problem() const
{
    // Trimming makes a field holding only blanks count as empty.
    const QString typed = text().trimmed();
    if (typed.isEmpty()) {
        return QStringLiteral("Im Feld \"%1\" ist kein Datum eingetragen.").arg(m_caption);
    }
    const QDate typedDate = date();
    if (!typedDate.isValid()) {
        return QStringLiteral("Im Feld \"%1\" steht \"%2\". Das ist kein gültiges Datum; "
                              "bitte im Format %3 eingeben.")
            .arg(m_caption, typed, formatHint(m_format));
    }
    // The checks run in order, so a text gets only the first message that applies: empty, then no
    // date, then too early, then too late.
    if (typedDate.year() < 1900) {
        return QStringLiteral("Das Datum \"%2\" im Feld \"%1\" liegt vor dem Jahr 1900.")
            .arg(m_caption, typed);
    }
    // The comparison is strict: a date exactly one year from today passes, the day after does not.
    if (typedDate > QDate::currentDate().addYears(1)) {
        return QStringLiteral("Das Datum \"%2\" im Feld \"%1\" liegt mehr als ein Jahr in der "
                              "Zukunft.")
            .arg(m_caption, typed);
    }
    // An empty message means the text can be stored; hasValidDate() tests for exactly this.
    return QString();
}

QDate DateEdit::date() const
{
    return parseDate(text(), m_format, locale());
}

void DateEdit::takeText()
{
    const QDate now = date();
    // Two invalid QDates compare equal, so while a date is typed letter by letter, dateChanged
    // fires once when the text stops being a date, not on each key. A second call right after
    // setDate() also finds no change.
    if (now != m_date) {
        m_date = now;
        Q_EMIT dateChanged(now);
    }
}

void DateEdit::showCalendar()
{
    if (!m_popupEnabled) {
        return;
    }
    // m_popup is a QPointer: if the frame is ever destroyed it reads as null, and the pop-up is
    // built again.
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("DateEditCalendar"));
        m_calendar->setGridVisible(true);
        layout->addWidget(m_calendar);
        // clicked covers a single mouse click, activated covers Enter or a double click; both end
        // in pickDate().
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pickDate);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pickDate);
    }
    const QDate shown = date();
    // With no date in the field, the calendar opens on today.
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    // adjustSize() gives the frame its real size before height() and width() are used for placing
    // it.
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // When the pop-up would run past the bottom of the usable screen area, it goes above the
        // field instead: its top becomes the field's top minus the pop-up's height.
        if (at.y() + m_popup->height() > room.bottom()) {
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        }
        // qMax keeps the upper bound at or above room.left(), so a pop-up wider than the screen
        // area is placed at its left edge instead of passing qBound a maximum below its minimum.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    // PopupFocusReason makes the field's focusOutEvent return early, so opening the calendar
    // leaves the typed text alone.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::pickDate(QDate date)
{
    if (m_popup) {
        m_popup->hide();
    }
    setDate(date);
    // Focus returns to the field with PopupFocusReason, so the user can go on typing there.
    setFocus(Qt::PopupFocusReason);
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const bool openKey = event->key() == Qt::Key_F4 ||
                         (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    // F4 and Alt+Down are taken only while the pop-up is enabled; otherwise they reach the line
    // edit as usual.
    if (m_popupEnabled && openKey) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return; // the user has not left the field
    }
    // Leaving the field shows a date in the display format (a two-digit year
    // with its century), so what is seen is what is stored. Text that is no
    // date stays as typed.
    const QDate typed = date();
    if (typed.isValid()) {
        const QString shown = locale().toString(typed, m_format);
        // The text is set again only when it differs, so a date already in the display format is
        // not rewritten.
        if (shown != text()) {
            setText(shown);
        }
    }
}

} // namespace vm
