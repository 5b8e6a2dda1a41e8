/*
 * Sets up the access records' grid and reading, and opens the access text file. accessGridLayout
 * sets column widths, hidden and detail columns, display formats and translated captions.
 * AccessView builds its statement once, on the first open or requery, from the station's watched
 * panels and mode. Every later requery reads that same statement again, whole. openAccessFile and
 * openAccessFileAt tell the operator, through MessageService, when the file is missing or no
 * viewer starts.
 */
#include "records/accessview.h"

#include "database/views.h"
#include "panels/panelstation.h"
#include "platform/fileopener.h"
#include "settings/messageservice.h"

#include <QDir>
#include <QFileInfo>

namespace vt::records {

grid::GridLayout accessGridLayout(const QStringList &columns, bool allDetails, const grid::TranslateFn &translate)
{
    grid::GridLayout layout(columns);
    const struct
    {
        const char *name;
        int twips;
    } widths[] = {{"ID", 450},       {"Kart ID", 850}, {"Adi", 1100},   {"Soyadi", 1100}, {"Sirket", 900},
                  {"Departman", 1050}, {"Plaka", 900}, {"Blok", 800},   {"Daire", 535},   {"Grup Adi", 1100},
                  {"Panel", 535},    {"Kapi", 435},    {"Gecis", 800},  {"Tarih", 1450},  {"Operasyon", 1700}};
    for (const auto &w : widths)
        layout.setWidthTwips(QString::fromLatin1(w.name), w.twips);
    for (const char *hidden : {"Kod", "Resim", "Kayit No"})
        layout.setHidden(QString::fromLatin1(hidden), true);
    // Without a translate function each text is kept as written.
    const auto T = [&translate](const QString &text) { return translate ? translate(text) : text; };
    // Both captions are translated before the layout gets them.
    layout.setYesNo(QStringLiteral("Gecis"), {T(QStringLiteral("Giriş")), T(QStringLiteral("Çıkış"))});
    layout.setDateTime(QStringLiteral("Tarih"));
    for (const char *wrap : {"Adi", "Soyadi", "Grup Adi", "Operasyon"})
        layout.setWrap(QString::fromLatin1(wrap));
    // These detail columns are shown only with allDetails, and hidden otherwise.
    for (const char *detail : {"Daire", "Departman", "Grup Adi"})
        layout.setHidden(QString::fromLatin1(detail), !allDetails);
    // Only the columns in the widths table get a translated caption, so Kod, Resim and Kayit No
    // keep their own.
    for (const auto &w : widths)
        layout.translateCaption(QString::fromLatin1(w.name), translate);
    return layout;
}

AccessView::AccessView(const db::Database &db, const panels::StationAccess &station)
    : m_db(db), m_station(station)
{
}

void AccessView::open()
{
    const panels::StationAccess &station = m_station;
    QList<int> watched;
    // Panels 1 to 64 are asked; only those the station watches go into the statement.
    for (int n = 1; n <= 64; ++n)
        if (station.watches(n))
            watched << n;
    // The statement is kept in m_statement, so a change to the watched panels after this point is
    // not seen by requery.
    m_statement = schema::views::lastAccessRecords(
        station.server ? schema::StationMode::Server : schema::StationMode::Client, watched);
    m_opened = true;
    read();
}

void AccessView::requery()
{
    // The first requery opens the view.
    if (!m_opened) {
        open();
        return;
    }
    read();
}

void AccessView::read()
{
    // Read whole: no statement stays open. A view that cannot be read shows
    // nothing; nobody is told.
    m_rows.query(m_db, m_statement);
}

QString accessFilePath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("AccessFile.txt"));
}

bool openAccessFile(FileOpener &opener, const QString &dataFolder, MessageService &messages)
{
    return openAccessFileAt(opener, accessFilePath(dataFolder), messages);
}

bool openAccessFileAt(FileOpener &opener, const QString &path, MessageService &messages)
{
    // No download has written it yet (or it was moved away): that is what
    // the operator needs to hear, not that no viewer could start.
    if (!QFileInfo(path).isFile()) {
        messages.inform(Msg("AccessFile.txt Dosyası Bulunamadı!") + "\r\n" + QDir::toNativeSeparators(path));
        return false;
    }
    // The second message is given only when a file exists but the opener fails.
    if (opener.openFile(path))
        return true;
    messages.inform(Msg("NotePad.exe programı çalıştırılamadı"));
    return false;
}

} // namespace vt::records
