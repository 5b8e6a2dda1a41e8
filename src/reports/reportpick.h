#pragma once

// The pick of a report window: the pick-list dialog offered a fresh reading
// of its source, under a translated title, with the fields to search by,
// the grid columns to hide and the field whose value comes back. Each
// window's pick is one protocol value; the dialog is a function so the
// window passes the program's frmParameter and tests a script.

#include "database/database.h"
#include "database/rowset.h"
#include "widgets/gridlayout.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vt::reports {

struct PickProtocol
{
    const char *source;          // the statement read at each pick
    const char *title;           // the dialog's title, through Translate
    QStringList searchFields;    // empty: every field of the source, untranslated
    QStringList hiddenColumns;   // grid columns not shown
    QString returnedField;       // the field whose value comes back
};

// The card holders: every row of Users in ID order, every column shown.
const PickProtocol &cardHolderPickProtocol();
// The visits: every row of Visitors in visit-number order; the photo's
// file name is not shown but can be searched; the visit number comes back.
const PickProtocol &visitorPickProtocol();
// The hosts: staff card holders only (no visitor cards), in ID order.
const PickProtocol &hostPickProtocol();

// What the dialog is given: the rows, the title and fields already decided.
struct PickRequest
{
    QString title;
    QStringList searchFields;
    QStringList hiddenColumns;
    QString returnedField;
    grid::GridLayout layout;     // captions translated, hidden columns hidden
};
// Shows the dialog modally; the returned field's value when a row was
// chosen ("Seç" or a double click), nothing for any other close.
using PickDialog = std::function<std::optional<QVariant>(db::RowSet &rows, const PickRequest &request)>;

// One pick. A source that cannot be read offers an empty list.
std::optional<QVariant> runReportPick(const PickProtocol &protocol, const db::Database &db,
                                      const PickDialog &dialog, const grid::TranslateFn &translate);

} // namespace vt::reports
