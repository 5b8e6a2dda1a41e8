#include "settings/messageboxservice.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QMessageBox>

namespace vt {

namespace {

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box shown while work has set the wait cursor must show the ordinary
// pointer, or the operator takes it for part of the wait: every override
// cursor comes off while the box is up and the same ones, in the same
// order, go back on afterwards, so the work goes on as it was.
class OverrideCursorsOff
{
public:
    OverrideCursorsOff()
    {
        while (const QCursor *c = QGuiApplication::overrideCursor()) {
            m_saved.prepend(*c);
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~OverrideCursorsOff()
    {
        for (const QCursor &c : std::as_const(m_saved))
            QGuiApplication::setOverrideCursor(c);
    }
    OverrideCursorsOff(const OverrideCursorsOff &) = delete;
    OverrideCursorsOff &operator=(const OverrideCursorsOff &) = delete;

private:
    QList<QCursor> m_saved;
};

} // namespace

MessageBoxService::MessageBoxService(QString title) : m_title(std::move(title)) {}

void MessageBoxService::showMessage(const QString &text, const Msg &, MsgIcon icon)
{
    const OverrideCursorsOff pointer;
    QMessageBox box(boxIcon(icon), m_title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool MessageBoxService::askQuestion(const QString &text, const Msg &, MsgIcon icon)
{
    const OverrideCursorsOff pointer;
    QMessageBox box(boxIcon(icon), m_title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}

} // namespace vt
