#include "reports/reportwindowparts.h"

#include "cardholders/photos.h"
#include "platform/gridmodel.h"
#include "platform/gridview.h"
#include "settings/frmparameter.h"

#include <QComboBox>
#include <QLabel>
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

} // namespace vt::reports
