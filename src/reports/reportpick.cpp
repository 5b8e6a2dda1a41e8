/*
 * Holds the three windows' pick protocols as static values and runs one pick. The protocol's
 * source is read afresh, a PickRequest is built with every column captioned through translate and
 * the protocol's hidden columns hidden, and rows and request go to the dialog.
 */
#include "reports/reportpick.h"

namespace vt::reports {

const PickProtocol &cardHolderPickProtocol()
{
    static const PickProtocol p{"Select * From Users Order by ID", "Kullanıcı Arama", {}, {}, QStringLiteral("ID")};
    return p;
}

const PickProtocol &visitorPickProtocol()
{
    static const PickProtocol p{"Select * From Visitors Order by [Kayit No]", "Ziyaretçi Arama", {},
                                {QStringLiteral("Resim")}, QStringLiteral("Kayit No")};
    return p;
}

const PickProtocol &hostPickProtocol()
{
    static const PickProtocol p{"SELECT * FROM Users WHERE [Kullanici Tipi] = 0 ORDER BY ID", "Personel Arama", {}, {},
                                QStringLiteral("ID")};
    return p;
}

std::optional<QVariant> runReportPick(const PickProtocol &protocol, const db::Database &db,
                                      const PickDialog &dialog, const grid::TranslateFn &translate)
{
    // Without a dialog nothing is shown and the source is not read.
    if (!dialog)
        return std::nullopt;
    // Read afresh: a card holder added since the window opened is offered.
    db::RowSet rows;
    // The read's status is not checked; the dialog is shown with whatever rows came back.
    rows.query(db, {QString::fromUtf8(protocol.source), {}});
    const auto tr = [&](const QString &t) { return translate ? translate(t) : t; };

    PickRequest request;
    request.title = tr(QString::fromUtf8(protocol.title));
    // With no search fields set, the search follows whatever columns the statement returned.
    request.searchFields = protocol.searchFields.isEmpty() ? rows.columns() : protocol.searchFields;
    request.hiddenColumns = protocol.hiddenColumns;
    request.returnedField = protocol.returnedField;
    request.layout = grid::GridLayout(rows.columns());
    for (const QString &name : rows.columns())
        request.layout.setCaption(name, tr(name));
    for (const QString &name : protocol.hiddenColumns)
        request.layout.setHidden(name, true);

    std::optional<QVariant> value = dialog(rows, request);
    // A chosen row whose returned field is invalid or null counts as no choice.
    if (value && (!value->isValid() || value->isNull()))
        return std::nullopt;
    return value;
}

} // namespace vt::reports
