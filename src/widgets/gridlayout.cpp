#include "widgets/gridlayout.h"

#include "database/database.h"

#include <QLocale>
#include <QRegularExpression>

namespace vt::grid {

GridLayout::GridLayout(const QStringList &columns)
{
    m_columns.reserve(columns.size());
    for (const QString &name : columns) {
        ColumnLook c;
        c.name = name;
        c.caption = name;
        m_columns.append(c);
    }
}

int GridLayout::indexOf(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).name == name)
            return i;
    return -1;
}

const ColumnLook *GridLayout::find(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_columns.at(i);
}

ColumnLook *GridLayout::lookup(const QString &name)
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_columns[i];
}

QStringList GridLayout::columnNames() const
{
    QStringList names;
    for (const ColumnLook &c : m_columns)
        names << c.name;
    return names;
}

QStringList GridLayout::visibleColumns() const
{
    QStringList names;
    for (const ColumnLook &c : m_columns)
        if (!c.hidden)
            names << c.name;
    return names;
}

bool GridLayout::setWidthTwips(const QString &name, int twips)
{
    ColumnLook *c = lookup(name);
    if (c)
        c->width = twipsToPixels(twips);
    return c;
}

bool GridLayout::setHidden(const QString &name, bool hidden)
{
    ColumnLook *c = lookup(name);
    if (c)
        c->hidden = hidden;
    return c;
}

bool GridLayout::setCaption(const QString &name, const QString &caption)
{
    ColumnLook *c = lookup(name);
    if (c)
        c->caption = caption;
    return c;
}

bool GridLayout::translateCaption(const QString &name, const TranslateFn &translate)
{
    ColumnLook *c = lookup(name);
    if (c)
        c->caption = translate ? translate(name) : name;
    return c;
}

bool GridLayout::setYesNo(const QString &name, const YesNoFormat &format)
{
    ColumnLook *c = lookup(name);
    if (c)
        c->yesNo = format;
    return c;
}

bool GridLayout::setDateTime(const QString &name, bool dateTime)
{
    ColumnLook *c = lookup(name);
    if (c)
        c->dateTime = dateTime;
    return c;
}

bool GridLayout::setWrap(const QString &name, bool wrap)
{
    ColumnLook *c = lookup(name);
    if (c)
        c->wrap = wrap;
    return c;
}

bool GridLayout::setButton(const QString &name, bool button)
{
    ColumnLook *c = lookup(name);
    if (c)
        c->button = button;
    return c;
}

QString GridLayout::displayText(int index, const QVariant &value) const
{
    if (index < 0 || index >= m_columns.size())
        return plainText(value);
    const ColumnLook &c = m_columns.at(index);
    if (c.yesNo) {
        if (value.isNull() || !value.isValid())
            return QString();
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok && v != 0 ? c.yesNo->trueText : c.yesNo->falseText;
    }
    if (c.dateTime)
        return dateTimeText(value);
    return plainText(value);
}

QString plainText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

QString dateTimeText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QDateTime dt = db::readDateTime(value);
    if (!dt.isValid())
        return value.toString();
    const QLocale locale;
    return locale.toString(dt.date(), dateFormat(locale)) + QLatin1Char(' ') +
           dt.time().toString(QStringLiteral("HH:mm:ss"));
}

QString dateFormat(const QLocale &locale)
{
    // The short form names the order and the separators; its fields are
    // widened so that every date takes the same room and the year is whole.
    // A form with a month name (the C locale's) falls back to the day first.
    QString form = locale.dateFormat(QLocale::ShortFormat);
    if (form.contains(QLatin1String("MMM")) || !form.contains(QLatin1Char('M')) || !form.contains(QLatin1Char('d')))
        return QStringLiteral("dd.MM.yyyy");
    static const QRegularExpression day(QStringLiteral("d+")), month(QStringLiteral("M+")),
        year(QStringLiteral("y+"));
    form.replace(day, QStringLiteral("dd"));
    form.replace(month, QStringLiteral("MM"));
    form.replace(year, QStringLiteral("yyyy"));
    return form;
}

} // namespace vt::grid
