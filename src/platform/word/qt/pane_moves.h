// Where the caret goes over the shown layout: the caret's box at a shown position, the line
// above or below for Up and Down, and the shown position under a point of the mouse. These read
// Qt's layout of the shown document only; the pane turns what they find into model positions.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QTextDocument>

namespace word::qt {

class PaneLayout;

// The caret's box at a shown position, in the document.
QRectF caretRectAt(const QTextDocument& text, int q);
// The shown position on the line next above or below the one of q, nearest to x (in the
// document), as the line moves find it; -1 when there is none.
int lineBeside(const PaneLayout& layout, int q, double x, bool up);
// The shown position a click at p (in the document) means.
int shownAtPoint(const QTextDocument& text, QPointF p);

}  // namespace word::qt
