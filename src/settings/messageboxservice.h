#pragma once

// The window build's MessageService: a modal QMessageBox over the active
// window, shown with the ordinary pointer even while work has put up the
// wait cursor (it is back when the box closes).

#include "settings/messageservice.h"

class QWidget;

namespace vt {

class MessageBoxService final : public MessageService
{
public:
    // title: the caption of every box (the program's name).
    explicit MessageBoxService(QString title = QStringLiteral("VT-480"));

protected:
    void showMessage(const QString &text, const Msg &source, MsgIcon icon) override;
    bool askQuestion(const QString &text, const Msg &source, MsgIcon icon) override;

private:
    QString m_title;
};

} // namespace vt
