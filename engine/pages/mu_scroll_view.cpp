/*
 * Colours both the scroll area and its viewport, since each fills its own background, drops the
 * frame, and lets a vertical bar appear when needed while the horizontal one stays off.
 */
#include "engine/pages/mu_scroll_view.h"

#include <QPalette>

namespace pages {

MuScrollView::MuScrollView(QWidget* parent) : QScrollArea(parent) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#f4f4f4")));
    setPalette(pal);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace pages
