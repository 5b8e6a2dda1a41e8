// vt-dailysend-screenshot <file.png>: the daily send's progress window as
// it looks in the middle of a job (one failure shown, the bar part way),
// drawn offscreen for the documentation. It sends nothing.

#include "cardholders/frmsendingusersallpanels.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: vt-dailysend-screenshot <file.png>" << Qt::endl;
        return 64;
    }
    int cancel = 0;
    vt::cardholders::frmSendingUsersAllPanels window(&cancel);
    window.openWindow();
    window.showProgress(1200);
    window.setProgressValue(743);
    window.setProcessText(QStringLiteral("118 nolu kullanıcı 3 nolu panele gönderilemedi"));
    window.adjustSize();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        err << "cannot write " << argv[1] << Qt::endl;
        return 1;
    }
    return 0;
}
