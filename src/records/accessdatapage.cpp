/*
 * Builds the access-data page: a read-only grid over the rows of an AccessView, with look-back
 * tabs, a details checkbox and two buttons under it. The grid's model reads the view's rows
 * directly, so each handler first changes the view, by opening it again or requerying it, and then
 * calls RefreshAccessGrid to lay the columns out for those rows. The details checkbox only changes
 * the layout. The database-operations button stays disabled until an opener is installed.
 */
#include "records/accessdatapage.h"

#include "widgets/gridmodel.h"
#include "widgets/gridview.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::records {

AccessDataPage::AccessDataPage(const AccessDataServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_view(services.db, services.station)
{
    grdAccessDatas = new QTableView(this);
    grdAccessDatas->setObjectName(QStringLiteral("grdAccessDatas"));
    grdAccessDatas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAccessDatas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAccessDatas->verticalHeader()->setDefaultSectionSize(18);
    // The designed widths are for an 8 point font.
    QFont font = grdAccessDatas->font();
    font.setPointSize(8);
    grdAccessDatas->setFont(font);
    // The model holds a pointer to the view's rows, so reopening or requerying the view changes
    // what the grid shows without a new model.
    m_model = new grid::GridModel(&m_view.rows(), this);
    grdAccessDatas->setModel(m_model);

    TabLastDaysData = new QTabBar(this);
    TabLastDaysData->setObjectName(QStringLiteral("TabLastDaysData"));
    TabLastDaysData->setExpanding(false);
    for (const char *caption : {"Son 5 Gün", "Son 10 Gün", "Son 15 Gün"})
        TabLastDaysData->addTab(QString::fromUtf8(caption));
    chkAllDetailsAccess = new QCheckBox(QStringLiteral("Detayları Göster"), this);
    chkAllDetailsAccess->setObjectName(QStringLiteral("chkAllDetailsAccess"));
    cmdAccessFile = new QPushButton(QStringLiteral("Aç \"AccessFile.txt\""), this);
    cmdAccessFile->setObjectName(QStringLiteral("cmdAccessFile"));
    cmdAccessDataSetings = new QPushButton(QStringLiteral("Veritabanı İşlemleri ve Yedekleme"), this);
    cmdAccessDataSetings->setObjectName(QStringLiteral("cmdAccessDataSetings"));
    cmdAccessDataSetings->setEnabled(false);

    auto *top = new QHBoxLayout;
    top->addWidget(TabLastDaysData);
    top->addWidget(chkAllDetailsAccess);
    top->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdAccessFile);
    bottom->addStretch(1);
    bottom->addWidget(cmdAccessDataSetings);
    auto *col = new QVBoxLayout(this);
    col->addLayout(top);
    col->addWidget(grdAccessDatas, 1);
    col->addLayout(bottom);

    // Any tab chosen, and a click on the chosen one, opens the view again.
    connect(TabLastDaysData, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            TabLastDaysData_Click();
    });
    // A click on the tab already chosen emits no currentChanged, so this catches it. For a click
    // on tab 2 while tab 0 is chosen, tabBarClicked(2) arrives while currentIndex is still 0 and
    // is skipped, and currentChanged(2) then reopens the view only once.
    connect(TabLastDaysData, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == TabLastDaysData->currentIndex())
            TabLastDaysData_Click();
    });
    connect(chkAllDetailsAccess, &QCheckBox::clicked, this, [this] { chkAllDetailsAccess_Click(); });
    connect(cmdAccessFile, &QPushButton::clicked, this, [this] { cmdAccessFile_Click(); });
    connect(cmdAccessDataSetings, &QPushButton::clicked, this, [this] { cmdAccessDataSetings_Click(); });

    // The view is opened before the layout because the layout is built from the rows' columns.
    m_view.open();
    RefreshAccessGrid();
}

AccessDataPage::~AccessDataPage() = default;

void AccessDataPage::RefreshAccessGrid()
{
    const Translator &translator = m_services.translator;
    const grid::GridLayout layout = accessGridLayout(m_view.rows().columns(), chkAllDetailsAccess->isChecked(),
                                                     [&translator](const QString &t) { return translator.Translate(t); });
    m_model->setLayout(layout);
    grid::applyLayout(grdAccessDatas, layout);
}

void AccessDataPage::Refresh()
{
    // This requeries the view already open, unlike a tab click, which opens it anew.
    m_view.requery();
    RefreshAccessGrid();
}

void AccessDataPage::selectLastDaysTab(int index)
{
    TabLastDaysData->setCurrentIndex(index);
}

void AccessDataPage::TabLastDaysData_Click()
{
    m_view.open();
    RefreshAccessGrid();
}

void AccessDataPage::chkAllDetailsAccess_Click()
{
    RefreshAccessGrid();
}

void AccessDataPage::cmdAccessFile_Click()
{
    openAccessFile(m_services.opener, m_services.dataFolder, m_services.messages);
}

void AccessDataPage::cmdAccessDataSetings_Click()
{
    // The supervisor check comes first, so it is asked even when no opener is installed.
    if (!m_services.gate.RequireSupervisor())
        return;
    if (m_openAccessDataProc)
        m_openAccessDataProc();
}

void AccessDataPage::setAccessDataProcOpener(std::function<void()> open)
{
    m_openAccessDataProc = std::move(open);
    // An empty function disables the button again.
    cmdAccessDataSetings->setEnabled(bool(m_openAccessDataProc));
}

} // namespace vt::records
