// The print preview: modal over the rendered pages, closed by a script.

#include "database/rowset.h"
#include "widgets/bandpreview.h"
#include "platform/reportdesigns.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::print;

TEST(BandPreview, OpensModallyOnTheRenderedPagesAndClosesByScript)
{
    db::RowSet rows;
    QList<db::Row> data;
    for (int id = 1; id <= 200; ++id)
        data.append({id, QStringLiteral("0000%1").arg(id), QStringLiteral("Ad"), QStringLiteral("Soyad"), 0,
                     QStringLiteral("2026-03-15 08:05:09")});
    rows.setRows({QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adi"), QStringLiteral("Soyadi"),
                  QStringLiteral("Gecis"), QStringLiteral("Tarih")},
                 data);
    BandDesign design = designs::genelRapor();
    design.title = QStringLiteral("Personel Raporu - Tüm Kayıtlar");

    bool seen = false;
    bool modal = false;
    int pages = -1;
    QString title;
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        modal = dialog->isModal();
        title = dialog->windowTitle();
        width = dialog->width();
        if (auto *view = dialog->findChild<QPrintPreviewWidget *>())
            pages = view->pageCount();
        dialog->reject();
    });
    // A safety net so a dialog that never shows fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(20000);
    showPreview(design, rows, nullptr);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("Genel Geçiş Raporu - Personel"));
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(width, PreviewWidth * 96 / 1440);
}
