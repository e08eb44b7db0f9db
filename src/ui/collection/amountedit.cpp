#include "ui/collection/amountedit.h"

#include "collection/amounts.h"

#include <QFocusEvent>

namespace vm {

AmountEdit::AmountEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_plain = text;
        m_isAmount = readAmount(text, m_locale).has_value();
        Q_EMIT amountEdited();
    });
    showFormatted();
}

bool AmountEdit::setCellText(const QString& cell)
{
    const std::optional<double> amount = readAmount(cell, m_locale);
    m_isAmount = amount.has_value();
    m_plain = m_isAmount ? amountFieldText(*amount, m_locale) : cell;
    if (hasFocus()) {
        setText(m_plain);
    } else {
        showFormatted();
    }
    return m_isAmount;
}

void AmountEdit::clearAmount()
{
    setCellText(QString());
}

QString AmountEdit::storedText() const
{
    return hasFocus() ? text() : m_plain;
}

void AmountEdit::showFormatted()
{
    if (m_isAmount) {
        const std::optional<double> amount = readAmount(m_plain, m_locale);
        setText(currencyText(amount.value_or(0.0), m_locale));
    } else {
        setText(m_plain);
    }
}

void AmountEdit::focusInEvent(QFocusEvent* event)
{
    // Coming back from a menu or another window the field still shows the
    // text being typed; setting it again would only lose the cursor.
    if (text() != m_plain) {
        setText(m_plain);
    }
    QLineEdit::focusInEvent(event);
}

void AmountEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu or another window taking the focus for a while does not
    // end the typing: the text stays as typed, not rounded or formatted.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    // Leaving the field settles what was typed into the stored form.
    const std::optional<double> amount = readAmount(text(), m_locale);
    m_isAmount = amount.has_value();
    m_plain = m_isAmount ? amountFieldText(*amount, m_locale) : text();
    showFormatted();
}

} // namespace vm
