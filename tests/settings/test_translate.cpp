/*
 * Checks the translation layer against the fixture's language database. Translator looks a text up
 * in the column that config.Language picks, maps captions by form and control name, and maps a
 * translated text back to its Turkish key. LangFixture supplies the translator, the config it
 * reads, a temporary directory holding the database, and helpers that add rows. Each translator
 * test opens the database first, because an unopened translator returns its input. The remaining
 * tests pin the fixed list of language columns, the order LanguageChanged runs its steps in, the
 * naming of control arrays, and how a server name is found from a network path or a mount table.
 */
#include "langfixture.h"
#include "settings/controlnames.h"
#include "settings/language.h"
#include "settings/languagechanged.h"
#include "settings/messageservice.h"
#include "settings/servername.h"

#include <QFile>

using namespace vt;
using vt::test::LangFixture;

TEST_F(LangFixture, TranslateLooksUpTheTrimmedTextInTheCurrentColumn)
{
    ASSERT_TRUE(translator.open(dir.path()));
    // Each case sets a language index and expects one result from both Translate and
    // TranslateText. The lookup trims spaces and ignores case. It returns the given text
    // untouched, blanks included, when no row matches, when the column is Null, or when the index
    // falls outside 0..10 and so reads Turkce. An empty column yields an empty string, not the
    // input.
    struct Case { int language; QString text; QString want; };
    const Case cases[] = {
        {1, QStringLiteral("  Kaydet "), QStringLiteral("Save")},
        {1, QStringLiteral("KAYDET"), QStringLiteral("Save")},                  // case ignored
        {0, QStringLiteral("  Kaydet "), QStringLiteral("Kaydet")},             // the row's Turkce text
        {1, QStringLiteral("  Yok "), QStringLiteral("  Yok ")},                // no row: unchanged, blanks and all
        {3, QStringLiteral(" Kaydet"), QStringLiteral(" Kaydet")},              // Null column: the given text
        {1, QStringLiteral("Boş"), QString()},                                  // empty column: empty text
        {1, QStringLiteral("Lütfen Panel No'sunu giriniz (1-64 arası)"), QStringLiteral("Please enter the Panel No (1-64)")},
        {10, QStringLiteral("Kapi1"), QStringLiteral("Pintu 1")},               // "Bahasa Melayu", blank in the name
        {42, QStringLiteral("Kaydet"), QStringLiteral("Kaydet")},               // outside 0..10 reads Turkce
        {-1, QStringLiteral("Kaydet"), QStringLiteral("Kaydet")},
        {1, QStringLiteral("x' OR '1'='1"), QStringLiteral("x' OR '1'='1")},    // a value, never SQL
        {1, QStringLiteral("\t Kaydet"), QStringLiteral("\t Kaydet")},          // only blanks are trimmed
    };
    for (const auto &c : cases) {
        // Language is a qint16 field; 42 and -1 still fit in it, so they test the fallback column
        // rather than overflow.
        config.Language = qint16(c.language);
        // The brackets in the failure message make leading and trailing blanks visible.
        EXPECT_EQ(translator.Translate(c.text), c.want) << c.language << " [" << c.text.toStdString() << "]";
        EXPECT_EQ(translator.TranslateText(c.text), c.want);
    }
}

TEST_F(LangFixture, LookupCaptionAndReverseTranslate)
{
    ASSERT_TRUE(translator.open(dir.path()));
    config.Language = 1;
    // Form and control names are matched after trimming. The control is an array member as
    // controlArrayName builds it, and opsMode(0) has no row, so it yields an empty string.
    EXPECT_EQ(translator.LookupCaption(QStringLiteral(" frmTest "), QStringLiteral("opsMode(1)")), QStringLiteral("Server"));
    EXPECT_EQ(translator.LookupCaption(QStringLiteral("frmTest"), QStringLiteral("opsMode(0)")), QString());
    // A Null column, or a control on a form without rows, also yields an empty string, unlike
    // Translate, which hands back its input.
    EXPECT_EQ(translator.LookupCaption(QStringLiteral("frmTest"), QStringLiteral("lblNull")), QString());
    EXPECT_EQ(translator.LookupCaption(QStringLiteral("frmOther"), QStringLiteral("cmdSave")), QString());

    // ReverseTranslate finds the Turkce text whose current column holds the trimmed input, and
    // returns the input as is when nothing matches.
    EXPECT_EQ(translator.ReverseTranslate(QStringLiteral(" Save")), QStringLiteral("Kaydet"));
    EXPECT_EQ(translator.ReverseTranslate(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
    // Language 10 reads the Bahasa Melayu column, so its text maps back to the Turkce key.
    config.Language = 10;
    EXPECT_EQ(translator.ReverseTranslate(QStringLiteral("Pintu 1")), QStringLiteral("Kapi1"));
    for (int lang : {0, 11, -3}) {
        config.Language = qint16(lang);
        // "Save" is an English text; Turkish and out-of-range languages never map back.
        EXPECT_EQ(translator.ReverseTranslate(QStringLiteral("Save")), QStringLiteral("Save")) << lang;
    }
}

TEST_F(LangFixture, EditsShowAtTheNextLookup)
{
    ASSERT_TRUE(translator.open(dir.path()));
    config.Language = 1;
    EXPECT_EQ(translator.Translate(QStringLiteral("Yeni")), QStringLiteral("Yeni"));
    // The first miss is not kept: a row added after a lookup shows at the very next Translate.
    message(QStringLiteral("Yeni"), QStringLiteral("English"), QStringLiteral("New"));
    EXPECT_EQ(translator.Translate(QStringLiteral("Yeni")), QStringLiteral("New"));
}

TEST_F(LangFixture, WithoutADatabaseEverythingStaysTurkish)
{
    config.Language = 1;
    // Before open there is no connection. Translate returns the text with its blank, LookupCaption
    // returns an empty string, and ReverseTranslate returns its input.
    EXPECT_FALSE(translator.isOpen());
    EXPECT_EQ(translator.Translate(QStringLiteral(" Kaydet")), QStringLiteral(" Kaydet"));
    EXPECT_EQ(translator.LookupCaption(QStringLiteral("frmTest"), QStringLiteral("cmdSave")), QString());
    EXPECT_EQ(translator.ReverseTranslate(QStringLiteral("Save")), QStringLiteral("Save"));

    QTemporaryDir empty;
    // Opening a folder without the database fails and leaves no file behind, so a wrong path never
    // creates an empty database.
    EXPECT_FALSE(translator.open(empty.path()));
    EXPECT_FALSE(QFile::exists(empty.filePath(QString::fromLatin1(Translator::kFileName)))) << "must not be created";

    // A file of 4096 'x' bytes under the expected name is not a database, so open fails on it too.
    QFile junk(empty.filePath(QString::fromLatin1(Translator::kFileName)));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_FALSE(translator.open(empty.path()));

    // A second open replaces the first connection.
    ASSERT_TRUE(translator.open(dir.path()));
    // After the second open the connection still answers lookups; Language is still 1 from the
    // start of the test.
    ASSERT_TRUE(translator.open(dir.path()));
    EXPECT_EQ(translator.Translate(QStringLiteral("Kaydet")), QStringLiteral("Save"));
}

TEST_F(LangFixture, MessagesAreTranslatedInsideTheServiceAndScripted)
{
    ASSERT_TRUE(translator.open(dir.path()));
    config.Language = 1;
    // ScriptedMessages records each message instead of showing it, and answerNext queues the
    // answers for the next two questions.
    ScriptedMessages messages;
    messages.setTranslator(&translator);
    messages.answerNext({true, false});

    // Only the Msg parts are translated and recorded as keys. The number and punctuation joined
    // between them pass through unchanged, giving the English sentence checked below.
    messages.inform(Msg("Kaydet") + ": " + QString::number(12) + " " + Msg("Program kapatılacak") + "!");
    EXPECT_TRUE(messages.ask(Msg("Kaydet")));
    EXPECT_FALSE(messages.ask(Msg("Kaydet")));
    EXPECT_FALSE(messages.ask(Msg("Kaydet"))); // unscripted: the default answer, counted
    // Four entries: the one inform and the three asks, the unscripted one included.
    ASSERT_EQ(messages.shown().size(), 4);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Save: 12 The program will be closed!"));
    EXPECT_EQ(messages.shown()[0].keys, (QStringList{QStringLiteral("Kaydet"), QStringLiteral("Program kapatılacak")}));
    EXPECT_EQ(messages.shown()[0].kind, ScriptedMessages::Kind::Message);
    EXPECT_EQ(messages.shown()[1].kind, ScriptedMessages::Kind::Question);
    EXPECT_TRUE(messages.shown()[1].answer);
    EXPECT_EQ(messages.unscriptedQuestions(), 1);

    // With the translator removed, the keys show as given, in Turkish.
    messages.setTranslator(nullptr);
    messages.inform(Msg("Kaydet") + "!");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Kaydet!"));
}

TEST(LanguageTable, ColumnsComeOnlyFromTheFixedList)
{
    // languageColumn maps indices 0..10 to column names and any other index to Turkce, the same
    // fallback Translate uses.
    EXPECT_EQ(languageColumn(0), QStringLiteral("Turkce"));
    EXPECT_EQ(languageColumn(10), QStringLiteral("Bahasa Melayu"));
    EXPECT_EQ(languageColumn(11), QStringLiteral("Turkce"));
    EXPECT_EQ(languageColumn(-1), QStringLiteral("Turkce"));
    // The 17 charset values are compared as a whole array; they are pinned as they stand.
    const std::array<qint16, 17> charset = {162, 1, 178, 238, 238, 238, 0, 238, 238, 204, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(gLanguageCharset, charset);
}

// Whatever order the subsystems join in, the switch of language lays the
// lists and grids out before it requeries the editors, and selects the
// record tabs last.
TEST(LanguageChangedTest, StepsRunInTheirFixedOrderAndLeaveWithTheirWindow)
{
    // The hooks are joined below in a shuffled order. The expected sequence shows that raise
    // orders them by LanguageStep, not by when they were joined.
    LanguageChanged changed;
    QStringList calls;
    QObject program;
    // window is the owner of one step so that deleting it can remove that step; program outlives
    // the test.
    auto *window = new QObject;
    changed.join(&program, LanguageStep::TabLastDaysData, [&] { calls << QStringLiteral("tabs"); });
    changed.join(&program, LanguageStep::cmdRefresh_Click, [&] { calls << QStringLiteral("refresh"); });
    changed.join(window, LanguageStep::RefreshGrid, [&] { calls << QStringLiteral("grid"); });
    changed.join(&program, LanguageStep::RefreshMonitorGrid, [&] { calls << QStringLiteral("events"); });
    changed.join(&program, LanguageStep::InitAllFlexPanelLists, [&] { calls << QStringLiteral("panels"); });
    changed.join(&program, LanguageStep::InitFlexMonitor, [&] { calls << QStringLiteral("monitor"); });
    changed.raise();
    EXPECT_EQ(calls, (QStringList{"panels", "monitor", "grid", "events", "refresh", "tabs"}));

    calls.clear();
    // Deleting the owner drops only its grid step. The other steps keep their order, and the
    // deleted object's callback never runs.
    delete window;
    changed.raise();
    EXPECT_EQ(calls, (QStringList{"panels", "monitor", "events", "refresh", "tabs"}));
}

TEST(ControlNames, ArrayMembersAndTabs)
{
    // controlArrayName appends the index in parentheses, and tabCaptionName appends .Tabs(n).
    EXPECT_EQ(controlArrayName(QStringLiteral("txtFields"), 12), QStringLiteral("txtFields(12)"));
    EXPECT_EQ(tabCaptionName(QStringLiteral("TabMain"), 2), QStringLiteral("TabMain.Tabs(2)"));
    // splitControlArrayName undoes controlArrayName. It returns the name and index only when a
    // non-empty name is followed by a non-negative number in parentheses; each of the five strings
    // below breaks one of those rules.
    const auto split = splitControlArrayName(QStringLiteral("opsClientServer(1)"));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->first, QStringLiteral("opsClientServer"));
    EXPECT_EQ(split->second, 1);
    for (const char *single : {"cmdDB", "x()", "(3)", "a(-1)", "a(b)"})
        EXPECT_FALSE(splitControlArrayName(QString::fromLatin1(single))) << single;
}

TEST(ServerName, FromANetworkPathOfAnyHostLength)
{
    struct Case { const char *path; const char *host; };
    // The host is the text between a leading pair of separators, of either slash kind, and the
    // next separator, after blanks are trimmed. A missing share after the host, an empty host, a
    // drive or local path, or a pair that is not at the start each give an empty string.
    const Case cases[] = {
        {"\\\\SRV01\\Data\\db.mdb", "SRV01"},
        {"//SRV01/Data/db.db", "SRV01"},
        {"\\\\A\\share\\x.db", "A"},                              // one letter
        {"\\\\AB\\s\\x.db", "AB"},
        {"\\\\a-very-long-host.example.local\\s\\x.db", "a-very-long-host.example.local"},
        {"\\\\SRV/Data/db.db", "SRV"},                              // mixed separators
        {"  \\\\SRV\\D\\f.db  ", "SRV"},
        {"\\\\HOST", ""},                                           // no share
        {"\\\\\\share\\f.db", ""},                                  // no host
        {"C:\\Data\\db.mdb", ""},
        {"/home/op/db.db", ""},
        {"X\\\\SRV\\a\\b", ""},                                     // only at the start
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serverNameFromNetworkPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.host)) << c.path;
}

TEST(ServerName, FromTheShareAMountedPathIsOn)
{
    // The text follows the /proc/mounts layout: device, mount point, type and options, with a
    // space inside a field written as \040.
    const QString mounts = QStringLiteral(
        "/dev/sda1 / ext4 rw 0 0\n"
        "//SRV01/Data /mnt/srv cifs rw 0 0\n"
        "srv02:/export /mnt/nfs nfs4 rw 0 0\n"
        "//H3/Ortak\\040Alan /mnt/ortak\\040alan cifs rw 0 0\n"
        "tmpfs /mnt/srv/cache tmpfs rw 0 0\n");
    struct Case { const char *path; const char *host; };
    // A path is matched to the longest mount point it lies under as whole path components, after
    // .. is resolved. The host comes from a //host/share or host:/export device, while a local
    // device such as tmpfs gives an empty string.
    const Case cases[] = {
        {"/mnt/srv/VT480_DB200.db", "SRV01"},
        {"/mnt/srv/sub/../VT480_DB200.db", "SRV01"},
        {"/mnt/srvx/db.db", ""},            // a name that only starts like the mount point
        {"/mnt/srv/cache/db.db", ""},       // a deeper local mount wins
        {"/mnt/nfs/a/b.db", "srv02"},
        {"/mnt/ortak alan/db.db", "H3"},
        {"/home/op/db.db", ""},
        {"relative/db.db", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serverNameFromMounts(QString::fromUtf8(c.path), mounts), QString::fromUtf8(c.host)) << c.path;
}
