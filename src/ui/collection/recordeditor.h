#pragma once

#include "collection/record.h"

#include <QObject>
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class QWidget;

namespace vm {

class DateEdit;
class DescriptionEdit;
class WebBrowser;

class AmountEdit;
class FunctionKeyTable;
class SevenSegmentDigit;

// The fields of the record editor. It builds the info strip and the three
// editor pages, moves values between the fields and a Record, and keeps the
// derived pictures (symbols, address display, current pictures) in step with
// the fields. What happens on a change is decided by the main window.
class RecordEditor : public QObject {
    Q_OBJECT
public:
    explicit RecordEditor(QObject* parent = nullptr);

    // The areas, to be placed by the window.
    QWidget* buildInfoPanel(QWidget* parent);
    QWidget* buildModelPage(QWidget* parent);
    QWidget* buildOriginalPage(QWidget* parent);
    QWidget* buildSparePage(QWidget* parent);

    // Adapts the fields to a list kind: Art choices, the railway company and
    // the caption of the series field, the decoder panel.
    void setListKind(int listIndex);
    int listKind() const { return m_listKind; }
    bool isAccessoryList() const;

    // The choices of the editable boxes; their texts stay.
    void setProducers(const QStringList& items);
    void setRailCompanies(const QStringList& items);
    void setDecoders(const QStringList& items);
    void setFunctionNames(const QStringList& names);

    // Fills the plain fields from a record (all but the address, the light
    // symbol, the functions and the description, which have their own rules).
    // Returns the texts of amount cells that are no amounts.
    QStringList fillFields(const Record& record);
    // Collects the record from the fields.
    Record collect() const;
    // Empties every field for a new record.
    void clearFields();

    // Selects the choice equal to text (letter case ignored), or none. An
    // editable box shows the text also when it is no choice.
    static void selectText(QComboBox* box, const QString& text);
    // Selects the choice equal to text; a text that is none of the choices is
    // shown greyed in the empty box and kept for the store.
    static void selectOrKeepText(QComboBox* box, const QString& text);

    // Derived pictures.
    void showScaleAndEpochSymbols();
    void showCheckSymbols();
    void showLightSymbol();
    void showAddress(const QString& text);
    void fillAddressList();
    void setCurrentPicture(bool ac, bool dc);

    // The fields, by their names.
    QComboBox* CBArt = nullptr;
    QComboBox* CBNenngr = nullptr;
    QComboBox* CBEpoche = nullptr;
    std::array<QLabel*, 5> ImageSym{};
    QFrame* PanelAdress = nullptr;
    std::array<SevenSegmentDigit*, 5> SevenSegDisp{}; // [0] = units ... [4] = ten-thousands
    QLabel* PanelAC = nullptr;
    QLabel* PanelDC = nullptr;

    QLabel* LblBR = nullptr;
    QLineEdit* EdtBR = nullptr;
    QLabel* LblComp = nullptr;
    QComboBox* CBComp = nullptr;
    QComboBox* CBHerst = nullptr;
    QLineEdit* EdtBestNr = nullptr;
    QComboBox* CBZustand = nullptr;
    QCheckBox* ChkOVP = nullptr;
    QCheckBox* ChkSET = nullptr;
    AmountEdit* EdtPrice = nullptr;
    AmountEdit* EdtCatWorth = nullptr;
    QSpinBox* SELength = nullptr;
    QSpinBox* SEAnz = nullptr;
    DateEdit* DatePicker = nullptr;
    QLineEdit* EdtYear = nullptr;

    QFrame* PanelDecoder = nullptr;
    QComboBox* CBDecoder = nullptr;
    QLabel* LblAdr = nullptr;
    QComboBox* CBAdr = nullptr;
    QLabel* LblDigFmt = nullptr;
    QComboBox* cbDigFmt = nullptr;
    QComboBox* CBLight = nullptr;
    QCheckBox* ChkSound = nullptr;
    QCheckBox* ChkHLA = nullptr;
    QCheckBox* ChkLED = nullptr;
    FunctionKeyTable* VLEFunction = nullptr;

    DescriptionEdit* REBeschr = nullptr;
    QLineEdit* EdtSpareLocal = nullptr;
    QToolButton* BtnSpareBrowse = nullptr;
    QToolButton* BtnSparePartWindow = nullptr;
    // The page's view: a line of text, or the browser once it is made.
    QStackedWidget* SpareView = nullptr;
    QLabel* SpareNotice = nullptr;
    WebBrowser* WebBrowser1 = nullptr;
    // The spare-part browser, made on the first call.
    WebBrowser* spareBrowser();

    QStringList pictures; // the picture list of the record shown

private:
    int m_listKind = 0;
};

} // namespace vm
