#pragma once

// Every message box and yes/no question of the program goes through a
// MessageService. A message is a Msg: Turkish key texts, each translated
// inside the service, joined with untranslated pieces (numbers, names,
// punctuation, line breaks):
//
//     messages.inform(Msg("Geçersiz dosya adı!"));
//     messages.inform(Msg("Başlangıç ayarları yapılmadı.") + "\n" + Msg("Program kapatılacak!"));
//     if (messages.ask(Msg("...") + " " + QString::number(panelNo))) ...
//
// Write each key as ONE plain string literal directly inside Msg(...) or
// Translate(...): the key test scans src/ for exactly that shape and fails
// when the language database has no ChLS row for it.
//
// The window build shows a QMessageBox; tests use ScriptedMessages, which
// answers from a script and records what was shown, so nothing blocks.

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace vt {

class Translator;

class Msg
{
public:
    Msg() = default;
    // A Turkish key, translated when the message is shown.
    explicit Msg(const QString &key) { m_pieces.append({key, true, {}}); }
    // A Turkish key with %1, %2 ... (up to %9) standing for args, filled in
    // after translation, so each language puts a name or a value where its
    // sentence needs it. A key built elsewhere (a reader's reason) comes
    // this way; the key test cannot see it, its rows are the caller's care.
    Msg(const QString &key, const QStringList &args) { m_pieces.append({key, true, args}); }

    // A piece shown as it is.
    static Msg raw(const QString &text);

    Msg &operator+=(const Msg &other);
    Msg &operator+=(const QString &text);

    // The text with every key passed through translate.
    QString render(const std::function<QString(const QString &)> &translate) const;
    // The text untranslated (the Turkish wording).
    QString turkish() const;
    // The keys, in order.
    QStringList keys() const;

private:
    struct Piece
    {
        QString text;
        bool translated;
        QStringList args;
    };
    QList<Piece> m_pieces;
};

Msg operator+(Msg a, const Msg &b);
Msg operator+(Msg a, const QString &b);
Msg operator+(const QString &a, const Msg &b);
Msg operator+(Msg a, const char *b);

enum class MsgIcon { None, Information, Warning, Critical, Question };

class MessageService
{
public:
    virtual ~MessageService() = default;

    // Keys are translated with translator; without one (or while it is not
    // open) they are shown in Turkish.
    void setTranslator(const Translator *translator) { m_translator = translator; }
    const Translator *translator() const { return m_translator; }

    // A box with only an OK button.
    void inform(const Msg &text, MsgIcon icon = MsgIcon::None);
    // A yes/no question; true for yes.
    bool ask(const Msg &text, MsgIcon icon = MsgIcon::Question);

    // The rendered text as the operator would read it.
    QString render(const Msg &text) const;

protected:
    virtual void showMessage(const QString &text, const Msg &source, MsgIcon icon) = 0;
    virtual bool askQuestion(const QString &text, const Msg &source, MsgIcon icon) = 0;

private:
    const Translator *m_translator = nullptr;
};

// For tests: answers questions from a queue and records everything shown.
class ScriptedMessages final : public MessageService
{
public:
    enum class Kind { Message, Question };
    struct Shown
    {
        Kind kind;
        QString text;      // as rendered, translated
        QStringList keys;  // the Turkish keys it was built from
        MsgIcon icon;
        bool answer;       // the answer given to a question; false for a message
    };

    // Answers for the next questions, in order. When the queue is empty a
    // question gets defaultAnswer() and counts as unscripted.
    void answerNext(bool yes) { m_answers.push_back(yes); }
    void answerNext(std::initializer_list<bool> answers);
    void setDefaultAnswer(bool yes) { m_defaultAnswer = yes; }
    bool defaultAnswer() const { return m_defaultAnswer; }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    int unscriptedQuestions() const { return m_unscripted; }
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear();

    // Called after each record, e.g. to close a window from inside a modal
    // message as an operator would.
    std::function<void(const Shown &)> onShown;

protected:
    void showMessage(const QString &text, const Msg &source, MsgIcon icon) override;
    bool askQuestion(const QString &text, const Msg &source, MsgIcon icon) override;

private:
    QList<Shown> m_shown;
    std::deque<bool> m_answers;
    bool m_defaultAnswer = false;
    int m_unscripted = 0;
};

} // namespace vt
