// The card-holder pick: what the dialog is offered, and the report it
// narrows to.

#include "reportfixture.h"
#include "reports/cardholderreport.h"
#include "reports/reportdata.h"
#include "reports/reportpick.h"
#include "settings/messageservice.h"

#include <gtest/gtest.h>

// Lets googletest print a QString in a failure message as quoted text, rather than as raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::reports;

namespace {

// Builds on the report database with one extra visitor row of Users and its passage, then opens a
// card-holder report over that database; the tests drive the pick the way the window does and read
// back what the dialog saw.
class CardHolderPick : public test::ReportDatabase
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the tables exist before the inserts below.
        ReportDatabase::SetUp();
        // A visitor card's row of Users, with a visitor passage.
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Kullanici Tipi]) "
                            "VALUES (50, 500, 'Kart', 'Ziyaretci', 1)"));
        // Card 500 gets a passage with [Kullanici Tipi] 1, so the visitor's row has a record that
        // a staff-only report must leave out.
        exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                            "Kod, [Kullanici Tipi]) VALUES (1, 1, 50, 500, '2024-05-06 08:00:00', 0, 1, 1)"));
        // The environment and report are made after the inserts, so the row of ID 50 is already
        // there when the report loads.
        env = std::make_unique<ReportDataEnvironment>(path());
        report = std::make_unique<CardHolderReport>(
            CardHolderReportServices{db, config, panels, nullptr, messages, *env, path(), QString()});
        // Loading here reads the window's list of people; rows added later are offered by the pick
        // but have no name to show.
        report->load();
    }

    // The dialog: records what it was offered, answers with the row of
    // `chooseId` (or closes without a choice).
    PickDialog scripted(std::optional<int> chooseId)
    {
        // Each call overwrites the recorded columns, IDs and request, so after several picks they
        // describe the last dialog only.
        return [this, chooseId](db::RowSet &rows, const PickRequest &request) -> std::optional<QVariant> {
            offered = rows.columns();
            offeredIds.clear();
            for (int r = 0; r < rows.rowCount(); ++r)
                offeredIds << rows.value(r, QStringLiteral("ID")).toInt();
            last = request;
            // An empty choice stands for the operator closing the dialog.
            if (!chooseId)
                return std::nullopt;
            // The row is found by ID, but the value returned is whatever field the request names,
            // so a wrong returnedField shows up as a wrong person.
            const int row = rows.findRow(QStringLiteral("ID"), *chooseId);
            return rows.value(row, request.returnedField);
        };
    }

    // The window's handler: the label emptied, then the choice.
    void pick(std::optional<int> chooseId, const grid::TranslateFn &translate = {})
    {
        // Cleared first: a closed dialog leaves the label empty while the report keeps its earlier
        // filter.
        label.clear();
        // pickPerson runs only when the dialog gave an ID, so a closed dialog changes neither the
        // label nor the report's person.
        if (const auto id = runReportPick(cardHolderPickProtocol(), db, scripted(chooseId), translate))
            label = report->pickPerson(*id);
    }

    QList<int> personReport()
    {
        // chkAllPersonel false limits the report to the picked person; the tags come back in the
        // report's own order.
        CardHolderChoices c;
        c.chkAllPersonel = false;
        c.opsAccessResult = 0;
        report->makeReport(c);
        return tags(report->mReportRS());
    }

    // The config is built by a lambda so the member is ready before SetUp runs.
    ConfigRecord config = [] {
        ConfigRecord c;
        c.StationMode = 1;
        return c;
    }();
    PanelTable panels;
    ScriptedMessages messages;
    std::unique_ptr<ReportDataEnvironment> env;
    std::unique_ptr<CardHolderReport> report;
    QStringList offered;
    QList<int> offeredIds;
    PickRequest last;
    QString label;
};

TEST_F(CardHolderPick, TheChosenIdNarrowsTheReport)
{
    // The two records of card 111 are equal in every reported column: one row.
    const QList<int> mehmet{103, 104, 106, 109, 111};
    struct Step
    {
        const char *what;
        std::optional<int> choose;
        QString label;
        QList<int> tags;
    };
    // The steps share one report and run in order; the second relies on the first leaving ID 2 as
    // the filter.
    const Step steps[] = {
        {"choose ID 2", 2, "Mehmet Demir", mehmet},
        {"closed after a pick: the earlier person stays the filter", std::nullopt, "", mehmet},
        {"a visitor card's row: no staff rows", 50, "Kart Ziyaretci", {}},
        {"back to ID 1", 1, "Ayse Yilmaz", {101, 102, 105, 108}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        pick(s.choose);
        EXPECT_EQ(label, s.label);
        QList<int> got = personReport();
        // Sorted so the comparison does not depend on the report's row order.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, s.tags);
    }
    // Every row of Users in ID order, every field searchable and shown.
    EXPECT_EQ(offeredIds, (QList<int>{1, 2, 50}));
    EXPECT_EQ(last.searchFields, offered);
    EXPECT_EQ(last.layout.visibleColumns(), offered);
    EXPECT_EQ(last.returnedField, QStringLiteral("ID"));
}

TEST_F(CardHolderPick, ACardHolderAddedAfterOpeningIsOfferedAndNarrowsTheReport)
{
    // Inserted after the report loaded, with no [Kullanici Tipi], and a passage on card 300.
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) VALUES (3, 300, 'Yeni', 'Kisi')"));
    exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, "
                        "[Kullanici Tipi]) VALUES (1, 1, 3, 300, '2024-05-07 08:00:00', 0, 1, 0)"));
    pick(3);
    EXPECT_TRUE(offeredIds.contains(3));
    // The window's list of people was read at opening: no name to show.
    EXPECT_EQ(label, QString());
    // The report is read again at makeReport, so the new person's card 300 is found even though no
    // name was shown.
    EXPECT_EQ(personReport(), QList<int>{300});
}

TEST_F(CardHolderPick, CaptionsAndTitleInAnotherLanguage)
{
    // Translates only the title and the Adi caption; every other text comes back unchanged, so
    // Soyadi keeps its stored name.
    const auto english = [](const QString &t) {
        if (t == QStringLiteral("Kullanıcı Arama"))
            return QStringLiteral("Card Holder Search");
        if (t == QLatin1String("Adi"))
            return QStringLiteral("Name");
        return t;
    };
    // Closing without a choice still records the request, which is all this test reads.
    pick(std::nullopt, english);
    EXPECT_EQ(last.title, QStringLiteral("Card Holder Search"));
    EXPECT_EQ(last.layout.find(QStringLiteral("Adi"))->caption, QStringLiteral("Name"));
    EXPECT_EQ(last.layout.find(QStringLiteral("Soyadi"))->caption, QStringLiteral("Soyadi"));
    // The search fields stay the stored names.
    EXPECT_TRUE(last.searchFields.contains(QStringLiteral("Adi")));
    // A pick with no translation is back to the stored texts: nothing is kept from the English
    // pick.
    pick(std::nullopt);
    EXPECT_EQ(last.title, QStringLiteral("Kullanıcı Arama"));
    EXPECT_EQ(last.layout.find(QStringLiteral("Adi"))->caption, QStringLiteral("Adi"));
}

} // namespace
