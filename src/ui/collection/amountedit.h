#pragma once

#include <QLineEdit>
#include <QLocale>

namespace vm {

// An amount field: shows the amount in the user's currency format, and the
// plain number for typing while it has the input focus. Its stored text is the
// amount with at most two decimals and no group separator, or the text as
// typed while the field is being edited. Text that is not an amount is kept
// as typed, so nothing the user entered is lost.
class AmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountEdit(QWidget* parent = nullptr);

    // Shows the amount of a cell; false when the cell holds no amount (the
    // field then shows the cell's text as it is).
    bool setCellText(const QString& cell);
    // The text to store in the cell.
    QString storedText() const;
    void clearAmount();

Q_SIGNALS:
    // The user changed the amount.
    void amountEdited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showFormatted();

    QLocale m_locale;
    QString m_plain; // the stored form of the amount, or the text typed
    bool m_isAmount = true;
};

} // namespace vm
