#include "settings/translateform.h"

#include "settings/controlnames.h"
#include "settings/language.h"
#include "settings/translator.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <optional>

namespace vt {

namespace {

bool isBlank(const QString &text)
{
    return trimBlanks(text).isEmpty();
}

void applyArial(QWidget *w)
{
    QFont f = w->font();
    f.setFamily(QStringLiteral("Arial"));
    w->setFont(f);
}

// The design (Turkish) caption of an object is kept beside it the first time
// a translation replaces it, so that a later language without a translation
// for it shows the design caption again instead of the last language's.
const char *const kDesignCaption = "vtDesignCaption";
const char *const kDesignTabs = "vtDesignTabs";

// cap replaces current unless it is blank; a blank cap brings back the
// design caption, if a translation ever replaced it. The text to show, or
// nothing when the object keeps what it shows.
std::optional<QString> captionToShow(QObject *holder, const char *property, const QString &cap,
                                     const QString &current)
{
    const QVariant design = holder->property(property);
    if (isBlank(cap))
        return design.isValid() ? std::optional<QString>(design.toString()) : std::nullopt;
    if (!design.isValid())
        holder->setProperty(property, current);
    return cap;
}

void translateTabs(QObject *strip, const QString &form, const QString &name, const Translator &tr, int count,
                   const std::function<QString(int)> &text, const std::function<void(int, const QString &)> &setText)
{
    QVariantList design = strip->property(kDesignTabs).toList();
    while (design.size() < count)
        design.append(QVariant());
    for (int i = 1; i <= count; ++i) {
        const QString cap = tr.LookupCaption(form, tabCaptionName(name, i));
        QVariant &kept = design[i - 1];
        if (isBlank(cap)) {
            if (kept.isValid())
                setText(i - 1, kept.toString());
            continue;
        }
        if (!kept.isValid())
            kept = text(i - 1);
        setText(i - 1, cap);
    }
    strip->setProperty(kDesignTabs, design);
}

// Sets the caption of a control that has one; false for every other kind.
bool setCaption(QObject *o, const QString &cap)
{
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setText(cap);
    else if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(cap);
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        g->setTitle(cap);
    else if (auto *m = qobject_cast<QMenu *>(o))
        m->setTitle(cap);
    else if (auto *a = qobject_cast<QAction *>(o))
        a->setText(cap);
    else
        return false;
    return true;
}

QString captionOf(QObject *o)
{
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(o))
        return g->title();
    if (auto *m = qobject_cast<QMenu *>(o))
        return m->title();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    return {};
}

bool hasCaption(QObject *o)
{
    return qobject_cast<QAbstractButton *>(o) || qobject_cast<QLabel *>(o) || qobject_cast<QGroupBox *>(o)
           || qobject_cast<QMenu *>(o) || qobject_cast<QAction *>(o);
}

// The window's controls in creation order, depth first. Dialogs and other
// windows parented to it are left out: each translates itself when it loads.
// Menus are windows to Qt but controls of their window here.
void collectControls(QObject *parent, QList<QObject *> &out)
{
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w->isWindow() && !qobject_cast<QMenu *>(w))
            continue;
        out.append(o);
        collectControls(o, out);
    }
}

QList<QObject *> controlsOf(QWidget *window)
{
    QList<QObject *> out;
    collectControls(window, out);
    return out;
}

} // namespace

void TranslateForm(QWidget *window, const Translator &tr)
{
    if (!window)
        return;
    const int lang = tr.language();
    const QString form = window->objectName();
    // Qt fonts are Unicode, so the character-set half of the font rule has
    // nothing to set; the Arial half still applies.
    if (languageUsesArial(lang))
        applyArial(window);

    const QString title = tr.LookupCaption(form, QStringLiteral("Me"));
    if (const auto shown = captionToShow(window, kDesignCaption, title, window->windowTitle()))
        window->setWindowTitle(*shown);

    for (QObject *o : controlsOf(window)) {
        const QString name = o->objectName();
        auto *w = qobject_cast<QWidget *>(o);
        if (w && languageUsesArial(lang))
            applyArial(w);
        // Qt's own inner parts (viewports, a tab widget's bar) carry names
        // starting with "qt_" and are not controls of the design.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(o)) {
            translateTabs(
                tabs, form, name, tr, tabs->count(), [tabs](int i) { return tabs->tabText(i); },
                [tabs](int i, const QString &cap) { tabs->setTabText(i, cap); });
            continue;
        }
        if (auto *bar = qobject_cast<QTabBar *>(o)) {
            translateTabs(
                bar, form, name, tr, bar->count(), [bar](int i) { return bar->tabText(i); },
                [bar](int i, const QString &cap) { bar->setTabText(i, cap); });
            continue;
        }
        if (!hasCaption(o) || o->property(kCaptionFromData).toBool())
            continue;
        const QString cap = tr.LookupCaption(form, name);
        if (const auto shown = captionToShow(o, kDesignCaption, cap, captionOf(o)))
            setCaption(o, *shown);
    }
}

} // namespace vt
