// The operator's record download against fake panels on loopback, with a
// real database file, scripted questions and a scripted log-in.

#include "fileheldbypeer.h"
#include "recordfixture.h"
#include "records/recorddownload.h"
#include "settings/configrecord.h"
#include "settings/translator.h"

#include <functional>
#include <memory>

using namespace vt;
using namespace vt::records;
using panels::RunOutcome;
using panels::RunScope;

namespace {

// Runs the operator's record download against fake panels on loopback with a real database file,
// checking the questions shown, the label lines, the stored rows, the frame codes each panel
// received and the per-panel reports. The helpers below build the exact Turkish lines the download
// writes, and kAsk is what is appended to a panel's line when the all-panels run asks whether to
// go on. The Download fixture creates a new RecordDownload for each read, so lastReports describes
// only that run. Each run needs a Yes scripted for its first question, and a case that ends a
// panel badly in the all-panels scope scripts a second answer as well; otherwise
// unscriptedQuestions counts it.
const QString kAsk = QStringLiteral(", \r\nDevam Etmek İstiyor musunuz?");

// erasedOnePanel is the selected panel's plain erase line; erased is the line for the same outcome
// in the all-panels scope and after an erase retry, as the erase cases show.
QString erasedOnePanel(int p) { return QStringLiteral("İşlem Tamamlandı, Offline Kayıtlar Silindi... Panel: %1").arg(p); }
QString erased(int p) { return QStringLiteral("İşlem başarı ile tamamlandı! Panel: %1").arg(p); }
// Written when the panel refused the erase twice; in the all-panels scope this line is also
// followed by the go-on question.
QString eraseFailed(int p)
{
    return QStringLiteral("İşlem başarı ile tamamlandı!, Fakat Offline Kayıtlar Silinemedi! Panel: %1").arg(p);
}
// Written when the count or the record stream cannot be read; nothing from that panel is stored or
// erased.
QString readFailed(int p) { return QStringLiteral("Offline Kayıtlar Alınamadı... Panel: %1").arg(p); }
// Written when the rows could not be stored; the panel is then not erased.
QString storeFailed(int p) { return QStringLiteral("Offline Kayıtlar Veritabanına Eklenemedi! Panel: %1").arg(p); }
// The line says why: here another station held the file.
QString cardsUnread(int p)
{
    return QStringLiteral("Offline Kayıtlar Veritabanına Eklenemedi!, Kart Numaraları Veritabanından Okunamadı! "
                          "Panel: %1, Veritabanı başka bir istasyonda kullanılıyor.")
        .arg(p);
}
// The line when no erase was asked for (chkClearRAM off); it names no panel.
const QString kKept = QStringLiteral("İşlem başarı ile tamamlandı!, Offline Kayıtları Silmeyi Unutmayın!");
// The recount before the erase did not match the messages taken, so the memory is kept.
QString keptForTheRest(int p)
{
    return QStringLiteral("İşlem başarı ile tamamlandı!, Fakat Panelde Alınmamış Kayıtlar Var, "
                          "Offline Kayıtlar Silinmedi! Panel: %1")
        .arg(p);
}
// At least one message in the stream could not be parsed, so the erase is withheld.
QString keptForUnreadable(int p)
{
    return QStringLiteral("İşlem başarı ile tamamlandı!, Fakat Okunamayan Kayıtlar Var, "
                          "Offline Kayıtlar Silinmedi! Panel: %1")
        .arg(p);
}
// The count asked again before the erase got no answer, so the erase is withheld.
QString keptForNoRecount(int p)
{
    return QStringLiteral("İşlem başarı ile tamamlandı!, Fakat Kayıt Sayısı Tekrar Okunamadı, "
                          "Offline Kayıtlar Silinmedi! Panel: %1")
        .arg(p);
}

class Download : public test::DownloadFixture
{
protected:
    // A new RecordDownload for each read, so no state carries over in the object from one run to
    // the next.
    RunOutcome read(RunScope scope, bool clearRam)
    {
        download = std::make_unique<RecordDownload>(services(), lblProcess);
        return download->cmdReadData_Click(scope, clearRam);
    }
    // report(i) is the i-th panel read in the last run, in read order.
    const PanelReadReport &report(size_t i) const { return download->lastReports().at(i); }

    std::unique_ptr<RecordDownload> download;
};

} // namespace

TEST_F(Download, SelectedPanelIsReadStoredAndErasedAfterTheGateAndTheQuestion)
{
    addPanel(1);
    fake::FakePanel &panel = addPanel(2);
    addPanel(3);
    table.setCurrentPanel(2);
    // Only panel 2 holds records; panels 1 and 3 must not be contacted at all.
    panel.holdRecords(test::bodies(5));
    // Without rights the log-in dialog comes first; the question after it.
    session.loginDialogCreated();
    // Stays -1 unless login runs; it then records how many messages had been shown, and 0 proves
    // the question comes after the log-in.
    qsizetype shownAtLogin = -1;
    login = [&] {
        shownAtLogin = messages.shown().size();
        session.loggedInAs(QStringLiteral("admin"), true);
    };
    messages.answerNext(true);
    // A stale text shows that the run first clears the line.
    lblProcess.setText(QStringLiteral("left over"));

    EXPECT_EQ(read(RunScope::SelectedPanel, true), RunOutcome::Completed);

    EXPECT_EQ(shownAtLogin, 0);
    EXPECT_EQ(messages.texts(), QStringList{" 2. Panelden Offline Kayıtları Almak İstiyor musunuz?"});
    EXPECT_EQ(store.accessRows(), 5);
    QByteArrayList codes;
    for (const fake::ReceivedFrame &f : panel.frames())
        codes << f.code;
    // RC, DD, RC, EM: the count, the download, the count again, then the erase.
    EXPECT_EQ(codes, (QByteArrayList{"RC", "DD", "RC", "EM"})) << "the count is read again before the erase";
    EXPECT_EQ(fakes[1]->connectionCount() + fakes[3]->connectionCount(), 0);
    EXPECT_EQ(lblProcess.texts.value(1), QString()) << "the run starts with an empty line";
    EXPECT_TRUE(lblProcess.texts.contains("Offline Kayıtlar Alınıyor... Panel: 2,   BEKLEYİNİZ..."));
    EXPECT_TRUE(lblProcess.texts.contains("Offline Kayıtlar Veritabanına Ekleniyor... Panel: 2,   BEKLEYİNİZ..."));
    // painted holds what was drawn; its first entry is the storing line with the record counter at
    // 1.
    EXPECT_EQ(lblProcess.painted.value(0), "Offline Kayıtlar Veritabanına Ekleniyor... Panel: 2,   Kayıt: : 1");
    EXPECT_TRUE(lblProcess.texts.contains("Offline Kayıtlar Siliniyor... Panel: 2,   BEKLEYİNİZ..."));
    EXPECT_EQ(lblProcess.current, erasedOnePanel(2));
    EXPECT_EQ(beeper.beeps, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(bar.events.isEmpty()) << "the selected panel leaves the progress bar alone";
    // Busy is set once when the run starts and cleared once when it ends.
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
    // The channel is neither connected nor held once the run ends.
    EXPECT_FALSE(channel.isConnected());
    EXPECT_FALSE(channel.isHeld());
}

TEST_F(Download, RefusedGateOrQuestionSendsNothing)
{
    fake::FakePanel &panel = addPanel(1);
    panel.holdRecords(test::bodies(3));

    // Without rights and with no log-in scripted, the gate refuses and only the rights error is
    // shown.
    session.loginDialogCreated();
    EXPECT_EQ(read(RunScope::AllPanels, true), RunOutcome::Declined);
    EXPECT_EQ(messages.texts(), QStringList{"Yetki hatası, Yönetici şifresi gerekli!"});

    // Second half: the rights are granted and the question is answered No, so no frame reaches the
    // panel.
    messages.clear();
    session.loggedInAs(QStringLiteral("admin"), true);
    messages.answerNext(false);
    EXPECT_EQ(read(RunScope::AllPanels, true), RunOutcome::Declined);
    EXPECT_EQ(messages.texts(), QStringList{"Tüm Panellerden Offline Kayıtları Almak İstiyor musunuz?"});
    EXPECT_EQ(panel.connectionCount(), 0);
    EXPECT_EQ(beeper.beeps, 0);
}

TEST_F(Download, EraseStepInBothScopes)
{
    struct Case
    {
        const char *what;
        RunScope scope;
        bool clearRam;
        // How many EM frames the fake refuses: after one refusal a retry erases, after two the
        // erase is Failed.
        int refusals;
        QString text;
        int eraseFrames;
        EraseOutcome erase;
        // A second question follows only when the erase failed in the all-panels scope.
        bool asks;
    };
    const Case cases[] = {
        {"one panel, kept", RunScope::SelectedPanel, false, 0, kKept, 0, EraseOutcome::NotAsked, false},
        {"one panel, erased", RunScope::SelectedPanel, true, 0, erasedOnePanel(1), 1, EraseOutcome::Erased, false},
        {"one panel, erased on retry", RunScope::SelectedPanel, true, 1, erased(1), 2, EraseOutcome::ErasedOnRetry, false},
        {"one panel, refused twice", RunScope::SelectedPanel, true, 2, eraseFailed(1), 2, EraseOutcome::Failed, false},
        {"all panels, kept", RunScope::AllPanels, false, 0, kKept, 0, EraseOutcome::NotAsked, false},
        {"all panels, erased", RunScope::AllPanels, true, 0, erased(1), 1, EraseOutcome::Erased, false},
        {"all panels, erased on retry", RunScope::AllPanels, true, 1, erased(1), 2, EraseOutcome::ErasedOnRetry, false},
        {"all panels, refused twice", RunScope::AllPanels, true, 2, eraseFailed(1), 2, EraseOutcome::Failed, true},
    };
    // second moves the record numbers by 10 per case, so each panel's records are new to the
    // store.
    int second = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        fake::FakePanel &panel = addPanel(1);
        panel.holdRecords(test::bodies(4, second));
        second += 10;
        if (c.refusals > 0)
            refuseErase(panel, c.refusals);
        // One Yes for the download question and, where asks is set, another to go on after the
        // failed erase.
        messages.answerNext(true);
        if (c.asks)
            messages.answerNext(true);
        const int before = store.accessRows();

        EXPECT_EQ(read(c.scope, c.clearRam), RunOutcome::Completed);

        // Four new rows in every case, whether the erase was sent, retried, refused or not asked.
        EXPECT_EQ(store.accessRows(), before + 4) << "the records are stored whatever the erase does";
        EXPECT_EQ(report(0).erase, c.erase);
        EXPECT_EQ(int(panel.framesWithCode("EM").size()), c.eraseFrames);
        // The first text shown is the scope's own question; only the texts after it depend on the
        // case.
        QStringList want{messages.shown().value(0).text};
        if (c.asks)
            want << c.text + kAsk;
        // The all-panels run ends with the summary message.
        if (c.scope == RunScope::AllPanels)
            want << QStringLiteral("Tüm işlemler tamamlandı!");
        EXPECT_EQ(messages.texts(), want);
        EXPECT_EQ(lblProcess.current, c.text);
        EXPECT_EQ(messages.unscriptedQuestions(), 0);
    }
}

TEST_F(Download, OnePanelShowsItsEraseTextUntranslatedAndTheOthersInTheOperatorsLanguage)
{
    ConfigRecord english;
    english.Language = 1;
    Translator translator(english);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), store.dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(translator.open(store.dir.path()));
    // Messages and lines now go through the English translator.
    messages.setTranslator(&translator);

    fake::FakePanel &panel = addPanel(1);
    panel.holdRecords(test::bodies(2));
    messages.answerNext(true);
    read(RunScope::SelectedPanel, true);
    // The selected panel's erase line stays Turkish even in English, while the waiting line before
    // it is translated.
    EXPECT_EQ(lblProcess.current, erasedOnePanel(1));
    EXPECT_TRUE(lblProcess.texts.contains("Receiving offline records... Panel: 1,   PLEASE WAIT..."));

    // Records numbered from 100, so the second read finds them new, stores them and erases again.
    panel.holdRecords(test::bodies(2, 100));
    messages.answerNext(true);
    read(RunScope::AllPanels, true);
    // In the all-panels scope the erase line is translated.
    EXPECT_TRUE(lblProcess.texts.contains("The operation was completed successfully! Panel: 1"));
    messages.setTranslator(nullptr);
}

TEST_F(Download, AnEraseNotSentOnPurposeIsToldAsAKeptMemoryInEachLanguage)
{
    ConfigRecord english;
    english.Language = 1;
    Translator translator(english);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), store.dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(translator.open(store.dir.path()));

    // done is the English start shared by each translated kept-memory line.
    const QString done = QStringLiteral("The operation was completed successfully!, ");
    struct Case
    {
        const char *what;
        std::function<void(fake::FakePanel &, int first)> prepare;
        EraseOutcome erase;
        QString turkish;
        QString english;
    };
    const Case cases[] = {
        {"a damaged message",
         [](fake::FakePanel &panel, int first) {
             QList<QByteArray> held = test::bodies(6, first);
             held[3] = "110100A17170325080007"; // a user ID that is not a number
             panel.holdRecords(held);
         },
         EraseOutcome::Withheld, keptForUnreadable(1),
         done + QStringLiteral("But some records could not be read, the offline records were not erased! Panel: 1")},
        {"the second count unanswered",
         [](fake::FakePanel &panel, int first) {
             panel.holdRecords(test::bodies(6, first));
             auto asked = std::make_shared<int>(0);
             // By the n + 1 encoding of the count reply used in the erase-count test, 00007 counts
             // the six held records, so only the missing recount withholds the erase.
             panel.setScript("RC", [asked](const fake::ReceivedFrame &f) {
                 if ((*asked)++ > 0)
                     return fake::Answer{};
                 return fake::Answer{fake::FakePanel::reply(f, QByteArrayLiteral("00007"))};
             });
         },
         EraseOutcome::Withheld, keptForNoRecount(1),
         done + QStringLiteral("But the record count could not be read again, the offline records were not erased! "
                               "Panel: 1")},
        {"the panel refused the erase twice: told as not erased",
         [](fake::FakePanel &panel, int first) {
             panel.holdRecords(test::bodies(6, first));
             // Both EM frames are refused, so the erase ends Failed, which the line tells as not
             // erased.
             refuseErase(panel, 2);
         },
         EraseOutcome::Failed, eraseFailed(1),
         done + QStringLiteral("But the offline records could not be erased! Panel: 1")},
    };
    int first = 0;
    for (const Case &c : cases) {
        for (const bool inEnglish : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inEnglish ? ", English" : ", Turkish"));
            // nullptr keeps the Turkish texts for the first pass of each case.
            messages.setTranslator(inEnglish ? &translator : nullptr);
            fake::FakePanel &panel = addPanel(1);
            c.prepare(panel, first);
            // first moves by 10 for each run, so each panel's records are new to the store.
            first += 10;
            messages.answerNext(true);

            read(RunScope::SelectedPanel, true);

            EXPECT_EQ(report(0).erase, c.erase);
            EXPECT_EQ(lblProcess.current, inEnglish ? c.english : c.turkish);
        }
    }
    messages.setTranslator(nullptr);
}

TEST_F(Download, AllPanelsReadsTheConfiguredSlotsInOrderAndSelectsTheFirstAgain)
{
    // Only slots 1, 3 and 5 are set up, each with records numbered from slot * 100, so no two
    // panels' records coincide.
    for (int slot : {1, 3, 5})
        addPanel(slot).holdRecords(test::bodies(3, slot * 100));
    // With panel 5 current, the checks below show the run starts at the first slot and selects it
    // again at the end.
    table.setCurrentPanel(5);
    messages.answerNext(true);

    EXPECT_EQ(read(RunScope::AllPanels, true), RunOutcome::Completed);

    EXPECT_EQ(messages.texts(), (QStringList{"Tüm Panellerden Offline Kayıtları Almak İstiyor musunuz?",
                                             "Tüm işlemler tamamlandı!"}));
    ASSERT_EQ(download->lastReports().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Reports come in slot order: slots 1, 3 and 5 for i = 0, 1 and 2.
        EXPECT_EQ(report(i).slot, int(1 + 2 * i));
        EXPECT_EQ(report(i).erase, EraseOutcome::Erased);
        EXPECT_EQ(int(fakes[report(i).slot]->framesWithCode("EM").size()), 1);
    }
    EXPECT_EQ(store.accessRows(), 9);
    EXPECT_EQ(store.value("SELECT COUNT(DISTINCT [Panel ID]) FROM AccessDatas").toInt(), 3);
    // The label ends on the last panel's erase line.
    EXPECT_EQ(lblProcess.current, erased(5));
    // One refresh for each panel stored.
    EXPECT_EQ(refreshes, 3);
    // The all-panels run shows the progress bar first and hides it last.
    EXPECT_EQ(bar.events.first(), "show 64");
    EXPECT_EQ(bar.events.last(), "hide");
    EXPECT_EQ(table.currentPanel(), 1);
    EXPECT_EQ(lists.highlightedSlot(), 1);
    EXPECT_EQ(beeper.beeps, 1);
}

TEST_F(Download, AnUnreachablePanelEndsTheOperatorsRunThere)
{
    addPanel(1).holdRecords(test::bodies(3));
    // Slot 2 cannot be reached; the run ends there.
    addUnreachable(2);
    fake::FakePanel &third = addPanel(3);
    third.holdRecords(test::bodies(3, 50));
    messages.answerNext(true);

    EXPECT_EQ(read(RunScope::AllPanels, true), RunOutcome::Unreachable);

    EXPECT_EQ(messages.texts(), (QStringList{"Tüm Panellerden Offline Kayıtları Almak İstiyor musunuz?",
                                             "TCPIP Portu Açılamadı"}));
    // Only panel 1's 3 records are stored; panel 3 is never contacted and no completion beep
    // sounds.
    EXPECT_EQ(store.accessRows(), 3);
    EXPECT_EQ(int(fakes[1]->framesWithCode("EM").size()), 1) << "the panel before it stays read and erased";
    EXPECT_EQ(third.connectionCount(), 0);
    EXPECT_EQ(beeper.beeps, 0);
    EXPECT_FALSE(channel.isConnected());
}

TEST_F(Download, EmptyMemoryIsPassedOverWithoutDownloadOrErase)
{
    addPanel(1).holdRecords({}); // the count field says 00001: no record
    addPanel(2).holdRecords(test::bodies(2));
    messages.answerNext(true);

    EXPECT_EQ(read(RunScope::AllPanels, true), RunOutcome::Completed);

    // Panel 1 is only asked for its count.
    EXPECT_EQ(frames(1, "RC"), 1);
    EXPECT_EQ(frames(1, "DD") + frames(1, "EM"), 0);
    EXPECT_TRUE(lblProcess.texts.contains("Kayıt Bulunamadı... Panel: 1"));
    EXPECT_EQ(frames(2, "EM"), 1);
    // An empty memory raises no go-on question.
    EXPECT_EQ(messages.unscriptedQuestions(), 0);
    EXPECT_EQ(messages.texts().last(), "Tüm işlemler tamamlandı!");
}

TEST_F(Download, ACountThatCannotBeReadIsAFailedRead)
{
    struct Case
    {
        const char *what;
        RunScope scope;
        bool silent; // no reply; otherwise a count that is not a number
        // The answer to the go-on question, which only the all-panels scope asks.
        bool goOn;
        RunOutcome want;
    };
    // A selected-panel run still ends Completed after a failed read; in the all-panels scope No
    // stops the run and Yes goes on to panel 2.
    const Case cases[] = {
        {"one panel, silent", RunScope::SelectedPanel, true, false, RunOutcome::Completed},
        {"one panel, garbage", RunScope::SelectedPanel, false, false, RunOutcome::Completed},
        {"all panels, No", RunScope::AllPanels, true, false, RunOutcome::Stopped},
        {"all panels, Yes", RunScope::AllPanels, false, true, RunOutcome::Completed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        fake::FakePanel &first = addPanel(1);
        first.holdRecords(test::bodies(2));
        // silent leaves RC unanswered; replyData answers with letters where the count's digits
        // belong.
        if (c.silent)
            first.silent("RC");
        else
            first.replyData("RC", "ABCDE");
        fake::FakePanel &second = addPanel(2);
        second.holdRecords(test::bodies(2, 500));
        messages.answerNext(true);
        if (c.scope == RunScope::AllPanels)
            messages.answerNext(c.goOn);
        const int before = store.accessRows();

        EXPECT_EQ(read(c.scope, true), c.want);

        EXPECT_EQ(first.framesWithCode("DD").size() + first.framesWithCode("EM").size(), 0);
        EXPECT_TRUE(lblProcess.texts.contains(readFailed(1)));
        // A count that cannot be read must not be taken for an empty memory.
        EXPECT_FALSE(lblProcess.texts.contains("Kayıt Bulunamadı... Panel: 1"));
        QStringList want{messages.shown().value(0).text};
        if (c.scope == RunScope::AllPanels)
            want << readFailed(1) + kAsk;
        if (c.goOn)
            want << QStringLiteral("Tüm işlemler tamamlandı!");
        EXPECT_EQ(messages.texts(), want);
        EXPECT_EQ(second.connectionCount() > 0, c.goOn);
        EXPECT_EQ(store.accessRows(), before + (c.goOn ? 2 : 0));
        // The beep sounds only for a Completed run.
        EXPECT_EQ(beeper.beeps > 0, c.want == RunOutcome::Completed);
        // The beeper is reset because it carries over from one case to the next.
        beeper.beeps = 0;
    }
}

TEST_F(Download, AStreamCutShortStoresAndErasesNothing)
{
    fake::FakePanel &panel = addPanel(1);
    fake::RecordStream how;
    // The stream stops after 500 of the 1000 records; a cut stream is a failed read and none of it
    // is stored.
    how.stopAfter = 500;
    panel.holdRecords(test::bodies(1000), how);
    messages.answerNext(true);

    EXPECT_EQ(read(RunScope::SelectedPanel, true), RunOutcome::Completed);

    EXPECT_EQ(store.accessRows(), 0);
    EXPECT_EQ(frames(1, "EM"), 0);
    EXPECT_EQ(lblProcess.current, readFailed(1));
    // storeRan false: the store step never began.
    EXPECT_FALSE(report(0).storeRan);
}

TEST_F(Download, AnUnreadableRecordKeepsThePanelsMemory)
{
    QList<QByteArray> held = test::bodies(20);
    held[7] = "110100A17170325080007"; // a user ID that is not a number
    // The same held list is used for both scopes, so in the second pass every readable record is
    // already present.
    for (RunScope scope : {RunScope::SelectedPanel, RunScope::AllPanels}) {
        SCOPED_TRACE(scope == RunScope::AllPanels ? "all panels" : "one panel");
        messages.clear();
        fake::FakePanel &panel = addPanel(1);
        panel.holdRecords(held);
        messages.answerNext(true);
        // The all-panels run asks whether to go on after the withheld erase, so a second Yes is
        // scripted.
        if (scope == RunScope::AllPanels)
            messages.answerNext(true);

        EXPECT_EQ(read(scope, true), RunOutcome::Completed);

        // 19 after both passes: the second pass finds the same 19 present and adds none.
        EXPECT_EQ(store.accessRows(), 19) << "the readable records are stored (once)";
        EXPECT_EQ(report(0).download.malformed, 1);
        EXPECT_EQ(report(0).erase, EraseOutcome::Withheld);
        EXPECT_EQ(panel.framesWithCode("EM").size(), 0);
        EXPECT_TRUE(lblProcess.texts.contains(keptForUnreadable(1)));
        if (scope == RunScope::AllPanels) {
            EXPECT_EQ(messages.texts().value(1), keptForUnreadable(1) + kAsk);
        }
        EXPECT_EQ(messages.unscriptedQuestions(), 0);
    }
}

TEST_F(Download, ARecordWithADamagedHeaderKeepsThePanelsMemory)
{
    struct Case
    {
        const char *what;
        QByteArray from;
        QByteArray to;
    };
    // Each case alters the second occurrence of **$DD in the stream, either its $ or its second D.
    const Case cases[] = {
        {"$ damaged", "**$DD", "**#DD"},
        {"DD damaged", "**$DD", "**$D?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake::FakePanel &panel = addPanel(1);
        panel.holdRecords(test::bodies(10));
        // The third message of the stream arrives damaged.
        panel.setScript("DD", [&panel, c](const fake::ReceivedFrame &f) {
            QByteArray stream = fake::FakePanel::recordStream(f.address, panel.heldRecords());
            // The search starts one byte past the first match, so the second occurrence is found
            // and overwritten with as many bytes as to holds.
            const qsizetype at = stream.indexOf(c.from, stream.indexOf(c.from) + 1);
            stream.replace(at, c.to.size(), c.to);
            // The altered stream is sent at once, and the empty Answer adds no reply of its own.
            panel.sendNow(stream);
            return fake::Answer{};
        });
        messages.answerNext(true);

        EXPECT_EQ(read(RunScope::SelectedPanel, true), RunOutcome::Completed);

        EXPECT_EQ(report(0).download.malformed, 1);
        // 9 of the 10 messages are stored, while the panel still holds all 10.
        EXPECT_EQ(report(0).download.stored, 9);
        EXPECT_EQ(report(0).erase, EraseOutcome::Withheld);
        EXPECT_EQ(panel.framesWithCode("EM").size(), 0);
        EXPECT_EQ(panel.heldRecords().size(), 10);
        EXPECT_EQ(lblProcess.current, keptForUnreadable(1));
    }
}

TEST_F(Download, APassageRecordedWhileTheDownloadIsStoredKeepsTheMemoryUntilTheNextDownload)
{
    for (RunScope scope : {RunScope::SelectedPanel, RunScope::AllPanels}) {
        SCOPED_TRACE(scope == RunScope::AllPanels ? "all panels" : "one panel");
        // Emptied for each scope, so the second pass starts from the same store as the first.
        store.exec("DELETE FROM AccessDatas");
        messages.clear();
        fake::FakePanel &panel = addPanel(1);
        fake::RecordStream how;
        // One more passage is recorded after the stream is sent, so the recount is 6 against the 5
        // messages taken.
        how.recordedAfterSending = {test::body(2, 1, 1, 9, 3600)};
        panel.holdRecords(test::bodies(5), how);
        messages.answerNext(true);

        EXPECT_EQ(read(scope, true), RunOutcome::Completed);

        EXPECT_EQ(store.accessRows(), 5);
        EXPECT_EQ(report(0).recount, 6);
        EXPECT_EQ(report(0).erase, EraseOutcome::Kept);
        EXPECT_EQ(panel.framesWithCode("EM").size(), 0);
        EXPECT_EQ(panel.heldRecords().size(), 6) << "nothing the panel recorded is lost";
        EXPECT_EQ(lblProcess.current, keptForTheRest(1));
        EXPECT_EQ(messages.unscriptedQuestions(), 0) << "a kept memory is no failure to ask about";

        // The second download takes all 6: 5 already present and 1 new, and now the counts agree,
        // so the erase is sent.
        messages.answerNext(true);
        EXPECT_EQ(read(scope, true), RunOutcome::Completed);

        EXPECT_EQ(store.accessRows(), 6) << "the passage is stored once, the others are not stored again";
        EXPECT_EQ(store.value("SELECT COUNT(*) FROM AccessDatas WHERE ID = 9 AND [Kapi ID] = 2").toInt(), 1);
        EXPECT_EQ(report(0).store.stored, 1);
        EXPECT_EQ(report(0).store.present, 5);
        EXPECT_EQ(report(0).erase, EraseOutcome::Erased);
        EXPECT_TRUE(panel.heldRecords().isEmpty());
    }
}

TEST_F(Download, TheEraseWaitsForACountThatMatchesTheMessagesTaken)
{
    // firstCount/recount: what "%RC" says before the download and before
    // the erase; the panel holds and streams five messages.
    struct Case
    {
        const char *what;
        int firstCount;
        int recount; // -1: no reply
        EraseOutcome want;
        QString text;
    };
    // The erase is sent only when the recount equals the five messages taken: 5/5 and 4/5 erase,
    // 7/5, 7/7 and 5/4 keep the memory, and an unanswered recount withholds the erase.
    const Case cases[] = {
        {"counts agree", 5, 5, EraseOutcome::Erased, erasedOnePanel(1)},
        {"the stream held fewer than counted", 7, 5, EraseOutcome::Kept, keptForTheRest(1)},
        {"fewer than counted, the rest still there", 7, 7, EraseOutcome::Kept, keptForTheRest(1)},
        {"a passage after the first count is in the stream", 4, 5, EraseOutcome::Erased, erasedOnePanel(1)},
        {"the count is not answered again", 5, -1, EraseOutcome::Withheld, keptForNoRecount(1)},
        {"fewer after the download", 5, 4, EraseOutcome::Kept, keptForTheRest(1)},
    };
    int second = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake::FakePanel &panel = addPanel(1);
        panel.holdRecords(test::bodies(5, second));
        second += 10;
        // Shared across the lambda's copies, so it counts every RC frame in the case.
        auto asked = std::make_shared<int>(0);
        panel.setScript("RC", [asked, c](const fake::ReceivedFrame &f) {
            // The first RC frame gets firstCount and each later one gets recount.
            const int n = (*asked)++ == 0 ? c.firstCount : c.recount;
            if (n < 0)
                return fake::Answer{};
            // The reply carries n + 1 in five digits, e.g. 5 becomes 00006; this matches an empty
            // memory answering 00001.
            return fake::Answer{fake::FakePanel::reply(f, QByteArray::number(n + 1).rightJustified(5, '0'))};
        });
        messages.answerNext(true);

        EXPECT_EQ(read(RunScope::SelectedPanel, true), RunOutcome::Completed);

        EXPECT_EQ(report(0).store.stored, 5);
        EXPECT_EQ(report(0).erase, c.want);
        EXPECT_EQ(panel.framesWithCode("EM").size(), c.want == EraseOutcome::Erased ? 1 : 0);
        EXPECT_EQ(lblProcess.current, c.text);
    }
}

TEST_F(Download, AFullMemoryIsStoredWholeThenErased)
{
    fake::FakePanel &panel = addPanel(1);
    fake::RecordStream how;
    // The fake sends the stream in chunks of 1460 bytes.
    how.chunkSizes = {1460};
    panel.holdRecords(test::bodies(45000), how);
    messages.answerNext(true);

    EXPECT_EQ(read(RunScope::SelectedPanel, true), RunOutcome::Completed);

    // All 45000 records are counted, stored and then erased in a single run.
    EXPECT_EQ(report(0).count, 45000);
    EXPECT_EQ(report(0).store.stored, 45000);
    EXPECT_EQ(store.accessRows(), 45000);
    EXPECT_EQ(report(0).erase, EraseOutcome::Erased);
    EXPECT_TRUE(panel.heldRecords().isEmpty());
    EXPECT_EQ(lblProcess.current, erasedOnePanel(1));
}

TEST_F(Download, AFailedStoreErasesNothingAsksAndTheNextDownloadStoresEveryRecordOnce)
{
    // The export file is written too, and it has to stay empty when the store fails.
    updateAccessFile = true;
    // The trigger aborts the insert once four rows exist; the checks below expect 0 rows
    // afterwards, not 3.
    store.exec("CREATE TRIGGER stop_after_four AFTER INSERT ON AccessDatas "
               "WHEN (SELECT COUNT(*) FROM AccessDatas) >= 4 BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    fake::FakePanel &first = addPanel(1);
    first.holdRecords(test::bodies(10));
    fake::FakePanel &second = addPanel(2);
    second.holdRecords(test::bodies(10, 100));
    // Yes to the download and No to going on after panel 1's failed store.
    messages.answerNext({true, false});

    EXPECT_EQ(read(RunScope::AllPanels, true), RunOutcome::Stopped);

    EXPECT_EQ(store.accessRows(), 0);
    EXPECT_TRUE(store.accessFileLines().isEmpty());
    EXPECT_EQ(first.framesWithCode("EM").size(), 0);
    EXPECT_EQ(second.connectionCount(), 0);
    EXPECT_EQ(lblProcess.current, storeFailed(1));
    EXPECT_EQ(messages.texts().value(1), storeFailed(1) + kAsk);
    // All 10 records count as failed, although the abort came part-way through.
    EXPECT_EQ(report(0).store.failed, 10);
    EXPECT_EQ(refreshes, 0);

    store.exec("DROP TRIGGER stop_after_four");
    messages.answerNext(true);
    EXPECT_EQ(read(RunScope::AllPanels, true), RunOutcome::Completed);
    EXPECT_EQ(store.accessRows(), 20);
    // 20 distinct ID, panel and date triples: no record was stored twice across the failed and the
    // good run.
    EXPECT_EQ(store.value("SELECT COUNT(*) FROM (SELECT DISTINCT ID, [Panel ID], Tarih FROM AccessDatas)").toInt(), 20);
    EXPECT_EQ(store.accessFileLines().size(), 20);
    EXPECT_EQ(first.framesWithCode("EM").size(), 1);
}

TEST_F(Download, ADatabaseLockedByAnotherWriterErasesNothing)
{
    const QString other = QStringLiteral("lock-holder");
    {
        // A second connection to the same file takes the write lock with BEGIN IMMEDIATE and keeps
        // it while the download runs.
        QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        w.setDatabaseName(store.path);
        ASSERT_TRUE(w.open());
        QSqlQuery q(w);
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        fake::FakePanel &panel = addPanel(1);
        panel.holdRecords(test::bodies(6));
        messages.answerNext(true);

        // The store fails under the lock, yet the selected-panel run still ends Completed and
        // sends no erase.
        EXPECT_EQ(read(RunScope::SelectedPanel, true), RunOutcome::Completed);
        EXPECT_EQ(panel.framesWithCode("EM").size(), 0);
        EXPECT_EQ(lblProcess.current, storeFailed(1));

        // After COMMIT the same records store and the erase follows.
        ASSERT_TRUE(q.exec("COMMIT"));
        messages.answerNext(true);
        EXPECT_EQ(read(RunScope::SelectedPanel, true), RunOutcome::Completed);
        EXPECT_EQ(store.accessRows(), 6);
        EXPECT_EQ(panel.framesWithCode("EM").size(), 1);
        w.close();
    }
    // Removed only after w has gone out of scope, so no connection object still uses the name.
    QSqlDatabase::removeDatabase(other);
}

// Another station's process holds the file past the busy time just when
// the download looks its records' cards up, and lets go right after: a card
// that could not be read is no card 0. Nothing is stored, the panel keeps
// its memory, the operator is told as for a failed store; the next
// download stores every record with its card and erases.
TEST_F(Download, CardsHeldByAnotherProcessAtTheLookUpStoreAndEraseNothing)
{
    updateAccessFile = true;
    int second = 0;
    for (const RunScope scope : {RunScope::SelectedPanel, RunScope::AllPanels}) {
        SCOPED_TRACE(scope == RunScope::SelectedPanel ? "the selected panel" : "all panels");
        const bool all = scope == RunScope::AllPanels;
        messages.clear();
        fake::FakePanel &panel = addPanel(1);
        panel.holdRecords(test::bodies(6, second));
        // Records numbered 100 apart for each scope, so the second scope's records are new.
        second += 100;
        // Baselines, because both scopes share the store and the export file.
        const int rowsBefore = store.accessRows();
        const qsizetype linesBefore = store.accessFileLines().size();
        const int refreshesBefore = refreshes;

        // peer holds the database file from another process with this update pending.
        test::FileHeldByPeer peer(store.path,
                                  QStringLiteral("UPDATE Users SET Adi = 'another station' WHERE ID = 50"));
        ASSERT_TRUE(peer.held());
        // Let go once the records go to the store (the look-ups are over).
        lblProcess.onText = [&peer](const QString &t) {
            if (t.startsWith(QStringLiteral("Offline Kayıtlar Veritabanına Ekleniyor...")))
                peer.release();
        };
        messages.answerNext(true);
        if (all)
            messages.answerNext(true);
        EXPECT_EQ(read(scope, true), RunOutcome::Completed);
        // Unhooked before the second run, which must find the file free.
        lblProcess.onText = nullptr;
        ASSERT_TRUE(peer.release());

        EXPECT_EQ(store.accessRows(), rowsBefore) << "stored with cards it could not read";
        EXPECT_EQ(store.value("SELECT COUNT(*) FROM AccessDatas WHERE [Kart ID] = 0").toInt(), 0);
        EXPECT_EQ(store.accessFileLines().size(), linesBefore);
        EXPECT_EQ(panel.framesWithCode("EM").size(), 0) << "the panel's memory was erased";
        EXPECT_EQ(lblProcess.current, cardsUnread(1));
        if (all) {
            EXPECT_EQ(messages.texts().value(1), cardsUnread(1) + kAsk);
        }
        EXPECT_FALSE(report(0).storeRan);
        EXPECT_TRUE(report(0).download.cardsUnread);
        EXPECT_FALSE(report(0).cardsError.isEmpty());
        EXPECT_EQ(refreshes, refreshesBefore);

        // With the file free, the rows are stored with their cards, the export gets its lines and
        // the erase is sent.
        messages.answerNext(true);
        EXPECT_EQ(read(scope, true), RunOutcome::Completed);
        EXPECT_EQ(store.accessRows(), rowsBefore + 6);
        EXPECT_EQ(store.rowsWithTheirCard(), rowsBefore + 6);
        EXPECT_EQ(store.accessFileLines().size(), linesBefore + 6);
        EXPECT_EQ(panel.framesWithCode("EM").size(), 1);
    }
}

TEST_F(Download, AnAccessFileThatCannotBeWrittenIsToldOncePerRun)
{
    updateAccessFile = true;
    // Something that is no file stands where the file belongs.
    ASSERT_TRUE(QDir(store.dir.path()).mkdir(QStringLiteral("AccessFile.txt")));
    // told is only the start of the message; the path is written with the platform's separators.
    const QString told =
        "AccessFile.txt Dosyasına Yazılamadı!\r\n" + QDir::toNativeSeparators(store.accessFile());
    for (int slot : {1, 2})
        addPanel(slot).holdRecords(test::bodies(3, slot * 100));
    messages.answerNext(true);

    EXPECT_EQ(read(RunScope::AllPanels, true), RunOutcome::Completed);

    const QStringList shown = messages.texts();
    // Three texts: the question, one file error covering both panels, and the summary.
    ASSERT_EQ(shown.size(), 3) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.at(1).startsWith(told)) << shown.at(1).toStdString();
    EXPECT_EQ(shown.at(2), "Tüm işlemler tamamlandı!");
    // Each panel's 3 export lines are counted lost, though the error is told only once.
    EXPECT_EQ(report(0).store.fileLinesLost, 3);
    EXPECT_EQ(report(1).store.fileLinesLost, 3);
    EXPECT_EQ(store.accessRows(), 6) << "the table does not depend on the export";
    // A failed export does not stop the erase.
    EXPECT_EQ(report(1).erase, EraseOutcome::Erased);

    // The next run tells it again, once.
    messages.clear();
    // Record numbers from slot * 100 + 50, so the records are new to the store.
    for (int slot : {1, 2})
        fakes[slot]->holdRecords(test::bodies(3, slot * 100 + 50));
    messages.answerNext(true);
    read(RunScope::SelectedPanel, true);
    // The question plus the file error told again.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().at(1).startsWith(told));
}

TEST_F(Download, ReadingAPanelTwiceWithoutEraseStoresNothingNew)
{
    fake::FakePanel &panel = addPanel(1);
    panel.holdRecords(test::bodies(8));
    // Two reads without erase: the second finds all 8 records present and stores none.
    messages.answerNext({true});
    read(RunScope::SelectedPanel, false);
    messages.answerNext({true});
    read(RunScope::SelectedPanel, false);

    EXPECT_EQ(store.accessRows(), 8);
    EXPECT_EQ(report(0).store.stored, 0);
    EXPECT_EQ(report(0).store.present, 8);
    EXPECT_EQ(panel.framesWithCode("EM").size(), 0);
    EXPECT_EQ(lblProcess.current, kKept);
}
