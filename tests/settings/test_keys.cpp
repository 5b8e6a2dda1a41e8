// Every key the code passes to a call that translates must have its ChLS row
// in the language sources, so a typo in a Turkish key fails here instead of
// showing an untranslated text in the field. The calls that translate:
// Translate(...), TranslateText(...), Msg(...), and the small forwarding
// helpers named translate(...), tr(...) and T(...).
//
// The rule the scanner relies on: write the key as plain string literals
// directly inside the call, optionally wrapped in QStringLiteral(...) or
// QString::fromUtf8(...); the call may run over several lines and adjacent
// literals are joined:
//     Translate("Kaydet")   Msg("Geçersiz dosya adı!")   tr(QStringLiteral("Aktif"))
// Comments are skipped. Keys built at run time ("Kapi" + n) are outside the
// scan; keep them few.

#include "langsource.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

struct Use
{
    int line;
    QString key;
};

QString unescapeLiteral(const QString &body)
{
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        QChar c = body.at(i);
        if (c == QLatin1Char('\\') && i + 1 < body.size()) {
            const QChar e = body.at(++i);
            c = e == QLatin1Char('n') ? QChar('\n') : e == QLatin1Char('t') ? QChar('\t')
              : e == QLatin1Char('r') ? QChar('\r') : e;
        }
        out += c;
    }
    return out;
}

// The source with its comments blanked out (line breaks kept, so offsets
// still give line numbers); string and character literals stay whole.
QString withoutComments(const QString &source)
{
    QString out = source;
    enum { Code, Line, Block, String, Char } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = Line;
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                state = Block;
                out[i] = u' ';
            } else if (c == u'"') {
                state = String;
            } else if (c == u'\'') {
                state = Char;
            }
            break;
        case Line:
            if (c == u'\n')
                state = Code;
            else
                out[i] = u' ';
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                out[i] = out[i + 1] = u' ';
                ++i;
                state = Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case String:
        case Char:
            if (c == u'\\')
                ++i;
            else if ((state == String && c == u'"') || (state == Char && c == u'\''))
                state = Code;
            break;
        }
    }
    return out;
}

QList<Use> scanKeys(const QString &source)
{
    static const QString literal = QStringLiteral(R"re(u?"(?:[^"\\\n]|\\.)*")re");
    static const QRegularExpression call(
        QStringLiteral(R"re(\b(?:Translate|TranslateText|Msg|translate|tr|T)\s*\(\s*)re")
        + QStringLiteral(R"re((?:QStringLiteral\s*\(\s*|QString::fromUtf8\s*\(\s*)?)re")
        + QStringLiteral("(%1(?:\\s*%1)*)").arg(literal));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    const QString code = withoutComments(source);
    QList<Use> uses;
    auto it = call.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString key;
        auto parts = piece.globalMatch(m.captured(1));
        while (parts.hasNext())
            key += unescapeLiteral(parts.next().captured(1));
        const int line = int(code.left(m.capturedStart(1)).count(QLatin1Char('\n'))) + 1;
        uses.append({line, key});
    }
    return uses;
}

} // namespace

TEST(MessageKeyScanner, FindsTheKeysInEveryWrittenForm)
{
    const QString code = QStringLiteral(
        "x = Translate(\"Kaydet\");\n"
        "y = tr.Translate(QStringLiteral(\"Veritabanı Konumu\")) + Translate( \"İki\" );\n"
        "messages.inform(Msg(\"Bir \\\"alıntı\\\"\") + \". \" + Msg(\"Program kapatılacak\") + \"!\");\n"
        "// Translate(\"in a comment\")\n"
        "explicit Msg(const QString &key); auto m = Msg::raw(\"raw\"); Translate(text);\n"
        "z = TranslateText(u\"Kamera\");\n"
        "a = tr(QStringLiteral(\"Aktif\")) + m_sink->translate(QStringLiteral(\"BEKLEYİNİZ...\"));\n"
        "b = T(\"Evet\"); c = sort(\"x\"); d = attr(\"y\"); /* Msg(\"in a block\") */\n"
        "e = translator.Translate(QStringLiteral(\n"
        "        \"Uzun bir \"\n"
        "        \"anahtar\"));\n"
        "f = QString(\"// not a comment\") + Msg(\"Son\");\n");
    QStringList keys;
    QList<int> lines;
    for (const Use &u : scanKeys(code)) {
        keys << u.key;
        lines << u.line;
    }
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Kaydet"), QStringLiteral("Veritabanı Konumu"), QStringLiteral("İki"),
                                 QStringLiteral("Bir \"alıntı\""), QStringLiteral("Program kapatılacak"),
                                 QStringLiteral("Kamera"), QStringLiteral("Aktif"), QStringLiteral("BEKLEYİNİZ..."),
                                 QStringLiteral("Evet"), QStringLiteral("Uzun bir anahtar"), QStringLiteral("Son")}));
    EXPECT_EQ(lines, (QList<int>{1, 2, 2, 3, 3, 6, 7, 7, 8, 10, 12}));
}

TEST(MessageKeyScanner, EveryKeyInTheSourceTreeHasARow)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("keys"));
    db.setDatabaseName(QStringLiteral(VT_LANG_DB));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    ASSERT_TRUE(db.open()) << VT_LANG_DB;
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT 1 FROM ChLS WHERE Turkce = ? COLLATE NOCASE")));

    QStringList missing;
    int found = 0;
    QDirIterator files(QStringLiteral(VT_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const Use &u : scanKeys(QString::fromUtf8(f.readAll()))) {
            ++found;
            q.addBindValue(u.key); // as the translator looks it up: ASCII letter case aside
            ASSERT_TRUE(q.exec());
            if (!q.next())
                missing << QStringLiteral("%1:%2: \"%3\"").arg(path).arg(u.line).arg(u.key);
            q.finish();
        }
    }
    EXPECT_GE(found, 10) << "the scan found too few keys; is the pattern still right?";
    EXPECT_TRUE(missing.isEmpty()) << "keys without a ChLS row (add them to src/*/lang/*.ChLS.tsv):\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("keys"));
}

using vt::langdb::Table;

TEST(LanguageSources, ParseCellsEscapesAndNull)
{
    QStringList errors;
    const auto s = vt::langdb::parseSource(
        QStringLiteral("x.ChLS.tsv"),
        QByteArray("# comment\nTurkce\tEnglish\tRussian\n\nKaydet\tSave\nSatır\\nİki\t\tДва\nTek\n"), &errors);
    ASSERT_TRUE(s) << errors.join('\n').toStdString();
    EXPECT_EQ(s->table, Table::ChLS);
    ASSERT_EQ(s->rows.size(), 3);
    EXPECT_EQ(s->rows[0][1], QStringLiteral("Save"));
    EXPECT_EQ(s->rows[1][0], QStringLiteral("Satır\nİki"));
    EXPECT_FALSE(s->rows[1][1].has_value()); // empty cell: Null
    EXPECT_EQ(s->rows[1][2], QStringLiteral("Два"));
    EXPECT_FALSE(s->rows[2][1].has_value()); // short line: the rest Null
    EXPECT_EQ(s->lineNumbers[2], 6);
}

TEST(LanguageSources, BadSourcesAreRefused)
{
    struct Case { const char *file; const char *text; };
    const Case cases[] = {
        {"x.tsv", "Turkce\n"},                         // which table?
        {"x.ChLS.tsv", "Turkce\tKlingon\n"},           // not one of the eleven
        {"x.ChLS.tsv", "English\n"},                   // no key column
        {"x.ChLS.tsv", "FName\tTurkce\n"},             // caption column in the message table
        {"x.ChPO.tsv", "OName\tTurkce\n"},             // FName missing
        {"x.ChLS.tsv", "Turkce\tEnglish\na\tb\tc\n"},  // too many cells
        {"x.ChLS.tsv", "Turkce\na\\q\n"},              // unknown escape
    };
    for (const auto &c : cases) {
        QStringList errors;
        EXPECT_FALSE(vt::langdb::parseSource(QString::fromLatin1(c.file), QByteArray(c.text), &errors)) << c.text;
        EXPECT_FALSE(errors.isEmpty());
    }
}

TEST(LanguageSources, KeysAreUniqueAcrossFiles)
{
    QStringList errors;
    const auto a = vt::langdb::parseSource(QStringLiteral("a.ChLS.tsv"), QByteArray("Turkce\nKaydet\n Boşluk\n"), &errors);
    const auto b = vt::langdb::parseSource(QStringLiteral("b.ChLS.tsv"), QByteArray("Turkce\tEnglish\nKAYDET\tSave\n"), &errors);
    const auto c = vt::langdb::parseSource(QStringLiteral("c.ChPO.tsv"),
                                           QByteArray("FName\tOName\tTurkce\nfrmA\tcmdB\tx\nfrmA\tcmdB\ty\nfrmA\tcmdC\tz\n"), &errors);
    ASSERT_TRUE(a && b && c);
    const QStringList problems = vt::langdb::checkKeys({*a, *b, *c});
    ASSERT_EQ(problems.size(), 3) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("a.ChLS.tsv:3"))); // outer blank
    EXPECT_TRUE(problems[1].contains(QStringLiteral("b.ChLS.tsv:2"))); // same key, other case
    EXPECT_TRUE(problems[2].contains(QStringLiteral("c.ChPO.tsv:3")));
}
