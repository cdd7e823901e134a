/*
 * Builds a vertical column of three wrapped, mouse-selectable labels, which hold no text until a
 * caller sets it through the accessors.
 */
#include "engine/pages/document_property.h"

#include <QVBoxLayout>

namespace pages {

documentProperty::documentProperty(QWidget* parent)
    : QWidget(parent, Qt::Tool), titleLb_(new QLabel(this)), formatLb_(new QLabel(this)), pageLb_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(8);
    for (QLabel* label : {titleLb_, formatLb_, pageLb_}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // Takes up spare height, so the labels stay together at the top.
    layout->addStretch();
    setMinimumWidth(280);
}

}  // namespace pages
