// The record-memory controls and the daily job's window: what the buttons
// and the scope choice do, captions from the language database, and the
// window's "İptal" reaching the running job.

#include "fitcheck.h"
#include "recordfixture.h"
#include "records/dailydownload.h"
#include "records/frmreceivingalllogsallpanels.h"
#include "records/logmemorypanel.h"
#include "settings/configrecord.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

using namespace vt;
using namespace vt::records;
using panels::RunOutcome;

namespace {

// Drives the record-memory panel, the download it starts and the daily job's progress window
// against fake panels from the download fixture. Each test gives panels held records, scripts the
// answers to the questions shown, presses a button or runs the job, then checks label lines,
// stored rows and the frames each fake received. The caption tests copy the language database into
// the fixture's directory before opening a translator. The window is handed the fixture's cancel
// flag, which the job also reads, so pressing İptal in the window reaches the running job.
class Controls : public test::DownloadFixture
{
};

} // namespace

TEST_F(Controls, CaptionsComeFromTheLanguageDatabase)
{
    // Language 1 gives the English captions checked below; the loop in the next test labels
    // Language 0 as Turkish.
    ConfigRecord english;
    english.Language = 1;
    Translator translator(english);
    // The translator reads its database from the fixture's directory, so the file has to be copied
    // there before open is called.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), store.dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(translator.open(store.dir.path()));

    QWidget frmMain;
    frmMain.setObjectName(QStringLiteral("frmMain"));
    // Passing null for both labels makes the panel build its own process and counter labels, whose
    // captions are then checked.
    auto *panel = new LogMemoryPanel(services(), nullptr, nullptr, &frmMain);
    // TranslateForm runs after the panel is parented to frmMain, so the panel's controls are
    // translated along with the form.
    TranslateForm(&frmMain, translator);
    EXPECT_EQ(panel->cmdReadData->text(), "Receive and Save Access Data");
    EXPECT_EQ(panel->opsPanelOptionR[1]->text(), "All Panels");
    EXPECT_EQ(panel->chkClearRAM->text(), "Erase After Receiving");
    EXPECT_EQ(panel->cmdClearCounter->text(), "Erase Panel Access Memory");

    // The window is not passed through TranslateForm; it takes the translator itself, along with
    // the flag its İptal would set.
    frmReceivingAllLogsAllPanels window(&cancel, &translator);
    EXPECT_EQ(window.windowTitle(), "Receiving Access Records from All Panels...");
    EXPECT_EQ(window.cmdCancel->text(), "Cancel");
}

TEST_F(Controls, TheDailyWindowShowsAPanelsLongestClosingLinesWhole)
{
    // Copied once, since both languages' translators open the same directory.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), store.dir.filePath(Translator::kFileName)));
    // The first case keeps the memory; in the second, the recount before the erase gets no answer,
    // so a longer kept-memory line is left on the window.
    const struct
    {
        const char *what;
        bool clearAfterRead;
        std::function<void(fake::FakePanel &, int first)> prepare;
    } cases[] = {
        {"the memory kept", false, [](fake::FakePanel &panel, int first) { panel.holdRecords(test::bodies(3, first)); }},
        {"the second count unanswered", true,
         [](fake::FakePanel &panel, int first) {
             panel.holdRecords(test::bodies(3, first));
             // The counter is shared, so every copy of the lambda counts the same RC frames: the
             // first is answered, each later one gets an empty Answer.
             auto asked = std::make_shared<int>(0);
             panel.setScript("RC", [asked](const fake::ReceivedFrame &f) {
                 if ((*asked)++ > 0)
                     return fake::Answer{};
                 return fake::Answer{fake::FakePanel::reply(f, QByteArrayLiteral("00003"))};
             });
         }},
    };
    // first moves by 10 per case, so each panel's records are new to the store and are not skipped
    // as already present.
    int first = 0;
    for (const int language : {0, 1}) {
        ConfigRecord config;
        config.Language = language;
        Translator translator(config);
        ASSERT_TRUE(translator.open(store.dir.path()));
        // Message texts go through this translator while it exists, and the translator is detached
        // again at the end of each language.
        messages.setTranslator(&translator);
        frmReceivingAllLogsAllPanels window(&cancel, &translator);
        window.show();
        // The size right after show is the reference: each closing line has to fit without the
        // window growing.
        const QSize opened = window.size();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (language ? ", English" : ", Turkish"));
            c.prepare(addPanel(1), first);
            first += 10;
            // One Yes answers the download question; the selected-panel scope asks nothing more in
            // these cases.
            messages.answerNext(true);
            // The download writes to the window's process label, which is what lblProcess below
            // reads.
            RecordDownload(services(), window.processLabel()).cmdReadData_Click(panels::RunScope::SelectedPanel,
                                                                               c.clearAfterRead);
            // Let queued layout and paint events run before the label is read and the window
            // measured.
            QApplication::processEvents();
            const QString line = window.lblProcess->text();
            EXPECT_TRUE(line.startsWith(translator.Translate(QStringLiteral("İşlem başarı ile tamamlandı!"))))
                << line.toStdString();
            // An empty list means no widget in the window reports text that does not fit, so the
            // longest line shows whole.
            EXPECT_EQ(test::fitFaults(&window), QStringList()) << line.toStdString();
            EXPECT_EQ(window.size(), opened) << "the window keeps its size while the lines change";
        }
        messages.setTranslator(nullptr);
    }
}

TEST_F(Controls, TheButtonsRunInTheChosenScope)
{
    // Panel 1 holds 4 records and panel 2 holds 6 numbered from 100, so the counts and row totals
    // tell the panels apart.
    addPanel(1).holdRecords(test::bodies(4));
    addPanel(2).holdRecords(test::bodies(6, 100));
    table.setCurrentPanel(2);
    LogMemoryPanel panel(services());
    panel.show();
    EXPECT_EQ(panel.scope(), panels::RunScope::SelectedPanel);

    // The count read on "Tüm Paneller" reads the selected panel and leaves
    // "Seçilen Panel" chosen.
    panel.opsPanelOptionR[1]->setChecked(true);
    messages.answerNext(true);
    panel.cmdReadCounter->click();
    // 6 is panel 2's count: the count was read from the selected panel even with "Tüm Paneller"
    // chosen.
    EXPECT_EQ(panel.lblRecordCounter->text(), "6");
    EXPECT_TRUE(panel.opsPanelOptionR[0]->isChecked());

    // The download on "Tüm Paneller" with chkClearRAM ticked.
    panel.opsPanelOptionR[1]->setChecked(true);
    // With chkClearRAM ticked, each panel read in the run is erased after its records are stored.
    panel.chkClearRAM->setChecked(true);
    messages.answerNext(true);
    panel.cmdReadData->click();
    // value(1) is the second text shown; the first was the count read's question.
    EXPECT_EQ(messages.texts().value(1), "Tüm Panellerden Offline Kayıtları Almak İstiyor musunuz?");
    // 4 + 6 rows: both panels were read in the all-panels scope.
    EXPECT_EQ(store.accessRows(), 10);
    // One EM frame in total for each panel, so each memory was erased once.
    EXPECT_EQ(frames(1, "EM") + frames(2, "EM"), 2);
    // The closing line names panel 2, the last panel read.
    EXPECT_EQ(panel.lblProcess->text(), "İşlem başarı ile tamamlandı! Panel: 2");
}

TEST_F(Controls, ProgressLinesGoWhereTheMainWindowPointsThem)
{
    addPanel(1).holdRecords(test::bodies(2));
    test::RecordingLabel counter;
    // Handing in the main window's labels makes the panel write to them and build no labels of its
    // own.
    LogMemoryPanel panel(services(), &lblProcess, &counter);
    EXPECT_EQ(panel.lblProcess, nullptr);
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("lblRecordCounter")), nullptr);
    messages.answerNext(true);
    // The click without arguments reads the selected panel without erasing, as the kept-memory
    // line below shows.
    panel.cmdReadData_Click();
    panel.cmdReadCounter_Click();
    EXPECT_EQ(lblProcess.current, "İşlem başarı ile tamamlandı!, Offline Kayıtları Silmeyi Unutmayın!");
    // The counter label receives the count of the two held records.
    EXPECT_EQ(counter.current, "2");
}

TEST_F(Controls, TheWindowsCancelStopsTheJobBeforeTheNextPanel)
{
    addPanel(1).holdRecords(test::bodies(3));
    addPanel(2).holdRecords(test::bodies(3, 100));
    test::RecordingLabel mainLabel;
    // The job writes its lines to mainLabel, while the window it opens shows its own line.
    DailyDownload job(services(), mainLabel);
    // Returning false keeps each memory, so no erase step comes between panel 1's store and panel
    // 2.
    job.clearAfterRead = [] { return false; };
    // The operator presses "İptal" while the first panel's records are stored.
    bool windowShown = false;
    QString lineInWindow;
    // afterRefresh runs from the fixture after a refresh; here it finds the visible progress
    // window, records its line and presses İptal as the operator would.
    afterRefresh = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<frmReceivingAllLogsAllPanels *>(w); window && window->isVisible()) {
                windowShown = true;
                lineInWindow = window->lblProcess->text();
                window->cmdCancel->click();
            }
    };

    // Cancelled is returned because the flag set by the window is seen before panel 2 is started.
    EXPECT_EQ(frmReceivingAllLogsAllPanels::runDailyJob(job, &cancel, nullptr, nullptr, 10), RunOutcome::Cancelled);

    EXPECT_TRUE(windowShown);
    EXPECT_TRUE(lineInWindow.startsWith("Offline Kayıtlar Veritabanına Ekleniyor... Panel: 1")) << lineInWindow.toStdString();
    // Panel 2 never gets a connection.
    EXPECT_EQ(fakes[2]->connectionCount(), 0);
    // The flag is back at 0 after the job, so the next run does not start cancelled.
    EXPECT_EQ(cancel, 0);
    // The window is hidden again once the job returns.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmReceivingAllLogsAllPanels *>(w) && w->isVisible());

    // After the job the button asks nothing of tomorrow's.
    frmReceivingAllLogsAllPanels window(&cancel);
    // jobEnded disables İptal, so a click afterwards leaves the shared flag at 0.
    window.jobEnded();
    window.cmdCancel->click();
    EXPECT_EQ(cancel, 0);
    EXPECT_FALSE(window.cmdCancel->isEnabled());
}
