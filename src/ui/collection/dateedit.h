#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;
class QFrame;

namespace vm {

// A date field that takes the date as typed: the text is the user's, key by
// key, over a selection or pasted, and is never put back or stepped by the
// field. The date is read from the text in the display format (day and month
// may have one digit) or in the locale's short form with a two-digit year.
// Text that is no date, or a year that cannot be a purchase date, stays as
// typed and is reported by problem(), so that storing can be refused.
// A calendar pop-up (the button at the right, Alt+Down or F4) sets the date
// as picked.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    void setDisplayFormat(const QString& format);
    QString displayFormat() const { return m_format; }
    void setCalendarPopup(bool enable);
    bool calendarPopup() const { return m_popupEnabled; }

    // The caption that problem() names ("Datum" unless set).
    void setFieldCaption(const QString& caption) { m_caption = caption; }
    QString fieldCaption() const { return m_caption; }

    // Shows the date in the display format; an invalid date empties the field.
    void setDate(QDate date);
    // The date the text denotes; invalid when the text is no date. A date
    // with an implausible year is returned as it is; see hasValidDate().
    QDate date() const;

    // True when the text is a date with a year from 1900 up to one year from
    // today.
    bool hasValidDate() const { return problem().isEmpty(); }
    // Why the text cannot be stored as the date, in German and naming the
    // field; empty when it can.
    QString problem() const;

    // The date the text means, or an invalid date. Public for its tests.
    static QDate parseDate(const QString& text, const QString& format, const QLocale& locale);

public Q_SLOTS:
    void showCalendar();

Q_SIGNALS:
    // The date denoted by the text changed (also to an invalid date while a
    // date is being typed), by the user, the calendar or setDate().
    void dateChanged(QDate date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeText();
    void pickDate(QDate date);

    QString m_format;
    QString m_caption;
    QDate m_date; // the date last announced by dateChanged
    bool m_popupEnabled = false;
    QAction* m_popupAction = nullptr;
    QPointer<QFrame> m_popup;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace vm
