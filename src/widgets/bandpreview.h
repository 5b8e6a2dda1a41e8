#pragma once

// The report's print preview, from which the operator prints on a printer
// or saves a PDF. Its page view draws a page only while it is on screen,
// and printing or saving draws the pages one after the other without
// keeping them: a report of any length costs the memory of a page or two,
// besides its rows. A long print or save shows its progress and can be
// cancelled.
//
// showPreview is modal and returns when the operator closes it.
// showModelessPreview returns at once; the window stays beside the report
// window, one per design: a second print of the same design redraws the
// open window with the new title, columns and rows instead of opening
// another one.
//
// The preview reads the caller's rows while they stand; when the caller is
// about to replace or reorder them (a new report, a sort), it keeps a copy
// of them as they were printed.

#include "widgets/bandprint.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QWidget;

namespace vt::print {

// The preview window's width, in twips, for designs that give none.
constexpr int PreviewWidth = 12000;

struct PreviewOptions
{
    RenderOptions render;
    // The preview's own captions in the station's language (as written,
    // in Turkish, without one).
    std::function<QString(const QString &)> translate;
    // Tells the operator that a print or a PDF could not be written, or
    // that a print was cancelled: the Turkish message and the file (with
    // the reason it could not be written) or printer concerned.
    std::function<void(const QString &message, const QString &what)> warn;
};

class PageView;
class PreviewRows;

class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // The report shown: the design's title, columns and rows, at the
    // window's width in twips (its designed size when 0).
    void setReport(const BandDesign &design, const db::RowSet &rows, int widthTwips,
                   const PreviewOptions &options = {});

    int pageCount() const;
    // The page at the top of the view, from 0.
    int currentPage() const;
    void showPage(int page);
    // How many pages the view has drawn so far.
    int pagesDrawn() const;

    // Every page to the file; to the printer (or its file) the pages its
    // print range chose: all, a range of them, or the one on view. With
    // progress, which the operator may cancel. False when not written (a
    // cancelled save: nothing told; a cancelled print, a failure or a
    // range with no page of the report: told through the options' warn).
    // A file, saved or printed to, is written under a temporary name and
    // takes its name only when whole.
    bool savePdf(const QString &path);
    bool printTo(QPrinter &printer);

    // Where "PDF Olarak Kaydet" asks for the file (a save dialog by
    // default, which gives every name the ".pdf" ending before it asks
    // about an existing file); the answer is the file written, an empty
    // one saves nothing.
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

private:
    QString tr(const QString &text) const;
    void updatePageLabel();
    PageProgress progress(QWidget *&dialog);
    RenderResult writeFile(const QString &path, const QPageRanges &pages = {});
    QPageRanges chosenPages(const QPrinter &printer) const;
    void warn(const QString &message, const QString &what) const;
    // True, with the operator told, for a file of the open database.
    bool refusesFile(const QString &path) const;
    void saveClicked();
    void printClicked();

    std::unique_ptr<PreviewRows> m_rows;
    // Reads m_rows: made after it, gone before it.
    std::unique_ptr<PageRenderer> m_renderer;
    BandDesign m_design;
    PreviewOptions m_options;
    PageView *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    std::function<QString()> m_chooseFile;
};

// At the design's own preview width (PreviewWidth when it gives none).
void showPreview(const BandDesign &design, const db::RowSet &rows, QWidget *parent,
                 const PreviewOptions &options = {});

// `widthTwips` wide. The window is deleted when closed.
PreviewWindow *showModelessPreview(const BandDesign &design, const db::RowSet &rows, QWidget *parent,
                                   int widthTwips, const PreviewOptions &options = {});

} // namespace vt::print
