// The import window on the main window with every module installed: it opens
// from "Dosya" → "Dış Veri Al" only for an administrator on a SERVER, reads
// its workbook from the data folder's Yedek, and what it transfers shows in
// the main window's card-holder and group lists at once, with the main window
// busy (and so no daily job) while the rows are added.

#include "windowfixture.h"

#include "masterdata/frmimport.h"
#include "masterdata/masterdatamodule.h"
#include "platform/workbookwriter.h"
#include "protocol/commandchannel.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace vt;
using namespace vt::mainwindow;

namespace {

// Tests the import window inside a fully loaded main window. The fixture writes a station folder,
// the test loads the window, and it writes two one-row workbooks into the backup folder. It then
// replaces the master data module's runDialog hook, so the dialog is driven from inside the hook
// instead of waiting for an operator. There it wraps the importer's setBusy to sample the busy
// state, scripts four answers, runs both reads and both saves, and rejects the dialog. The second
// test loads with false and expects a refusal message and no dialog at all.
class ImportWindow : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        WindowFolder::SetUp();
        writeGoodServerFolder();
    }
};

// Compares the display text of every cell, row by row, for an exact match. An empty model returns
// false.
bool listShows(QTableView *grid, const QString &text)
{
    QAbstractItemModel *m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString() == text)
                return true;
    return false;
}

TEST_F(ImportWindow, TransferredRowsShowInTheMainWindowsLists)
{
    s = station();
    StartupResult result;
    auto w = loadWindow(true, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
    auto &masterData = module<masterdata::MasterDataModule>(*w);

    const QString yedek = folder().backupFolder();
    // mkpath also succeeds when the folder already exists, so the workbooks can be written into a
    // fresh fixture folder.
    QDir().mkpath(yedek);
    {
        // Row 1 is the heading and row 2 the only record. The name in column 3 is what the
        // card-holder list is later searched for.
        WorkbookWriter users(QDir(yedek).filePath(QStringLiteral("kisiler.xlsx")));
        const int sheet = users.addSheet(QStringLiteral("Sayfa1"));
        users.writeText(sheet, 1, 1, QStringLiteral("ID"));
        users.writeNumber(sheet, 2, 1, 4321);
        users.writeNumber(sheet, 2, 2, 9876543);
        users.writeText(sheet, 2, 3, QStringLiteral("İthalÇalışan"));
        ASSERT_TRUE(users.save());
        // Same layout for groups: heading in row 1, one group in row 2, with the name in column 2
        // that the group list must show.
        WorkbookWriter groups(QDir(yedek).filePath(QStringLiteral("gruplar.xlsx")));
        const int g = groups.addSheet(QStringLiteral("Sayfa1"));
        groups.writeText(g, 1, 1, QStringLiteral("Grup No"));
        groups.writeNumber(g, 2, 1, 77);
        groups.writeText(g, 2, 2, QStringLiteral("İthalGrup"));
        ASSERT_TRUE(groups.save());
    }

    QTableView *cardHolders = w->control<QTableView>(QStringLiteral("grdRecords"));
    QTableView *groupList = w->control<QTableView>(QStringLiteral("grdGroups"));
    ASSERT_TRUE(cardHolders && groupList);
    bool busyDuringTransfer = false;
    QString opened;
    // Everything must happen inside this hook: it gets the dialog in place of a modal run, and
    // openMenuWindow goes on only after it returns.
    masterData.runDialog = [&](QDialog &d) {
        opened = d.objectName();
        auto *window = qobject_cast<masterdata::frmImport *>(&d);
        ASSERT_TRUE(window);
        // The original setBusy is kept and called first, so the real busy handling still runs. The
        // probe only samples the state when busy is switched on.
        const auto busy = window->importer().setBusy;
        window->importer().setBusy = [&, busy](bool on) {
            busy(on);
            // When the session has a command channel, busy is read from it; otherwise a disabled
            // main window counts as busy.
            if (on)
                busyDuringTransfer = s->context.channel ? s->context.channel->isBusy() : !w->isEnabled();
        };
        d.findChild<QLineEdit *>(QStringLiteral("txtUsersFile"))->setText(QStringLiteral("kisiler.xlsx"));
        d.findChild<QLineEdit *>(QStringLiteral("txtGroupsFile"))->setText(QStringLiteral("gruplar.xlsx"));
        // Four answers for the four actions. The pending count checked after the hook proves all
        // of them were used.
        s->messages.answerNext({true, true, true, true});
        window->cmdImportUsers_Click();
        window->cmdImportGroups_Click();
        window->cmdSaveUsers_Click();
        window->cmdSaveGroups_Click();
        // Rejecting ends the dialog; the transferred rows must already be in the lists without any
        // further refresh.
        d.reject();
    };
    w->openMenuWindow(MenuWindow::Import);
    EXPECT_EQ(opened, QStringLiteral("frmImport"));
    EXPECT_EQ(s->messages.pendingAnswers(), 0);
    EXPECT_TRUE(busyDuringTransfer);
    // The window is enabled again, so busy was switched off after the transfer.
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(listShows(cardHolders, QStringLiteral("İthalÇalışan")));
    EXPECT_TRUE(listShows(groupList, QStringLiteral("İthalGrup")));
}

TEST_F(ImportWindow, OnlyAnAdministratorOpensIt)
{
    s = station();
    StartupResult result;
    auto w = loadWindow(false, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
    auto &masterData = module<masterdata::MasterDataModule>(*w);
    int opened = 0;
    // Counts every dialog run; a refused open must never reach it.
    masterData.runDialog = [&](QDialog &) { ++opened; };
    w->openMenuWindow(MenuWindow::Import);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(s->messages.texts().contains(QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!")));
}

} // namespace
