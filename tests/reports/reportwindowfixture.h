#pragma once

// The report windows offscreen on the real main window with every module:
// a control found by its name, the main window over a seeded main database
// opened in a language, the tags of a report's rows, and the program that
// opens an export as a script.

#include "reportfixture.h"
#include "windowfixture.h"

#include "testsupport.h"

#include "platform/fileopener.h"
#include "settings/languagemenu.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace vt::test {

template <typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The card numbers ([Kart ID]) of the rows, in their order.
inline QList<int> cardTags(const db::RowSet &rows)
{
    QList<int> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, QStringLiteral("Kart ID")).toInt();
    return out;
}

class ScriptedOpener final : public FileOpener
{
public:
    bool openFile(const QString &path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

// A server folder whose main database the test seeds; open() starts the
// main window on it.
class ReportMainWindow : public WindowFolder
{
protected:
    void SetUp() override
    {
        WindowFolder::SetUp();
        writeGoodServerFolder(QStringLiteral(VT_LANG_DB));
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        seed(opened.value());
    }

    virtual void seed(db::Database &db) = 0;

    // The main window ready and shown, in the language of that menu index
    // (0: the program's own).
    void open(int language = 0)
    {
        s = station();
        mainwindow::StartupResult result;
        window = loadWindow(true, result);
        ASSERT_EQ(result.outcome, mainwindow::StartupOutcome::Ready) << result.detail.toStdString();
        window->show();
        settleEvents();
        if (language != 0) {
            window->languageMenu()->mnuChangeLanguage_Click(language);
            settleEvents();
        }
    }

    // Closes a report window with its close button and waits until the
    // window (deleted on close) is gone, so that the next opening makes a
    // new one instead of bringing the closed one forward.
    static bool closeAndWaitGone(QWidget &w, const char *closeButton = "cmdClose")
    {
        const QPointer<QWidget> closed(&w);
        child<QPushButton>(w, closeButton)->click();
        return waitUntil([&closed] { return closed.isNull(); }, 10000);
    }

    std::unique_ptr<mainwindow::frmMain> window;
};

} // namespace vt::test
