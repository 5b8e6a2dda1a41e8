#pragma once

// The picture box of the monitoring page's detail pane: the box picMonitorA
// with its two square frames, picMonitor on the left and picMonitorLive on
// the right, and the view tabs TabPicture below it ("Kayıtlı Resim",
// "Canlı Resim", "Yanyana Göster"). The box is one frame wide, or two when
// the view shows both pictures; the right frame lies outside the box, out of
// sight, while it is one frame wide. Each frame stretches its picture.
//
// The frames are square and as high as the detail fields beside them, at
// most their designed size: the page's list column is narrower than two
// designed frames.

#include "monitoring/eventpictures.h"

#include <QWidget>

class QFrame;
class QLabel;
class QTabBar;

namespace vt::monitoring {

class EventPictureBox : public QWidget
{
    Q_OBJECT
public:
    // height: the height the box and its tabs may take together; the
    // frames' side follows from it, at most the designed size.
    explicit EventPictureBox(int height, QWidget *parent = nullptr);

    MonitorPictureView view() const;
    // The box's width as the design counts it (5130 or 10260 twips).
    int boxWidthTwips() const { return m_widthTwips; }

    // Shows what one showing of the current row chose: on an empty list
    // only the left frame is cleared. Every frame is cleared before it is
    // loaded, so a missing or unreadable file leaves it empty.
    void showPictures(const MonitorPictures &pictures);

    QFrame *picMonitorA() const { return m_box; }
    QLabel *picMonitor() const { return m_left; }
    QLabel *picMonitorLive() const { return m_right; }
    QTabBar *TabPicture() const { return m_tabs; }
    // The file a frame shows; empty when it is empty.
    QString leftFile() const { return m_leftFile; }
    QString rightFile() const { return m_rightFile; }

    // Hides or shows the box with its tabs.
    void setPicturesVisible(bool visible);

signals:
    // The operator picked a view.
    void TabPicture_Click();

private:
    void setBoxWidth(int twips);
    static void load(QLabel *frame, QString &shown, const QString &file);

    int m_side;
    int m_widthTwips = kPictureBoxNarrowTwips;
    QFrame *m_box;
    QLabel *m_left;
    QLabel *m_right;
    QTabBar *m_tabs;
    QString m_leftFile;
    QString m_rightFile;
};

} // namespace vt::monitoring
