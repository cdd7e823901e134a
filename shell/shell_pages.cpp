/*
 * Gives three main-window pages their background: white, light grey and the default palette. Each
 * turns on background filling, since a plain child widget otherwise lets its parent show through.
 * The header also holds the search field, 100 pixels in from either side.
 */
#include "shell/shell_pages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace shell {

HistoryViewController::HistoryViewController(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

HeadView::HeadView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xf5, 0xf5, 0xf5));
    setPalette(pal);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(100, 6, 100, 6);
    searchField_ = new QLineEdit(this);
    layout->addWidget(searchField_);
}

CollectionViewController::CollectionViewController(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

}  // namespace shell
