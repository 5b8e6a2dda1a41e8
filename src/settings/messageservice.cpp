/*
 * Keeps a message as a list of pieces, each either a key to translate or a text to show as it is,
 * and renders it by translating each key piece and then filling its %n placeholders.
 * MessageService::inform and ask render once, with the translator if one is set, and hand both the
 * rendered text and the Msg itself to the subclass hook, so a recorder can keep the keys beside
 * the words shown. ScriptedMessages pops answers from the front of its queue, falls back to its
 * default answer and counts such questions, and records each box before calling onShown.
 */
#include "settings/messageservice.h"

#include "settings/translator.h"

namespace vt {

namespace {

// %1 ... %9 replaced by args in one pass, so an argument that holds "%1"
// (a sheet named so) stays as it is.
QString filled(const QString &text, const QStringList &args)
{
    // With no args there is nothing to fill, so a key with a literal % is returned untouched.
    if (args.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only one digit is read, and only 1..args.size() is replaced: with two args "%3" stays
        // "%3", "%%1" gives "%" then the first arg, and "%10" gives the first arg followed by "0".
        if (c == u'%' && i + 1 < text.size()) {
            const int n = text.at(i + 1).digitValue();
            if (n >= 1 && n <= args.size()) {
                out += args.at(n - 1);
                // Skips the digit, so it is not copied after the argument.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

Msg Msg::raw(const QString &text)
{
    Msg m;
    // A raw piece has translated false, so render never looks it up and keys() leaves it out.
    m.m_pieces.append({text, false, {}});
    return m;
}

Msg &Msg::operator+=(const Msg &other)
{
    m_pieces.append(other.m_pieces);
    return *this;
}

Msg &Msg::operator+=(const QString &text)
{
    m_pieces.append({text, false, {}});
    return *this;
}

QString Msg::render(const std::function<QString(const QString &)> &translate) const
{
    QString out;
    // Translation comes before filling, so where a language puts %1 decides where the argument
    // lands; an empty translate function leaves each key in its Turkish wording.
    for (const Piece &p : m_pieces)
        out += filled((p.translated && translate) ? translate(p.text) : p.text, p.args);
    return out;
}

QString Msg::turkish() const
{
    return render({});
}

QStringList Msg::keys() const
{
    QStringList out;
    for (const Piece &p : m_pieces)
        if (p.translated)
            out.append(p.text);
    return out;
}

Msg operator+(Msg a, const Msg &b)
{
    a += b;
    return a;
}

Msg operator+(Msg a, const QString &b)
{
    a += b;
    return a;
}

Msg operator+(const QString &a, const Msg &b)
{
    return Msg::raw(a) + b;
}

Msg operator+(Msg a, const char *b)
{
    a += QString::fromUtf8(b);
    return a;
}

QString MessageService::render(const Msg &text) const
{
    // A null translator pointer means no lookup at all, not a failed one.
    if (!m_translator)
        return text.turkish();
    return text.render([this](const QString &key) { return m_translator->Translate(key); });
}

void MessageService::inform(const Msg &text, MsgIcon icon)
{
    showMessage(render(text), text, icon);
}

bool MessageService::ask(const Msg &text, MsgIcon icon)
{
    return askQuestion(render(text), text, icon);
}

void ScriptedMessages::answerNext(std::initializer_list<bool> answers)
{
    for (bool a : answers)
        m_answers.push_back(a);
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out.append(s.text);
    return out;
}

void ScriptedMessages::clear()
{
    m_shown.clear();
    m_answers.clear();
    m_unscripted = 0;
}

void ScriptedMessages::showMessage(const QString &text, const Msg &source, MsgIcon icon)
{
    // A message records answer false; only questions carry a real answer.
    m_shown.append({Kind::Message, text, source.keys(), icon, false});
    if (onShown)
        onShown(m_shown.last());
}

bool ScriptedMessages::askQuestion(const QString &text, const Msg &source, MsgIcon icon)
{
    bool answer = m_defaultAnswer;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    } else {
        // Counted so a test can see that a question arrived with no scripted answer and got the
        // default.
        ++m_unscripted;
    }
    m_shown.append({Kind::Question, text, source.keys(), icon, answer});
    if (onShown)
        onShown(m_shown.last());
    return answer;
}

} // namespace vt
