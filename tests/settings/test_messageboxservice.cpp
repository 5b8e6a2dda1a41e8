// The window build's message service: a box or question shown while work
// holds the wait cursor shows the ordinary pointer, and the work's cursors
// are back, in their order, once it is answered.

#include "settings/messageboxservice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vt;

namespace {

TEST(MessageBoxServiceTest, BoxesShowTheOrdinaryPointerAndTheWorkGetsItsCursorsBack)
{
    enum class Kind { Message, Yes, No };
    struct Case
    {
        const char *what;
        Kind kind;
        QList<Qt::CursorShape> cursors;   // set by the work before the box, oldest first
    };
    const Case cases[] = {
        {"message under no cursor", Kind::Message, {}},
        {"message under the wait cursor", Kind::Message, {Qt::WaitCursor}},
        {"question answered yes under the wait cursor", Kind::Yes, {Qt::WaitCursor}},
        {"question answered no under two cursors", Kind::No, {Qt::BusyCursor, Qt::WaitCursor}},
    };
    MessageBoxService messages;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (Qt::CursorShape shape : c.cursors)
            QGuiApplication::setOverrideCursor(QCursor(shape));

        bool boxShown = false;
        bool pointerDuringBox = true;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxShown = true;
            pointerDuringBox = QGuiApplication::overrideCursor() == nullptr;
            QAbstractButton *button = box->button(c.kind == Kind::Message ? QMessageBox::Ok
                                                  : c.kind == Kind::Yes   ? QMessageBox::Yes
                                                                          : QMessageBox::No);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        if (c.kind == Kind::Message)
            messages.inform(Msg("Kayıt bulunamadı."));
        else
            EXPECT_EQ(messages.ask(Msg("Devam etmek istiyor musunuz?")), c.kind == Kind::Yes);

        EXPECT_TRUE(boxShown);
        EXPECT_TRUE(pointerDuringBox) << "the box showed the work's cursor";
        // The same cursors are back, the newest on top.
        for (auto it = c.cursors.rbegin(); it != c.cursors.rend(); ++it) {
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), *it);
            QGuiApplication::restoreOverrideCursor();
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace
