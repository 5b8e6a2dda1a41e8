/*
 * Builds a VisitorPage over the visitor fixture's services and panels, swaps in a pick-list runner
 * that records each request and answers through pickAnswer, then opens the page. Tests drive the
 * page through the helpers: type replaces a field's text by key events, click presses a named
 * button, and the grid helpers read rows by field name. start must run before any helper, since
 * every one goes through page.
 */
#pragma once

// The visitor page offscreen over the visitor fixture, with a scripted pick
// list (each request recorded) and helpers to type, click and read the
// grids.

#include "visitor_fixture.h"

#include "cardholders/visitorpage.h"
#include "database/rowsetmodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

namespace vt::test {

class VisitorPageFixture : public VisitorFixture
{
protected:
    void TearDown() override
    {
        // The page is released before the base fixture's teardown, while the services it was given
        // still exist.
        page.reset();
        VisitorFixture::TearDown();
    }

    void start(const Translator *translator = nullptr, cardholders::PhotoStation *photos = nullptr)
    {
        auto s = services();
        s.translator = translator;
        page = std::make_unique<cardholders::VisitorPage>(s, panels, nullptr, nullptr, photos);
        page->setPickListRunner([this](const cardholders::VisitorPickRequest &request) {
            // The fourth field, headers, starts empty and is filled just below from the row
            // model's horizontal header texts.
            PickSeen seen{request.title, request.returnFields, request.hiddenColumns, {}};
            for (int c = 0; c < request.rows->columnCount(); ++c)
                seen.headers << request.rows->headerData(c, Qt::Horizontal).toString();
            picks << seen;
            // With no pickAnswer set, the runner gives a default-constructed answer.
            return pickAnswer ? pickAnswer(request) : cardholders::VisitorPickAnswer{};
        });
        page->open();
    }

    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        // A missing child is reported with its name, and the null is still returned to the caller.
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const char *name) { child<QPushButton>(QString::fromLatin1(name))->click(); }
    QString text(int field) const { return page->txtVFields(field)->text(); }
    void type(int field, const QString &t)
    {
        QLineEdit *box = page->txtVFields(field);
        // Selecting everything first makes the typed text replace the old one; an empty t deletes
        // the selection instead.
        box->selectAll();
        if (t.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        // One key per character, Turkish letters included.
        for (const QChar c : t)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    bool adding() const { return page->visitors().addMode(); }

    // The visit list as the grid shows it.
    QTableView *grid() const { return page->grdVRecords(); }
    // The column is found by field name in the visit list's rows, so grid reads do not depend on
    // column order.
    int gridColumn(const QString &field) const { return page->visitors().rows().column(field); }
    QString gridText(int row, const QString &field) const
    {
        return grid()->model()->index(row, gridColumn(field)).data().toString();
    }
    QStringList gridNames() const
    {
        QStringList names;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            names << gridText(r, QStringLiteral("Adi"));
        return names;
    }
    // With no current index this is -1, and shownName then gives an empty string.
    int shownRow() const { return grid()->selectionModel()->currentIndex().row(); }
    QString shownName() const { return shownRow() < 0 ? QString() : gridText(shownRow(), QStringLiteral("Adi")); }
    void clickRow(int row)
    {
        grid()->selectionModel()->setCurrentIndex(grid()->model()->index(row, gridColumn(QStringLiteral("Adi"))),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Gives -1 when no row has that name, and the first matching row when names repeat.
    int rowOfName(const QString &name) const { return int(gridNames().indexOf(name)); }

    // The door list as grdVisitorGroup shows it: one "panel:doors" text per
    // row, the doors as E (EVET) and H (HAYIR).
    QStringList doorRows() const
    {
        QStringList rows;
        QAbstractItemModel *m = page->grdVisitorGroup()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QString doors;
            // Column 1 is the panel and columns 2 to 5 the four doors; a row with panel P1 and
            // EVET, HAYIR, HAYIR, EVET reads "P1:EHHE". Any value other than EVET counts as H.
            for (int c = 2; c < 6; ++c)
                doors += m->index(r, c).data().toString() == QLatin1String("EVET") ? u'E' : u'H';
            rows << m->index(r, 1).data().toString() + QLatin1Char(':') + doors;
        }
        return rows;
    }
    void clickDoorRow(int row)
    {
        QTableView *g = page->grdVisitorGroup();
        g->selectionModel()->setCurrentIndex(g->model()->index(row, 1),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    struct PickSeen
    {
        QString title;
        QStringList returnFields;
        QStringList hidden;
        QStringList headers;
    };

    std::unique_ptr<cardholders::VisitorPage> page;
    std::function<cardholders::VisitorPickAnswer(const cardholders::VisitorPickRequest &)> pickAnswer;
    QList<PickSeen> picks;
};

} // namespace vt::test
