// The report pieces without widgets: the row sort, the column choice, the
// filter rules, the database choice and the card-holder report's lookups.

#include "reportfixture.h"

#include "reports/allboxrules.h"
#include "reports/cardholderreport.h"
#include "reports/reportcolumns.h"
#include "reports/reportdata.h"
#include "reports/reportdatabasechoice.h"
#include "reports/reportrows.h"
#include "settings/messageservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

using namespace vt;
using namespace vt::reports;

namespace {


QList<QVariant> column(const db::RowSet &rows, int c)
{
    QList<QVariant> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, c);
    return out;
}

TEST(ReportSort, AscendingAndStableByAColumnOfTheReport)
{
    const QStringList columns{QStringLiteral("Tag"), QStringLiteral("Adi"), QStringLiteral("Panel")};
    const QList<db::Row> rows{
        {1, QStringLiteral("Şule"), 10}, {2, QVariant(), 2},          {3, QStringLiteral("ayşe"), 10},
        {4, QStringLiteral("Zeki"), 9},  {5, QStringLiteral("Ayşe"), QVariant()}, {6, QStringLiteral("Çetin"), 2},
    };
    struct Case
    {
        const char *column;
        bool sorted;
        QList<QVariant> tags;
    };
    const QList<Case> cases{
        // Numbers by value (10 after 9), equal values keep their order.
        {"Panel", true, {5, 2, 6, 4, 1, 3}},
        // Texts in the language's order, Ç after C and Ş after S, letter
        // case aside; no value first.
        {"Adi", true, {2, 3, 5, 6, 1, 4}},
        // Only a column's own name orders the rows.
        {"panel", false, {1, 2, 3, 4, 5, 6}},
        {"Panel] DESC, [Adi", false, {1, 2, 3, 4, 5, 6}},
        {"", false, {1, 2, 3, 4, 5, 6}},
    };
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        db::RowSet set;
        set.setRows(columns, rows);
        EXPECT_EQ(Sort(set, QString::fromUtf8(c.column)), c.sorted);
        EXPECT_EQ(column(set, 0), c.tags);
    }
    QLocale::setDefault(QLocale::c());
}

// Each case: one column's values in the statement's order (newest first)
// and the order the sort must give, as positions in that list.
TEST(ReportSort, OrdersTurkishLettersNumbersDatesAndEmptyValues)
{
    struct Case
    {
        const char *what;
        QList<QVariant> values;
        QList<int> order;
    };
    const QVariant none;
    const auto t = [](const char *s) { return QVariant(QString::fromUtf8(s)); };
    const QList<Case> cases{
        {"Turkish letters after their Latin ones",
         {t("Şahin"), t("Öztürk"), t("Sarı"), t("Ünal"), t("Çelik"), t("Oruç"), t("Uysal"), t("Cem")},
         {7, 4, 5, 1, 2, 0, 6, 3}},
        {"dotted and dotless i are two letters, each in both cases",
         {t("İpek"), t("ılgın"), t("Irmak"), t("ipek"), t("Işık"), t("Ilgaz")},
         {5, 1, 2, 4, 0, 3}},
        {"small and capital letters are one letter, ties keep the statement's order",
         {t("ayşe"), t("AYŞE"), t("Ayşe"), t("ahmet"), t("AHMET")},
         {3, 4, 0, 1, 2}},
        {"numbers by value, not by their digits",
         {10, 9, 100, -1, 2.5, 9, qlonglong(10000000000LL)},
         {3, 4, 1, 5, 0, 2, 6}},
        {"dates stored as text in the calendar's order",
         {t("2024-06-10 08:00:00"), t("2023-12-31 23:59:59"), t("2024-06-10 07:59:59"), t("2024-01-02 00:00:00")},
         {1, 3, 2, 0}},
        {"no value first, then numbers, then the empty text, then texts",
         {t("b"), none, t(""), 5, QVariant(QMetaType(QMetaType::QString)), t("A"), t(""), 1},
         {1, 4, 7, 3, 2, 6, 5, 0}},
        {"digits in a text compare as letters",
         {t("Blok 10"), t("Blok 9"), t("Blok 1")},
         {2, 0, 1}},
    };
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<db::Row> rows;
        for (int i = 0; i < c.values.size(); ++i)
            rows.append({i, c.values.at(i)});
        db::RowSet set;
        set.setRows({QStringLiteral("Tag"), QStringLiteral("Value")}, rows);
        ASSERT_TRUE(Sort(set, QStringLiteral("Value")));
        QList<int> order;
        for (int r = 0; r < set.rowCount(); ++r) {
            order << set.value(r, 0).toInt();
            // The row moves whole: its other columns come with it.
            EXPECT_EQ(set.value(r, 1), c.values.at(order.last()));
        }
        EXPECT_EQ(order, c.order);
    }
    QLocale::setDefault(QLocale::c());
}

// Many values, repeated in other letter cases: the order is the one that
// comparing every pair of values gives, equal values in the statement's
// order. Each set: values of every kind; texts of digits and the marks of
// dates and times only (dates, times, flats); the same with one text too
// long to be read as such.
TEST(ReportSort, SameOrderAsComparingTheValuesPairByPair)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QStringList words{QStringLiteral("çağrı"), QStringLiteral("Çiğdem"), QStringLiteral("şule"),
                            QStringLiteral("Işıl"), QStringLiteral("ilker"), QStringLiteral("İLKER"),
                            QStringLiteral("öykü"), QStringLiteral("Ümit"), QStringLiteral("umut"),
                            QStringLiteral("zeynep"), QStringLiteral("2024-06-10 08:00:00"), QStringLiteral(""),
                            QStringLiteral("Blok 9"), QStringLiteral("blok 10"), QStringLiteral("a-b"),
                            QStringLiteral("ab")};
    const QString marks = QStringLiteral("0123456789 -:./");
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 1000;
    };
    const auto markText = [&](int longest) {
        QString t;
        const int length = int(next()) % (longest + 1);
        for (int i = 0; i < length; ++i)
            t += marks.at(int(next()) % marks.size());
        return QVariant(t);
    };
    const std::function<QVariant(int)> sets[] = {
        [&](int) {
            const quint32 x = next();
            if (x < 50)
                return QVariant();
            if (x < 300)
                return QVariant(int(next() % 40) - 5);
            if (x < 350)
                return QVariant(double(next() % 40) / 4.0);
            const QString w = words.at(int(next() % words.size()));
            return QVariant((next() % 2) ? w.toUpper() : w);
        },
        [&](int) { return markText(32); },
        [&](int i) { return i == 1500 ? QVariant(QString(33, QLatin1Char('1'))) : markText(6); },
    };
    for (size_t set = 0; set < std::size(sets); ++set) {
        SCOPED_TRACE(testing::Message() << "set " << set);
        QList<db::Row> rows;
        QList<QVariant> values;
        for (int i = 0; i < 3000; ++i) {
            values << sets[set](i);
            rows.append({i, values.last()});
        }
        std::vector<int> expected(size_t(values.size()));
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return compareReportValues(values.at(a), values.at(b)) < 0;
        });
        db::RowSet sorted;
        sorted.setRows({QStringLiteral("Tag"), QStringLiteral("Value")}, rows);
        ASSERT_TRUE(Sort(sorted, QStringLiteral("Value")));
        std::vector<int> got;
        for (int r = 0; r < sorted.rowCount(); ++r)
            got.push_back(sorted.value(r, 0).toInt());
        EXPECT_EQ(got, expected);
    }
    QLocale::setDefault(QLocale::c());
}

TEST(ReportColumnsTest, LayoutColumnChoiceAndSortField)
{
    const QStringList names = cardHolderReportColumns();
    const auto english = [](const QString &t) {
        return t == QStringLiteral("Tarih") ? QStringLiteral("Date")
            : t == QStringLiteral("Giriş")  ? QStringLiteral("Entry")
            : t == QStringLiteral("Çıkış")  ? QStringLiteral("Exit")
                                             : t;
    };
    ReportColumns cols(cardHolderColumnTable());
    grid::GridLayout layout = cols.layout(names, english);
    EXPECT_EQ(layout.visibleColumns().size(), 15);
    EXPECT_TRUE(layout.find(QStringLiteral("Resim"))->hidden);
    EXPECT_EQ(layout.find(QStringLiteral("Tarih"))->caption, QStringLiteral("Date"));
    EXPECT_EQ(layout.find(QStringLiteral("Tarih"))->width, 1600 / 15);
    const int gecis = layout.indexOf(QStringLiteral("Gecis"));
    EXPECT_EQ(layout.displayText(gecis, 0), QStringLiteral("Entry"));
    EXPECT_EQ(layout.displayText(gecis, 1), QStringLiteral("Exit"));
    EXPECT_EQ(layout.displayText(gecis, 7), QStringLiteral("Exit"));

    cols.fill(names, english);
    EXPECT_EQ(cols.lstFields().size(), 17);
    EXPECT_EQ(cols.mFieldNames().size(), 18);
    EXPECT_TRUE(cols.mFieldNames().first().isEmpty());
    EXPECT_EQ(cols.mFieldNames().at(15), QStringLiteral("Tarih"));
    EXPECT_EQ(cols.lstFields().at(14), QStringLiteral("Date"));

    // Before the window has loaded a tick does not reach the grid.
    EXPECT_FALSE(cols.lstFields_Click(4, false, false, layout));
    EXPECT_FALSE(layout.find(QStringLiteral("TCKimlik"))->hidden);
    // Once loaded every column follows its item, the pictures included.
    EXPECT_TRUE(cols.lstFields_Click(2, false, true, layout));
    EXPECT_TRUE(layout.find(QStringLiteral("TCKimlik"))->hidden);
    EXPECT_TRUE(layout.find(QStringLiteral("Adi"))->hidden);
    EXPECT_FALSE(layout.find(QStringLiteral("Resim"))->hidden);

    const auto reverse = [](const QString &t) { return t == QLatin1String("Date") ? QStringLiteral("Tarih") : t; };
    EXPECT_EQ(ReportColumns::sortField(QStringLiteral("  Date "), reverse), QStringLiteral("Tarih"));
    EXPECT_EQ(ReportColumns::sortField(QStringLiteral("   "), reverse), QString());
}

TEST(FilterRules, BoxesCascadeOnlyWhenTheirValueChanges)
{
    AllBoxRules rules(cardHolderBoxRules());
    QStringList emptied;
    QStringList ran;
    rules.onEmptied = [&](const QString &c) { emptied << c; };
    rules.onValue = [&](const QString &box, bool) { ran << box; };
    rules.open();
    for (const char *c : {"cmdAra", "cmbGroups", "chkTwoDate", "dateStart", "dateEnd", "chkTwoHour", "dtHourStart",
                          "txtPlate", "cmbBlok", "txtDaire", "cmbSirket", "cmbDepartman", "opsType(0)", "lstPanel",
                          "chkReaders(3)", "cmbZones", "lblAllZones"})
        EXPECT_FALSE(rules.isEnabled(QString::fromLatin1(c))) << c;
    EXPECT_FALSE(rules.value(QStringLiteral("chkTwoDate")));

    // The zone filter excludes the panel and door filters.
    rules.setValue(QStringLiteral("chkAllStations"), false);
    rules.setValue(QStringLiteral("chkAllReaders"), false);
    EXPECT_TRUE(rules.isEnabled(QStringLiteral("lstPanel")));
    EXPECT_TRUE(rules.isEnabled(QStringLiteral("chkReaders(0)")));
    rules.setValue(QStringLiteral("chkAllZones"), false);
    EXPECT_TRUE(rules.value(QStringLiteral("chkAllStations")));
    EXPECT_TRUE(rules.value(QStringLiteral("chkAllReaders")));
    EXPECT_FALSE(rules.isEnabled(QStringLiteral("lstPanel")));
    EXPECT_FALSE(rules.isEnabled(QStringLiteral("chkReaders(2)")));
    EXPECT_TRUE(rules.isEnabled(QStringLiteral("cmbZones")));
    rules.setValue(QStringLiteral("chkAllStations"), false);
    EXPECT_TRUE(rules.value(QStringLiteral("chkAllZones")));
    EXPECT_FALSE(rules.isEnabled(QStringLiteral("cmbZones")));
    EXPECT_TRUE(rules.value(QStringLiteral("chkAllReaders")));

    // Dates: the end date follows "two dates", the hours stay until asked.
    rules.setValue(QStringLiteral("chkAllDates"), false);
    EXPECT_FALSE(rules.isEnabled(QStringLiteral("dateEnd")));
    EXPECT_FALSE(rules.isEnabled(QStringLiteral("dtHourStart")));
    rules.setValue(QStringLiteral("chkTwoDate"), true);
    rules.setValue(QStringLiteral("chkTwoHour"), true);
    EXPECT_TRUE(rules.isEnabled(QStringLiteral("dateEnd")));
    EXPECT_TRUE(rules.isEnabled(QStringLiteral("dtHourEnd")));
    rules.setValue(QStringLiteral("chkAllDates"), true);
    EXPECT_FALSE(rules.value(QStringLiteral("chkTwoHour")));
    EXPECT_TRUE(rules.value(QStringLiteral("chkTwoDate")));
    rules.setValue(QStringLiteral("chkAllDates"), false);
    EXPECT_TRUE(rules.isEnabled(QStringLiteral("dateEnd")));
    EXPECT_FALSE(rules.isEnabled(QStringLiteral("dtHourStart")));

    // A box set to the value it has runs nothing.
    ran.clear();
    emptied.clear();
    rules.setValue(QStringLiteral("chkAllPersonel"), true);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(emptied.isEmpty());
    rules.setValue(QStringLiteral("chkAllPersonel"), false);
    rules.setValue(QStringLiteral("chkAllPersonel"), true);
    EXPECT_EQ(emptied, QStringList{QStringLiteral("lblPersonelAdi")});
}

class ScriptedDialog : public BackupFileDialog
{
public:
    std::optional<QString> getOpenFileName(const QString &title, const QString &folder,
                                           const QString &filter) override
    {
        asked << title << folder << filter;
        return answer;
    }
    std::optional<QString> answer;
    QStringList asked;
};

class DatabaseChoice : public test::ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        yedek = filePath(QStringLiteral("Yedek"));
        QDir().mkpath(yedek);
        backup = yedek + QStringLiteral("/Yedek-01_05_2024 - 120000.db");
        {
            db::Database copy = test::copySchemaDatabase(backup);
            ASSERT_TRUE(copy.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], "
                                                 "Tarih, [Gecis Tipi], Kod) VALUES (1, 1, 1, 900, "
                                                 "'2023-01-01 08:00:00', 0, 1)"))
                            .ok());
        }
        notADatabase = yedek + QStringLiteral("/notes.db");
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database at all, just some text to fill the header and more");
        f.close();
        env = std::make_unique<ReportDataEnvironment>(path());
    }

    std::unique_ptr<CardHolderReport> report()
    {
        return std::make_unique<CardHolderReport>(CardHolderReportServices{
            db, config, panels, nullptr, messages, *env, path(), yedek});
    }

    QString yedek, backup, notADatabase;
    ConfigRecord config = [] {
        ConfigRecord c;
        c.StationMode = 1;
        return c;
    }();
    PanelTable panels;
    ScriptedMessages messages;
    std::unique_ptr<ReportDataEnvironment> env;
    ScriptedDialog dialog;
};

TEST_F(DatabaseChoice, StatesAndWhereEachReportReads)
{
    auto r = report();
    r->load();
    ReportDatabaseChoice &c = r->databaseChoice();
    EXPECT_EQ(c.opsDBType(), 0);
    EXPECT_FALSE(c.cmdSelectDBEnabled());
    EXPECT_EQ(c.lblCurrentDB(), path());
    EXPECT_EQ(env->dataSource(), path());
    CardHolderChoices all;
    all.opsAccessResult = 0;

    // The backup option without a file: the main database, no message.
    c.opsDBType_Click(1);
    EXPECT_TRUE(c.cmdSelectDBEnabled());
    EXPECT_EQ(c.lblCurrentDB(), QString());
    EXPECT_EQ(r->makeReport(all).count, 10);
    EXPECT_TRUE(messages.shown().isEmpty());

    // Cancelling keeps what was shown.
    c.cmdSelectDB_Click(dialog);
    EXPECT_EQ(dialog.asked.at(1), yedek);
    EXPECT_TRUE(dialog.asked.at(2).endsWith(QStringLiteral("(*.db)")));
    EXPECT_EQ(c.lblCurrentDB(), QString());

    // A backup that opens: the report and the print read it.
    const QStringList before = QDir(yedek).entryList(QDir::Files);
    dialog.answer = backup;
    c.cmdSelectDB_Click(dialog);
    EXPECT_EQ(c.lblCurrentDB(), backup);
    const auto fromBackup = r->makeReport(all);
    EXPECT_EQ(fromBackup.count, 1);
    EXPECT_EQ(r->mReportRS().value(0, QStringLiteral("Kart ID")).toInt(), 900);
    EXPECT_EQ(env->dataSource(), backup);
    EXPECT_TRUE(env->isOpen());
    EXPECT_EQ(QDir(yedek).entryList(QDir::Files), before) << "nothing is made beside a backup";
    EXPECT_TRUE(messages.shown().isEmpty());

    // A file that is no database: told, the main database used, and the
    // choice back on it (the window names what the rows come from); the
    // next report reads it without a word.
    dialog.answer = notADatabase;
    c.cmdSelectDB_Click(dialog);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_EQ(r->makeReport(all).count, 10);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().last().keys.first(),
                  QStringLiteral("Seçilen veritabanına bağlantı sağlanamadı, Ana veritabanı kullanılacak."));
        EXPECT_EQ(c.opsDBType(), 0);
        EXPECT_FALSE(c.cmdSelectDBEnabled());
        EXPECT_EQ(c.lblCurrentDB(), path());
        EXPECT_EQ(env->dataSource(), path());
    }

    // To the backup again: a new pick.
    c.opsDBType_Click(1);
    EXPECT_TRUE(c.cmdSelectDBEnabled());
    EXPECT_EQ(c.lblCurrentDB(), QString());
}

// The main database picked as the backup: the report reads the live file,
// rows its log holds included, not an unchanging picture of it.
TEST_F(DatabaseChoice, TheMainDatabasePickedAsTheBackupIsReadLive)
{
    ASSERT_EQ(db.scalar(QStringLiteral("PRAGMA journal_mode=WAL"))->toString(), QStringLiteral("wal"));
    auto r = report();
    r->load();
    CardHolderChoices all;
    all.opsAccessResult = 0;
    const int before = r->makeReport(all).count;
    ASSERT_TRUE(test::insertTaggedRecord(db, {112, 1, 1, 1, "2024-05-06 08:00:00", 0, 1}).ok());   // in the log only

    ReportDatabaseChoice &c = r->databaseChoice();
    c.opsDBType_Click(1);
    dialog.answer = path();
    c.cmdSelectDB_Click(dialog);
    EXPECT_EQ(r->makeReport(all).count, before + 1);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(env->dataSource(), path());
    EXPECT_TRUE(env->isOpen());
}

TEST_F(DatabaseChoice, ABackupPathIsAFileNameNotAConnectionText)
{
    auto r = report();
    r->load();
    dialog.answer = backup + QStringLiteral(";Mode=ReadWrite");
    r->databaseChoice().opsDBType_Click(1);
    r->databaseChoice().cmdSelectDB_Click(dialog);
    EXPECT_EQ(r->makeReport({}).count, 7);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().first().text.contains(QStringLiteral(";Mode=ReadWrite")));
}

// A backup beside which a writer that stopped half way left its journal:
// the file holds part of a change the journal would undo. Read as it lies,
// a report would show the half-made change (no rows where the copy holds
// twelve) as if it had been saved. The copy is refused with the journal's
// message and the report reads the main database; nothing is made, changed
// or removed beside the copy. A journal that holds nothing to put back
// keeps the copy readable.
TEST_F(DatabaseChoice, ABackupWithAHalfMadeChangeBesideItIsRefusedAndTold)
{
    struct Case
    {
        const char *name;
        bool halfMade; // else: an empty journal, nothing to put back
    };
    const Case cases[] = {{"a writer stopped half way through deleting its records", true},
                          {"an empty journal beside it", false}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = yedek + QStringLiteral("/Yedek-01_06_2024 - 12000%1.db").arg(++n);
        {
            db::OpenOptions rollback;
            rollback.journal = db::JournalMode::Rollback;
            db::Database made = test::copySchemaDatabase(copy, rollback);
            for (int i = 0; i < 12; ++i)
                ASSERT_TRUE(made.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], "
                                                     "Tarih, [Gecis Tipi], Kod) VALUES (1, 1, 1, 900, :t, 0, 1)"),
                                      {{QStringLiteral(":t"), QStringLiteral("2023-01-01 08:00:%1").arg(i, 2, 10,
                                                                                                        QLatin1Char('0'))}})
                                .ok());
        }
        const QString journal = copy + QStringLiteral("-journal");
        if (c.halfMade) {
            QProcess writer;
            writer.start(QStringLiteral(VT_DBPEER), {QStringLiteral("dies-writing"), copy,
                                                     QStringLiteral("PRAGMA cache_size = 1; DELETE FROM AccessDatas")});
            ASSERT_TRUE(writer.waitForFinished(60000));
            ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        } else {
            QFile empty(journal);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFileInfo::exists(journal));
        const QStringList before = QDir(yedek).entryList(QDir::Files);

        messages.clear();
        auto r = report();
        r->load();
        ReportDatabaseChoice &choice = r->databaseChoice();
        choice.opsDBType_Click(1);
        dialog.answer = copy;
        choice.cmdSelectDB_Click(dialog);
        CardHolderChoices all;
        all.opsAccessResult = 0;
        const int count = r->makeReport(all).count;
        if (c.halfMade) {
            EXPECT_EQ(count, 10) << "the main database's records";
            ASSERT_EQ(messages.shown().size(), 1);
            const ScriptedMessages::Shown &told = messages.shown().first();
            ASSERT_EQ(told.keys.size(), 2) << told.text.toStdString();
            EXPECT_EQ(told.keys.at(0),
                      QStringLiteral("Seçilen veritabanına bağlantı sağlanamadı, Ana veritabanı kullanılacak."));
            EXPECT_EQ(told.keys.at(1), db::journalLeftBehindMessage(copy, true));
            EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(copy))) << told.text.toStdString();
            // What was found and that the copy is refused, nothing more:
            // whose journal it is nobody knows, and opened with it to
            // write, the copy would take a stranger's pages.
            EXPECT_EQ(told.keys.at(1),
                      QStringLiteral("%1 yanında bir günlük dosyası (-journal) bulundu; bu yedek kopya reddedildi."));
            EXPECT_EQ(env->dataSource(), path());
            // The window names the main database the rows came from, as
            // chosen; the backup is picked again from the backup option.
            EXPECT_EQ(choice.opsDBType(), 0);
            EXPECT_EQ(choice.lblCurrentDB(), path());
            EXPECT_FALSE(choice.cmdSelectDBEnabled());
            EXPECT_EQ(r->makeReport(all).count, 10);
            EXPECT_EQ(messages.shown().size(), 1) << "the next report reads the main database without a word";
            // The print's connection refuses it the same way.
            const db::Status printed = env->pointAtBackup(copy);
            EXPECT_EQ(printed.kind(), db::ErrorKind::JournalLeftBehind) << printed.error().toStdString();
            EXPECT_FALSE(env->isOpen());
        } else {
            EXPECT_EQ(count, 12);
            EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join("|").toStdString();
            EXPECT_EQ(env->dataSource(), copy);
        }
        r.reset();
        EXPECT_EQ(QDir(yedek).entryList(QDir::Files), before) << "nothing is made or removed beside the copy";
    }
}

TEST_F(DatabaseChoice, ARefusedReportIsToldWithItsReasonAndLeavesAnEmptyGrid)
{
    auto r = report();
    r->load();
    ASSERT_GT(r->mReportRS().rowCount(), 0);
    exec(QStringLiteral("ALTER TABLE Users RENAME TO UsersGone"));
    const auto out = r->makeReport({});
    EXPECT_FALSE(out.status.ok());
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(r->mReportRS().rowCount(), 0);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().keys.first(), QStringLiteral("Rapor oluşturulamadı:"));
    EXPECT_TRUE(messages.shown().first().text.contains(QStringLiteral("Users"))) << messages.texts().join("|").toStdString();
}

TEST_F(DatabaseChoice, LookupFiltersOverEmptyTablesAreLeftOut)
{
    for (const char *table : {"Sirketler", "Departmanlar", "Bloklar", "GroupsMaster", "Users", "GlobalZones"})
        exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    auto r = report();
    r->load();
    CardHolderChoices c;
    c.opsAccessResult = 0;
    c.chkAllSirket = c.chkAllDepartman = c.chkAllBlocks = c.chkAllGroups = c.chkAllPersonel = c.chkAllZones = false;
    c.cmbSirket = c.cmbDepartman = c.cmbBlok = c.cmbZones = -1;
    const CardHolderFilters f = r->resolve(c);
    EXPECT_FALSE(f.company || f.department || f.block || f.group || f.person || f.zone);
    EXPECT_TRUE(r->mZoneName().isEmpty());
    EXPECT_EQ(r->makeReport(c).count, 10);
}

TEST_F(DatabaseChoice, ChosenLookupRowsBecomeTheKeys)
{
    auto r = report();
    r->load();
    CardHolderChoices c;
    c.opsAccessResult = 0;
    c.chkAllSirket = false;
    c.cmbSirket = 1;               // Beta
    EXPECT_EQ(r->makeReport(c).count, 5);
    c.chkAllSirket = true;
    c.chkAllGroups = false;        // the first group until another is picked
    EXPECT_EQ(r->makeReport(c).count, 5);
    r->cmbGroups_Click(1);         // Yonetim
    EXPECT_EQ(r->makeReport(c).count, 4);
    c.chkAllGroups = true;
    c.chkAllPersonel = false;      // the first card holder by Kayit No
    EXPECT_EQ(r->makeReport(c).count, 4);
    c.chkAllPersonel = true;
    c.chkAllZones = false;
    c.cmbZones = 2;
    r->makeReport(c);
    EXPECT_EQ(r->mZoneName(), r->mGlobalZonesRS().value(2, QStringLiteral("Global Bolge Adi")).toString());
    EXPECT_FALSE(r->mZoneName().isEmpty());
}

// An opening whose third lookup list could not be read (its table gone for
// the while): the lists read before it serve their filters; a filter over
// that list or one after it makes no report, told and why, also once the
// table is back (the lists are read again when the window opens again).
TEST_F(DatabaseChoice, AReportNeedingAListTheOpeningCouldNotReadIsNotMade)
{
    exec(QStringLiteral("ALTER TABLE Sirketler RENAME TO SirketlerGone"));
    auto r = report();
    r->load();
    ASSERT_EQ(messages.shown().size(), 1) << "the opening tells its failed read";
    exec(QStringLiteral("ALTER TABLE SirketlerGone RENAME TO Sirketler"));

    const QStringList refused{QStringLiteral("Rapor oluşturulamadı:"),
                              QStringLiteral("Listeler pencere açılırken okunamadı; pencereyi kapatıp yeniden açınız.")};
    const struct
    {
        const char *cleared;
        bool CardHolderChoices::*box;
        bool made;
    } cases[] = {
        {"none", nullptr, true},
        {"zones, read before", &CardHolderChoices::chkAllZones, true},
        {"departments, read before", &CardHolderChoices::chkAllDepartman, true},
        {"companies, the failed read", &CardHolderChoices::chkAllSirket, false},
        {"blocks, after it", &CardHolderChoices::chkAllBlocks, false},
        {"groups, after it", &CardHolderChoices::chkAllGroups, false},
        {"card holders, after it", &CardHolderChoices::chkAllPersonel, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cleared);
        messages.clear();
        CardHolderChoices choices;
        choices.opsAccessResult = 0;
        if (c.box)
            choices.*c.box = false;
        const ColumnReport::Outcome out = r->makeReport(choices);
        EXPECT_EQ(out.status.ok(), c.made) << out.status.error().toStdString();
        if (c.made) {
            EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join("|").toStdString();
            continue;
        }
        EXPECT_EQ(out.count, 0);
        EXPECT_EQ(r->mReportRS().rowCount(), 0) << "the last report does not stay as this one's answer";
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().keys, refused);
    }

    // A card holder picked in the pick dialog needs no list.
    messages.clear();
    r->pickPerson(1);
    CardHolderChoices picked;
    picked.opsAccessResult = 0;
    picked.chkAllPersonel = false;
    const ColumnReport::Outcome out = r->makeReport(picked);
    EXPECT_TRUE(out.status.ok());
    EXPECT_GT(out.count, 0);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join("|").toStdString();
}

// A report that could not be made because another station holds the file is
// told in the operator's words, as the rest of the program tells it, whether
// the failure kept its kind or only the driver's text (a read through a row
// set); any other failure with the driver's reason, a table locked inside
// the station's own connection too.
TEST(ReportNotMade, AFileHeldByAnotherStationIsToldInTheOperatorsWords)
{
    const QString notMade = QStringLiteral("Rapor oluşturulamadı:");
    const QString held = QStringLiteral("Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
    const QString other = QStringLiteral("no such table: Bloklar Unable to execute statement");
    const QString tableLocked = QStringLiteral("database table is locked Unable to fetch row");
    const struct
    {
        const char *name;
        db::Status failed;
        QString text;
    } cases[] = {
        {"kind kept", db::Status::failure(QStringLiteral("database is locked"), db::ErrorKind::BusyOrLocked), held},
        {"text in English", db::Status::failure(QStringLiteral("database is locked Unable to fetch row")), held},
        {"text in Turkish", db::Status::failure(QStringLiteral("database is locked Satır getirilemedi")), held},
        {"a table locked", db::Status::failure(tableLocked), tableLocked},
        {"a table locked, kind kept", db::Status::failure(tableLocked, db::ErrorKind::BusyOrLocked), tableLocked},
        {"another failure", db::Status::failure(other), other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        tellReportNotMade(messages, c.failed);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().text.toStdString(), (notMade + u'\n' + c.text).toStdString());
        EXPECT_EQ(messages.shown().first().keys.contains(held), c.text == held);
    }
}

} // namespace
