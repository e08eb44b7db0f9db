/*
 * Shows messages and file and color dialogs through a replaceable Prompts instance, plus
 * ScriptedPrompts, which answers from prepared queues and records each question. instance returns
 * the installed object when there is one, otherwise one real Prompts made on first use. The real
 * methods open modal QMessageBox windows with German buttons or hand over to the static
 * QFileDialog and QColorDialog functions. ScriptedPrompts appends every question to m_asked, takes
 * its answers from the front of its queues and falls back to a fixed answer when a queue is empty.
 */
#include "platform/prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vm {

namespace {

// Not owned; install sets and clears it.
Prompts* g_installed = nullptr;

} // namespace

Prompts& Prompts::instance()
{
    static Prompts real;
    // The installed object wins; with none, the function-local real one serves.
    return g_installed ? *g_installed : real;
}

void Prompts::install(Prompts* prompts)
{
    // nullptr brings back the real Prompts.
    g_installed = prompts;
}

void Prompts::beep()
{
    QApplication::beep();
}

bool Prompts::show(QWidget* parent, PromptKind kind, const QString& text, const QString& caption,
                   QuestionIcon icon)
{
    QMessageBox box(parent);
    box.setText(text);
    // Sets icon and default title by kind; file and color kinds look like a question but get only
    // an OK button below.
    switch (kind) {
    case PromptKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Information"));
        break;
    case PromptKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("Warnung"));
        break;
    case PromptKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("Fehler"));
        break;
    case PromptKind::Question:
    case PromptKind::FileDialog:
    case PromptKind::ColorDialog:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QStringLiteral("Bestätigen"));
        break;
    }
    // The exclamation icon applies only to a yes/no question.
    if (kind == PromptKind::Question && icon == QuestionIcon::Exclamation) {
        box.setIcon(QMessageBox::Warning);
    }
    // A non-empty caption replaces the default title.
    if (!caption.isEmpty()) {
        box.setWindowTitle(caption);
    }
    // Yes is the default and Escape means No; only a click on Yes returns true.
    if (kind == PromptKind::Question) {
        QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    // Plain messages always return true, whatever closes the box.
    box.exec();
    return true;
}

Prompts::Answer Prompts::questionWithCancel(QWidget* parent, const QString& text,
                                            const QString& caption, QuestionIcon icon)
{
    QMessageBox box(parent);
    box.setText(text);
    // Same icon rule as in show; the caption falls back to "Bestätigen".
    box.setIcon(icon == QuestionIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Question);
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("Bestätigen") : caption);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape maps to Abbrechen; any result other than a click on Ja or Nein counts as Cancel.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) {
        return Answer::Yes;
    }
    return box.clickedButton() == no ? Answer::No : Answer::Cancel;
}

Prompts::OverwriteAnswer Prompts::askOverwrite(QWidget* parent, const QString& text,
                                               const QString& caption)
{
    QMessageBox box(parent);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("Bestätigen") : caption);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    // Both Ja buttons share YesRole and are told apart only by their pointers.
    QPushButton* all = box.addButton(QStringLiteral("Ja, &alle"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) {
        return OverwriteAnswer::Yes;
    }
    if (box.clickedButton() == all) {
        return OverwriteAnswer::YesToAll;
    }
    return box.clickedButton() == no ? OverwriteAnswer::No : OverwriteAnswer::Cancel;
}

QString Prompts::openFileName(QWidget* parent, const QString& title, const QString& folder,
                              const QString& filter)
{
    // Empty when the user cancels.
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QStringList Prompts::openFileNames(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

QString Prompts::existingFolder(QWidget* parent, const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

QString Prompts::saveFileName(QWidget* parent, const QString& title, const QString& suggested,
                              const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

QColor Prompts::color(QWidget* parent, const QColor& initial, const QString& title)
{
    // An invalid color when the user cancels.
    return QColorDialog::getColor(initial, parent, title);
}

bool ScriptedPrompts::show(QWidget*, PromptKind kind, const QString& text, const QString& caption,
                           QuestionIcon)
{
    // Every call is recorded, with the kind it was asked as.
    m_asked.append({kind, text, caption});
    if (kind != PromptKind::Question) {
        return true;
    }
    // Non-questions are always confirmed; questions take the next prepared answer, or No once the
    // queue is empty.
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

Prompts::Answer ScriptedPrompts::questionWithCancel(QWidget*, const QString& text,
                                                    const QString& caption, QuestionIcon)
{
    m_asked.append({PromptKind::Question, text, caption});
    // Three-way answers come first; otherwise the yes/no queue is used, with Yes only for a
    // prepared true.
    if (!m_threeWay.isEmpty()) {
        return m_threeWay.takeFirst();
    }
    return !m_answers.isEmpty() && m_answers.takeFirst() ? Answer::Yes : Answer::No;
}

Prompts::OverwriteAnswer ScriptedPrompts::askOverwrite(QWidget*, const QString& text,
                                                       const QString& caption)
{
    m_asked.append({PromptKind::Question, text, caption});
    // Defaults to No once the queue is empty.
    return m_overwrite.isEmpty() ? OverwriteAnswer::No : m_overwrite.takeFirst();
}

// The texts of the recorded questions of one kind, in the order they were asked.
QStringList ScriptedPrompts::texts(PromptKind kind) const
{
    QStringList result;
    for (const Asked& a : m_asked) {
        if (a.kind == kind) {
            result.append(a.text);
        }
    }
    return result;
}

QStringList ScriptedPrompts::nextFiles(const QString& title)
{
    // Every file or folder dialog takes one queued list and records its title as both text and
    // caption.
    m_asked.append({PromptKind::FileDialog, title, title});
    return m_files.isEmpty() ? QStringList() : m_files.takeFirst();
}

QString ScriptedPrompts::openFileName(QWidget*, const QString& title, const QString&,
                                      const QString&)
{
    const QStringList files = nextFiles(title);
    // A single-file dialog takes the first name of its list, or an empty string for an empty list.
    return files.isEmpty() ? QString() : files.first();
}

QStringList ScriptedPrompts::openFileNames(QWidget*, const QString& title, const QString&,
                                           const QString&)
{
    return nextFiles(title);
}

QString ScriptedPrompts::existingFolder(QWidget*, const QString& title, const QString&)
{
    const QStringList files = nextFiles(title);
    return files.isEmpty() ? QString() : files.first();
}

QString ScriptedPrompts::saveFileName(QWidget*, const QString& title, const QString&,
                                      const QString&)
{
    const QStringList files = nextFiles(title);
    return files.isEmpty() ? QString() : files.first();
}

QColor ScriptedPrompts::color(QWidget*, const QColor&, const QString& title)
{
    m_asked.append({PromptKind::ColorDialog, title, title});
    // An invalid color once the queue is empty, as a cancelled real dialog gives.
    return m_colors.isEmpty() ? QColor() : m_colors.takeFirst();
}

} // namespace vm
