#pragma once

// The report's print preview over the rendered pages, from which the
// operator prints on a printer or saves a PDF.
//
// showPreview is modal and returns when the operator closes it.
// showModelessPreview returns at once; the window stays beside the report
// window, one per design: a second print of the same design redraws the
// open window with the new title, columns and rows instead of opening
// another one.

#include "widgets/bandprint.h"

class QWidget;

namespace vt::print {

// The preview window's width, in twips, for designs that give none.
constexpr int PreviewWidth = 12000;

// At the design's own preview width (PreviewWidth when it gives none).
void showPreview(const BandDesign &design, const db::RowSet &rows, QWidget *parent,
                 const RenderOptions &options = {});

// `widthTwips` wide; the window keeps copies of the design and the rows,
// so the caller's may change or go. The window is deleted when closed.
QWidget *showModelessPreview(const BandDesign &design, const db::RowSet &rows, QWidget *parent, int widthTwips,
                             const RenderOptions &options = {});

} // namespace vt::print
