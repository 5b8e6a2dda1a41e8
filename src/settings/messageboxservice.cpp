#include "settings/messageboxservice.h"

#include <QApplication>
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

} // namespace

MessageBoxService::MessageBoxService(QString title) : m_title(std::move(title)) {}

void MessageBoxService::showMessage(const QString &text, const Msg &, MsgIcon icon)
{
    QMessageBox box(boxIcon(icon), m_title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool MessageBoxService::askQuestion(const QString &text, const Msg &, MsgIcon icon)
{
    QMessageBox box(boxIcon(icon), m_title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}

} // namespace vt
