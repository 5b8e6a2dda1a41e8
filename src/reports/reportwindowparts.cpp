#include "reports/reportwindowparts.h"

#include "cardholders/photos.h"
#include "database/rowset.h"
#include "platform/gridmodel.h"
#include "platform/gridview.h"
#include "platform/wincolor.h"
#include "reports/allboxrules.h"
#include "reports/reportcolumns.h"
#include "reports/reportdatabasechoice.h"
#include "settings/frmparameter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QPixmap>
#include <QTableView>

namespace vt::reports {

void showPicture(QLabel *box, const QString &file)
{
    if (!box)
        return;
    // Cleared first: a failed load never leaves the previous row's picture.
    box->clear();
    box->setScaledContents(true);
    if (file.isEmpty())
        return;
    const QImage image = cardholders::loadPhoto(file);
    if (!image.isNull())
        box->setPixmap(QPixmap::fromImage(image));
}

PickDialog programPickDialog(MessageService &messages, const Translator *translator, QWidget *parent)
{
    return [&messages, translator, parent](db::RowSet &rows, const PickRequest &request) -> std::optional<QVariant> {
        grid::GridModel model(&rows);
        model.setLayout(request.layout);
        const PickListChoice choice =
            runPickList(messages, translator, parent, &model, request.title, {request.returnedField},
                        [&](frmParameter &dialog) {
                            dialog.fieldBox()->clear();
                            dialog.fieldBox()->addItems(request.searchFields);
                            grid::applyLayout(dialog.grid(), model, request.layout);
                        });
        if (!choice.chosen)
            return std::nullopt;
        return choice.values.value(0);
    };
}

void fillCombo(QComboBox *combo, const db::RowSet &rows, const char *column)
{
    combo->clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        combo->addItem(rows.value(r, QString::fromLatin1(column)).toString());
    combo->setCurrentIndex(rows.rowCount() > 0 ? 0 : -1);
}

void showDatabaseChoice(const ReportDatabaseChoice &choice, const std::array<QRadioButton *, 2> &opsDBType,
                        QPushButton *cmdSelectDB, QLabel *lblCurrentDB)
{
    opsDBType[choice.opsDBType() == 1 ? 1 : 0]->setChecked(true);
    cmdSelectDB->setEnabled(choice.cmdSelectDBEnabled());
    lblCurrentDB->setText(choice.lblCurrentDB());
}

bool fieldTicked(QListWidget *lstFields, ReportColumns &columns, int item, bool loaded, grid::GridLayout &layout)
{
    if (item < 0 || item >= lstFields->count())
        return false;
    return columns.lstFields_Click(item, lstFields->item(item)->checkState() == Qt::Checked, loaded, layout);
}

QLabel *filterLabel(const char *name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QCheckBox *allBox(const char *name, const QString &caption, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(true);
    return c;
}

QComboBox *lookupCombo(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    return c;
}

void setDarkRed(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, fromBgr(0x000080));
    w->setPalette(p);
}

void bindAllBoxes(QWidget *window, AllBoxRules &rules)
{
    rules.onEnabled = [window](const QString &name, bool on) {
        if (auto *w = window->findChild<QWidget *>(name))
            w->setEnabled(on);
    };
    rules.onValue = [window](const QString &name, bool ticked) {
        if (auto *box = window->findChild<QCheckBox *>(name); box && box->isChecked() != ticked)
            box->setChecked(ticked);
    };
    for (QCheckBox *box : window->findChildren<QCheckBox *>()) {
        const QString name = box->objectName();
        if (rules.hasBox(name))
            QObject::connect(box, &QCheckBox::toggled, window, [&rules, name](bool on) { rules.setValue(name, on); });
    }
}

} // namespace vt::reports
