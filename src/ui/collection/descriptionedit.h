#pragma once

#include <QTextEdit>
#include <QTextListFormat>

#include <functional>

class QMenu;

namespace vm {

// The rich-text description of a record. Ctrl+B, Ctrl+I and Ctrl+U switch
// bold, italic and underline of the selection (or of the text about to be
// typed); the context menu adds a "Format" submenu with those and further
// character and list formats. Rich text pasted or dropped in is first reduced
// to the formatting the description keeps, so what is seen after the paste is
// what is stored.
class DescriptionEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit DescriptionEdit(QWidget* parent = nullptr);

    // Each switch turns the format on for the whole selection unless all of
    // it has it already; then it turns it off.
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleStrikeOut();
    void toggleSuperscript();
    void toggleSubscript();
    // Ask for a colour (through the program's prompts) and apply it.
    void chooseTextColor();
    void chooseHighlight();
    // The selected paragraphs become items of a list of that style, or leave
    // it when they are in one already.
    void toggleList(QTextListFormat::Style style);

    // The context menu at pos (viewport coordinates): the standard entries
    // and the "Format" submenu. The caller owns the menu.
    QMenu* createContextMenu(const QPoint& pos);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool formatShortcut(const QKeyEvent* event, bool apply);
    bool selectionHas(const std::function<bool(const QTextCharFormat&)>& has) const;
};

} // namespace vm
