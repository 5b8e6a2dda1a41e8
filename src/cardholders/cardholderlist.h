#pragma once

// The card-holder list beside the editor: every Users row with the names of
// its company, department, block and access group, in either order of ID;
// its grid layout (RefreshGrid), the sort and detail switches, the row
// change that moves the editor and shows the photo, and the deletion.
//
// The list's current row is known by its key (Kayit No). The editor shows
// the card holder with that key, and "Sil" deletes the row with that key:
// a re-sorted or re-read list can never make either reach another card
// holder. No widgets: CardHolderPage shows this state.

#include "cardholders/cardholderservices.h"
#include "database/rowset.h"
#include "widgets/gridlayout.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace vt::cardholders {

class CardHolderEditor;

// The bare file name a text makes: what follows its last slash or
// backslash, with trailing blanks and dots dropped as the old file system
// did (leading blanks are part of a name there); empty for no name, ".",
// "..".
QString photoName(const QString &text);

// The file a Resim value names in the photo folder: its bare file name
// (no folders, no ".."); empty when the value names no file.
QString photoFile(const QString &photosFolder, const QVariant &resim);

class CardHolderList : public QObject
{
    Q_OBJECT
public:
    // rows: the list's rows shared with the main window's views (read by
    // whoever opens them); null: the list keeps its own.
    CardHolderList(CardHolderServices services, CardHolderEditor &editor, db::RowSet *rows = nullptr,
                   QObject *parent = nullptr);
    ~CardHolderList() override;

    CardHolderFollowUps followUps;

    // Start-up: reads the list ascending and stands on its first row.
    void open();
    // Reads the list again in its order; stands on the row with key, else
    // (a key no longer listed, or none) on the first row, or on the last
    // row when toLast.
    void requery(const QVariant &key = {}, bool toLast = false);

    db::RowSet &rows() { return *m_rows; }
    const db::RowSet &rows() const { return *m_rows; }
    int rowCount() const { return m_rows->rowCount(); }

    bool descending() const { return m_descending; }   // chkDesc
    bool showDetails() const { return m_details; }     // chkShowUserAll

    // The current row: -1 for none (an empty list, an ID not found).
    int currentRow() const { return m_current; }
    QVariant currentKey() const;
    QVariant currentValue(const QString &column) const;
    // A click in the grid.
    void setCurrentRow(int row);
    // Find: the first row from the top with this ID (none: no current row).
    void moveToId(const QVariant &id);

    // The grid's columns as RefreshGrid lays them out: the list's columns
    // in their order, found by name (a column the list lacks is passed
    // over); the details switch shows Departman, Daire and Plaka.
    grid::GridLayout gridLayout() const;
    // The photo of the current row; empty for none.
    const QString &pictureFile() const { return m_picture; }

    // --- handlers ---
    void RefreshGrid();
    void chkDesc_Click(bool ticked);
    void chkShowUserAll_Click(bool ticked);
    void datUsersDisplay_MoveComplete();
    void cmdDelete_Click();

signals:
    // The current row moved (the grid selects it).
    void currentRowChanged(int row);
    // RefreshGrid: lay the grid out again from gridLayout().
    void gridLaidOut();
    void pictureChanged(const QString &file);

private:
    void standOn(int row);
    int rowOfKey(const QVariant &key) const;
    void setPicture(const QString &file);

    CardHolderServices m_s;
    CardHolderEditor &m_editor;
    db::RowSet m_ownRows;
    db::RowSet *m_rows;
    bool m_descending = false;
    bool m_details = false;
    int m_current = -1;
    bool m_positioning = false;
    QString m_picture;
};

} // namespace vt::cardholders
