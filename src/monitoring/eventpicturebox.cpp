/*
 * Builds the picture box as a left-aligned column: a bordered box holding two fixed square labels,
 * with the tab strip under it. The frame side is fixed once in the constructor. setBoxWidth sizes
 * the box for one or two frames. showPictures applies one MonitorPictures result through load,
 * which clears a frame and then fills it only from a readable image.
 */
#include "monitoring/eventpicturebox.h"

#include "database/database.h"
#include "widgets/designsize.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTabBar>
#include <QVBoxLayout>

namespace vt::monitoring {

namespace {
constexpr int kGap = 2;
}

EventPictureBox::EventPictureBox(int height, QWidget *parent) : QWidget(parent)
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabPicture"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    for (const char *caption : {"Kayıtlı Resim", "Canlı Resim", "Yanyana Göster"})
        m_tabs->addTab(QString::fromUtf8(caption));
    // The side is the height minus the tab strip and the box's 2-pixel border, kept between 60 and
    // the designed frame size. For example, a height of 300 with 26-pixel tabs gives 272 when that
    // is under the cap.
    m_side = qBound(60, height - m_tabs->sizeHint().height() - 2, ui::tw(kPictureFrameTwips));

    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("picMonitorA"));
    m_box->setFrameShape(QFrame::Box);
    // The frames sit at fixed places: the right one beyond the box's edge
    // while the box is one frame wide.
    m_left = new QLabel(m_box);
    m_left->setObjectName(QStringLiteral("picMonitor"));
    m_right = new QLabel(m_box);
    m_right->setObjectName(QStringLiteral("picMonitorLive"));
    for (QLabel *frame : {m_left, m_right}) {
        frame->setScaledContents(true);
        frame->setFixedSize(m_side, m_side);
    }
    m_left->move(1, 1);
    // The right frame starts one gap past the left. With a side of 272 it sits at x = 1 + 272 + 2
    // = 275.
    m_right->move(1 + m_side + kGap, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_box, 0, Qt::AlignLeft);
    column->addWidget(m_tabs, 0, Qt::AlignLeft);
    column->addStretch(1);
    setBoxWidth(kPictureBoxNarrowTwips);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            emit TabPicture_Click();
    });
    // currentChanged fires only on a change, so a click on the tab that is already current is
    // caught here to emit the signal as well.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == m_tabs->currentIndex())
            emit TabPicture_Click();
    });
}

MonitorPictureView EventPictureBox::view() const
{
    return monitorPictureView(m_tabs->currentIndex() + 1);
}

void EventPictureBox::setBoxWidth(int twips)
{
    m_widthTwips = twips;
    const int frames = twips >= kPictureBoxWideTwips ? 2 : 1;
    // There is one pixel of border on each side. Two frames of side 272 give 2 + 544 + 2 = 548
    // wide and 274 high.
    m_box->setFixedSize(2 + frames * m_side + (frames - 1) * kGap, 2 + m_side);
    // Beyond the edge of a narrow box the right frame is out of sight.
    m_right->setVisible(frames == 2);
}

void EventPictureBox::load(QLabel *frame, QString &shown, const QString &file)
{
    frame->clear();
    shown.clear();
    // Never a file of the open database (a row's name or a link may lead
    // there): reading it would drop the program's locks on it.
    if (file.isEmpty() || db::isFileOfOpenDatabase(file))
        return;
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    frame->setPixmap(QPixmap::fromImage(image));
    shown = file;
}

void EventPictureBox::showPictures(const MonitorPictures &pictures)
{
    if (pictures.emptyList) {
        m_left->clear();
        m_leftFile.clear();
        return;
    }
    setBoxWidth(pictures.boxWidthTwips);
    if (pictures.boxWidthTwips < kPictureBoxWideTwips) {
        m_right->clear();
        m_rightFile.clear();
        load(m_left, m_leftFile, pictures.left);
        return;
    }
    load(m_left, m_leftFile, pictures.left);
    load(m_right, m_rightFile, pictures.right);
}

void EventPictureBox::setPicturesVisible(bool visible)
{
    m_box->setVisible(visible);
    m_tabs->setVisible(visible);
    setVisible(visible);
}

} // namespace vt::monitoring
