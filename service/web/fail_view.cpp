#include "service/web/fail_view.h"

#include "service/web/panel_parts.h"
#include "widgets/hex_color.h"
#include "widgets/klv_button.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace service::web {

FailView::FailView(QWidget* parent) : QWidget(parent) {
    message_ = new QLabel(QStringLiteral("无法访问此页面"), this);
    QFont font = message_->font();
    font.setPointSize(18);
    message_->setFont(font);
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText, widgets::colorWithHexString(QStringLiteral("#999999")));
    message_->setPalette(palette);
    message_->setFixedSize(160, 20);

    reloadButton_ = new QPushButton(QStringLiteral("刷新页面"), this);
    reloadButton_->setFixedSize(80, 20);
    connect(reloadButton_, &QPushButton::clicked, this, [this] {
        if (buttonclick)
            buttonclick();
    });

    closebutton_ = makeCloseButton(this, [this] {
        if (closeblock)
            closeblock();
    });
}

void FailView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), widgets::colorWithHexString(QStringLiteral("#efefef")));
}

void FailView::resizeEvent(QResizeEvent*) {
    // The text sits 65 left of the centre and 60 above it; the reload button
    // 40 left of the centre at the centre line; close 2 in from top right.
    const int cx = width() / 2, cy = height() / 2;
    message_->move(cx - 65, cy - 60);
    reloadButton_->move(cx - 40, cy);
    closebutton_->move(width() - 2 - closebutton_->width(), 2);
}

}  // namespace service::web
