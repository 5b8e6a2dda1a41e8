#pragma once

// The window build's MessageService: a modal QMessageBox over the active
// window.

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
