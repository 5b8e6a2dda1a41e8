#pragma once

// Caption and message translation from the language database (what the
// program calls gLangDb). Every text of the program is Turkish and is its own
// key: messages are looked up in ChLS by their Turkish wording, captions in
// ChPO by window name and object name. A text with no translation is shown
// unchanged, so an empty database leaves the program in Turkish.
//
// Every lookup queries the database again (no cache): a translator's edit
// shows at the next lookup. Keys are compared with letter case ignored for
// the ASCII letters (SQLite's NOCASE); Turkish letters compare exactly,
// which the generated database never needs since its keys are the texts in
// the source.

#include "settings/configrecord.h"
#include "settings/messageservice.h"

#include <QString>

namespace vt {

class Translator
{
public:
    static constexpr const char *kFileName = "VT-480_Lang.db";

    // config: the live settings record; its Language picks the column.
    explicit Translator(const ConfigRecord &config);
    ~Translator();
    Translator(const Translator &) = delete;
    Translator &operator=(const Translator &) = delete;

    // Opens dataFolder/VT-480_Lang.db read-only, releasing any previous
    // connection. A file that is missing, empty, unreadable or without the
    // ChLS and ChPO tables is not open; it is never created. The caller
    // decides what happens then.
    bool open(const QString &dataFolder);
    bool isOpen() const;
    void close();

    // Why the last open() failed.
    enum class OpenFailure { None, Missing, Empty, Unreadable, NoTables };
    OpenFailure openFailure() const { return m_failure; }
    // The file the last open() looked for, in the platform's form.
    QString filePath() const { return m_path; }
    // The reason of the last failed open() with that file, for the message
    // that ends the start: "Dosya bulunamadı: /station/VT-480_Lang.db".
    Msg openFailureDetail() const;

    int language() const { return m_config.Language; }

    // The message text in the current language; text unchanged (blanks
    // and all) when there is no row, the column is Null or the query fails.
    QString Translate(const QString &text) const;
    QString TranslateText(const QString &text) const { return Translate(text); }

    // The caption of objectName on window formName in the current language,
    // or the empty text.
    QString LookupCaption(const QString &formName, const QString &objectName) const;

    // A text of the current language back to its Turkish key; the text
    // unchanged for Turkish, for an unknown text, or a Null key.
    QString ReverseTranslate(const QString &text) const;

private:
    const ConfigRecord &m_config;
    QString m_connectionName;
    QString m_path;
    OpenFailure m_failure = OpenFailure::None;
    bool m_open = false;
};

// The runtime's Trim: leading and trailing blanks only, never tabs or line
// breaks.
QString trimBlanks(const QString &text);

} // namespace vt
