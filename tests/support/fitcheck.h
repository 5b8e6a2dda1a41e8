#pragma once

// What a window shows the operator, measured: every visible control at
// least as large as its minimum size hint (as far as its maximum size lets
// it), and every caption (labels, buttons, check boxes, option buttons,
// frame titles, tab texts) as wide as its text in the control's font.
// A control that lies inside a scroll area counts by its own size, not by
// the part the viewport shows.

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTextDocument>
#include <QWidget>

namespace vt::test {

// A control's name for a message: its object name and the chain of named
// parents up to the window.
inline QString controlPath(const QWidget *w)
{
    QStringList names;
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(p->objectName());
    names.append(QString::fromLatin1(w->metaObject()->className()));
    return names.join(QLatin1Char('/'));
}

// Parts of a composite control (a grid's header and scroll bars, a combo
// box's line edit, a tab strip's scroll buttons): sized by their owner.
inline bool partOfComposite(const QWidget *w, const QWidget *root)
{
    for (const QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<const QScrollArea *>(p))
            continue;
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QComboBox *>(p) || qobject_cast<const QTabBar *>(p) ||
            qobject_cast<const QMenuBar *>(p))
            return true;
    }
    for (const QWidget *p = w; p && p != root; p = p->parentWidget()) {
        const QString name = p->objectName();
        if (name == QLatin1String("qt_scrollarea_hcontainer") || name == QLatin1String("qt_scrollarea_vcontainer"))
            return true;
    }
    return false;
}

inline QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// The faults of one control; empty when it fits.
inline QStringList controlFaults(QWidget *w)
{
    QStringList out;
    const QString where = controlPath(w);
    const auto fault = [&](const QString &what) { out << where + QLatin1String(": ") + what; };

    if (!qobject_cast<QMenuBar *>(w) && !w->objectName().startsWith(QLatin1String("qt_"))) {
        const QSize hint = w->minimumSizeHint();
        const QSizePolicy policy = w->sizePolicy();
        int needW = hint.width() > 0 && policy.horizontalPolicy() != QSizePolicy::Ignored ? hint.width() : 0;
        int needH = hint.height() > 0 && policy.verticalPolicy() != QSizePolicy::Ignored ? hint.height() : 0;
        needW = qMin(needW, w->maximumWidth());
        needH = qMin(needH, w->maximumHeight());
        if (w->width() < needW || w->height() < needH)
            fault(QStringLiteral("%1x%2, needs %3x%4").arg(w->width()).arg(w->height()).arg(needW).arg(needH));
    }

    const QFontMetrics fm = w->fontMetrics();
    if (auto *l = qobject_cast<QLabel *>(w)) {
        const QString text = l->text();
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (!text.isEmpty() && !rich) {
            const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            if (l->wordWrap()) {
                if (l->heightForWidth(l->width()) > l->height())
                    fault(QStringLiteral("wrapped text \"%1\" needs %2 high, has %3")
                              .arg(text)
                              .arg(l->heightForWidth(l->width()))
                              .arg(l->height()));
            } else {
                const QSize need = fm.size(l->buddy() ? Qt::TextShowMnemonic : 0, text);
                if (need.width() > room.width() || need.height() > room.height())
                    fault(QStringLiteral("text \"%1\" needs %2x%3, has %4x%5")
                              .arg(text)
                              .arg(need.width())
                              .arg(need.height())
                              .arg(room.width())
                              .arg(room.height()));
            }
        }
    } else if (auto *b = qobject_cast<QPushButton *>(w)) {
        if (!b->text().isEmpty()) {
            const QStyle *st = b->style();
            int need = fm.size(Qt::TextShowMnemonic, b->text()).width() + st->pixelMetric(QStyle::PM_ButtonMargin) +
                       2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth);
            if (!b->icon().isNull())
                need += b->iconSize().width() + 4;
            if (need > b->width())
                fault(QStringLiteral("caption \"%1\" needs %2 wide, has %3").arg(b->text()).arg(need).arg(b->width()));
        }
    } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
        auto *b = static_cast<QAbstractButton *>(w);
        const int need = b->sizeHint().width();
        if (!b->text().isEmpty() && need > b->width())
            fault(QStringLiteral("caption \"%1\" needs %2 wide, has %3").arg(b->text()).arg(need).arg(b->width()));
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        if (!g->title().isEmpty()) {
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.lineWidth = 1;
            opt.midLineWidth = 0;
            opt.textAlignment = Qt::Alignment(g->alignment());
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            if (g->isCheckable())
                opt.subControls |= QStyle::SC_GroupBoxCheckBox;
            const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            const int need = fm.horizontalAdvance(withoutMnemonic(g->title()));
            if (label.width() < need || label.left() < 0 || label.right() >= g->width())
                fault(QStringLiteral("title \"%1\" needs %2 wide, its place is %3..%4 of %5")
                          .arg(g->title())
                          .arg(need)
                          .arg(label.left())
                          .arg(label.right())
                          .arg(g->width()));
        }
    } else if (auto *t = qobject_cast<QTabBar *>(w)) {
        const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
        for (int i = 0; i < t->count(); ++i) {
            const QRect r = t->tabRect(i);
            const int need = fm.size(Qt::TextShowMnemonic, t->tabText(i)).width() + space;
            // A strip with scroll buttons brings a tab beyond its edge in
            // by scrolling; its text must still be whole.
            const bool outside = r.left() < 0 || r.right() >= t->width();
            if (r.width() < need || (outside && !t->usesScrollButtons()))
                fault(QStringLiteral("tab \"%1\" needs %2 wide, has %3..%4 of %5")
                          .arg(t->tabText(i))
                          .arg(need)
                          .arg(r.left())
                          .arg(r.right())
                          .arg(t->width()));
        }
    }

    // A control cut off by the edge of what holds it (a scroll area's
    // viewport excepted: its contents scroll).
    if (QWidget *parent = w->parentWidget()) {
        const bool scrolled = parent->objectName() == QLatin1String("qt_scrollarea_viewport");
        if (!scrolled && !w->isWindow() && !parent->rect().contains(w->geometry()))
            fault(QStringLiteral("lies at %1,%2 %3x%4, outside its holder's %5x%6")
                      .arg(w->x())
                      .arg(w->y())
                      .arg(w->width())
                      .arg(w->height())
                      .arg(parent->width())
                      .arg(parent->height()));
    }
    return out;
}

// The headers and cells of a grid that are narrower than their text: a
// visible column's caption and every shown value (up to the first rows)
// whole. The cells of a grid that wraps its text are left to the wrapping.
inline QStringList gridFaults(QTableView *v, int rowsToCheck = 200)
{
    QStringList out;
    QAbstractItemModel *m = v->model();
    if (!m)
        return out;
    const QString where = controlPath(v);
    QHeaderView *header = v->horizontalHeader();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (v->isColumnHidden(c) || header->sectionSize(c) <= 0)
            continue;
        const int width = header->sectionSize(c);
        const QString caption = m->headerData(c, Qt::Horizontal).toString();
        if (header->isVisible() && !caption.isEmpty() && header->sectionSizeHint(c) > width)
            out << where + QStringLiteral(": header \"%1\" needs %2 wide, has %3")
                               .arg(caption)
                               .arg(header->sectionSizeHint(c))
                               .arg(width);
        const int rows = v->wordWrap() ? 0 : qMin(m->rowCount(), rowsToCheck);
        for (int r = 0; r < rows; ++r) {
            if (v->isRowHidden(r))
                continue;
            const QModelIndex index = m->index(r, c);
            const QString text = index.data().toString();
            if (text.isEmpty())
                continue;
            // The grid line takes a pixel of the cell's width.
            const QSize need = v->sizeHintForIndex(index) + QSize(v->showGrid() ? 1 : 0, 0);
            if (need.width() > width) {
                out << where + QStringLiteral(": cell %1,%2 \"%3\" needs %4 wide, has %5")
                                   .arg(r)
                                   .arg(c)
                                   .arg(text)
                                   .arg(need.width())
                                   .arg(width);
                break; // one cut cell names the column
            }
        }
    }
    return out;
}

// The cells of rows first..last of a grid whose delegate draws each cell's
// text wrapped inside the cell (a board of captions): every shown cell, a
// span counted once as one cell, at least as large as its delegate asks
// for at the cell's own width.
inline QStringList wrappedCellFaults(QTableView *v, int first, int last)
{
    QStringList out;
    QAbstractItemModel *m = v->model();
    if (!m)
        return out;
    const QString where = controlPath(v);
    QList<QRect> measured;
    for (int r = first; r <= last && r < m->rowCount(); ++r) {
        if (v->isRowHidden(r))
            continue;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex index = m->index(r, c);
            const QRect cell = v->visualRect(index);
            const QString text = index.data().toString();
            if (v->isColumnHidden(c) || !cell.isValid() || text.isEmpty() || measured.contains(cell))
                continue;
            measured << cell;
            QStyleOptionViewItem option;
            option.initFrom(v);
            option.rect = cell;
            option.font = v->font();
            if (v->wordWrap())
                option.features |= QStyleOptionViewItem::WrapText;
            const QSize need = v->itemDelegateForIndex(index)->sizeHint(option, index);
            if (need.width() > cell.width() || need.height() > cell.height())
                out << where + QStringLiteral(": cell %1,%2 \"%3\" needs %4x%5, has %6x%7")
                                   .arg(r)
                                   .arg(c)
                                   .arg(text)
                                   .arg(need.width())
                                   .arg(need.height())
                                   .arg(cell.width())
                                   .arg(cell.height());
        }
    }
    return out;
}

// Every visible control of root (root's own windows, such as menus and
// dialogs, left out).
inline QStringList fitFaults(QWidget *root)
{
    QStringList out;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (w->isWindow() || w->window() != root->window() || !w->isVisible() || partOfComposite(w, root))
            continue;
        out << controlFaults(w);
        if (auto *grid = qobject_cast<QTableView *>(w))
            out << gridFaults(grid);
    }
    return out;
}

} // namespace vt::test
