#pragma once

// The report's print preview: a modal window over the rendered pages, from
// which the operator prints on a printer or saves a PDF. It returns when
// the operator closes it.

#include "platform/bandprint.h"

class QWidget;

namespace vt::print {

// The preview window's width, in twips, as the designs ask for it.
constexpr int PreviewWidth = 12000;

void showPreview(const BandDesign &design, const db::RowSet &rows, QWidget *parent,
                 const RenderOptions &options = {});

} // namespace vt::print
