#include "records/recordsmodule.h"

#include "mainwindow/pagewidgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <QTimeEdit>

namespace vt::records {

using mainwindow::tw;

RecordsModule::RecordsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_ctx(context)
{
    setObjectName(QStringLiteral("recordsModule"));
    placePage(shell);

    m_ctx.events.startup.join(this, mainwindow::StartupStep::AccessDatas, [this] { m_accessDatas.open(m_ctx); });
    m_ctx.events.requeryAccessDatas.join(this, [this] { m_accessDatas.requery(m_ctx); });
}

void RecordsModule::placePage(mainwindow::MainWindowShell &shell)
{
    QGroupBox *f = shell.frame(QStringLiteral("frSettings(3)"));
    auto *col = new QVBoxLayout;
    shell.frameRow(QStringLiteral("frSettings(3)"))->addLayout(col);
    QTableView *grdAccessDatas = mainwindow::pageGrid(QStringLiteral("grdAccessDatas"), f);
    grdAccessDatas->setModel(&m_accessDatasModel);
    col->addWidget(grdAccessDatas, 1);

    auto *bottom = new QHBoxLayout;
    QGroupBox *memory =
        mainwindow::pageFrame(QStringLiteral("frLOGMemory"), QStringLiteral("Offline Olay-Geçiş Verilerinin Alınması"), f);
    memory->setFixedHeight(tw(1815));
    auto *g = new QGridLayout(memory);
    // The daily download, AccessFile.txt and the progress labels are the
    // window's controls.
    auto place = [&shell, g](const char *name, int row, int column, int columns, Qt::Alignment align) {
        if (QWidget *w = shell.control<QWidget>(QString::fromLatin1(name)))
            g->addWidget(w, row, column, 1, columns, align);
    };
    place("chkDailyReceiveLogs", 0, 0, 1, {});
    place("dtDailyReceiveLogsTime", 0, 1, 1, Qt::AlignLeft);
    place("chkAppendToTextFile", 0, 2, 1, {});
    place("lblProcess", 1, 0, 2, {});
    place("lblRecordCounter", 1, 2, 1, {});
    g->setColumnStretch(3, 1);
    bottom->addWidget(memory, 1);
    QGroupBox *other = mainwindow::pageFrame(QStringLiteral("frLOGMemoryOther"), QStringLiteral("Diğer Cihaz Verileri"), f);
    other->setFixedSize(tw(3630), tw(1815));
    bottom->addWidget(other);
    col->addLayout(bottom);
}

RecordsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new RecordsModule(shell, context);
}

} // namespace vt::records
