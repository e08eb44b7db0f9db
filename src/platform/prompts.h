#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace vm {

enum class PromptKind { Information, Warning, Error, Question, FileDialog, ColorDialog };

// The icon of a question box: the question mark, or the exclamation mark for
// a question that warns of losing something.
enum class QuestionIcon { Question, Exclamation };

// Every message box, question and file dialog of the program goes through
// this facade. The installed instance shows real dialogs; tests install a
// ScriptedPrompts that answers from a script and records what was asked.
class Prompts {
public:
    virtual ~Prompts() = default;

    static Prompts& instance();
    // Installs prompts (not owned); nullptr restores the real dialogs.
    static void install(Prompts* prompts);

    // An empty caption gives the kind's own ("Information", "Warnung", ...).
    void information(QWidget* parent, const QString& text, const QString& caption = QString())
    {
        show(parent, PromptKind::Information, text, caption, QuestionIcon::Question);
    }
    void warning(QWidget* parent, const QString& text, const QString& caption = QString())
    {
        show(parent, PromptKind::Warning, text, caption, QuestionIcon::Question);
    }
    void error(QWidget* parent, const QString& text, const QString& caption = QString())
    {
        show(parent, PromptKind::Error, text, caption, QuestionIcon::Question);
    }
    // A question with "Ja" and "Nein"; true only for "Ja".
    bool question(QWidget* parent, const QString& text, const QString& caption = QString(),
                  QuestionIcon icon = QuestionIcon::Question)
    {
        return show(parent, PromptKind::Question, text, caption, icon);
    }

    enum class Answer { Yes, No, Cancel };
    // A question with "Ja", "Nein" and "Abbrechen"; Escape cancels.
    virtual Answer questionWithCancel(QWidget* parent, const QString& text,
                                      const QString& caption = QString(),
                                      QuestionIcon icon = QuestionIcon::Question);

    enum class OverwriteAnswer { Yes, YesToAll, No, Cancel };
    // Whether an existing file is to be replaced: "Ja", "Ja, alle", "Nein"
    // and "Abbrechen"; Escape cancels.
    virtual OverwriteAnswer askOverwrite(QWidget* parent, const QString& text,
                                         const QString& caption);

    // The warning sound for input that was refused.
    virtual void beep();

    // File dialogs; an empty result means the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& filter);
    virtual QStringList openFileNames(QWidget* parent, const QString& title, const QString& folder,
                                      const QString& filter);
    virtual QString existingFolder(QWidget* parent, const QString& title, const QString& folder);
    // The name of a file to write, suggested first; empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& suggested,
                                 const QString& filter);

    // A colour dialog starting at initial; an invalid colour means the user
    // cancelled.
    virtual QColor color(QWidget* parent, const QColor& initial, const QString& title);

protected:
    // Shows one message; returns true for "Ja" on a question (and for any
    // other kind once it was acknowledged).
    virtual bool show(QWidget* parent, PromptKind kind, const QString& text, const QString& caption,
                      QuestionIcon icon);
};

// The test version: records every prompt and answers questions and file
// dialogs from queues. An empty queue answers "Nein" or cancels.
class ScriptedPrompts : public Prompts {
public:
    struct Asked {
        PromptKind kind;
        QString text;
        QString caption;
    };

    ScriptedPrompts() { install(this); }
    ~ScriptedPrompts() override { install(nullptr); }

    void answerNext(bool yes) { m_answers.append(yes); }
    // Answers the next question with three buttons; without one, the next
    // plain answer is taken (true "Ja", false "Nein"), and "Nein" without any.
    void answerNextWith(Answer answer) { m_threeWay.append(answer); }
    // Answers the next overwrite question; without one it answers "Nein".
    void answerNextOverwrite(OverwriteAnswer answer) { m_overwrite.append(answer); }
    void answerNextFiles(const QStringList& files) { m_files.append(files); }
    // An invalid colour cancels the dialog.
    void answerNextColor(const QColor& color) { m_colors.append(color); }

    const QList<Asked>& asked() const { return m_asked; }
    QStringList texts(PromptKind kind) const;
    void clear()
    {
        m_asked.clear();
        m_beeps = 0;
    }
    int beeps() const { return m_beeps; }
    void beep() override { ++m_beeps; }

    QString openFileName(QWidget*, const QString& title, const QString&, const QString&) override;
    QStringList openFileNames(QWidget*, const QString& title, const QString&,
                              const QString&) override;
    QString existingFolder(QWidget*, const QString& title, const QString&) override;
    QString saveFileName(QWidget*, const QString& title, const QString&, const QString&) override;
    QColor color(QWidget*, const QColor& initial, const QString& title) override;
    Answer questionWithCancel(QWidget*, const QString& text, const QString& caption,
                              QuestionIcon) override;
    OverwriteAnswer askOverwrite(QWidget*, const QString& text, const QString& caption) override;

protected:
    bool show(QWidget* parent, PromptKind kind, const QString& text, const QString& caption,
              QuestionIcon icon) override;

private:
    QStringList nextFiles(const QString& title);

    QList<Asked> m_asked;
    QList<bool> m_answers;
    QList<Answer> m_threeWay;
    QList<OverwriteAnswer> m_overwrite;
    QList<QStringList> m_files;
    QList<QColor> m_colors;
    int m_beeps = 0;
};

} // namespace vm
