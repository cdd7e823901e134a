#include "service/web/panel_parts.h"

#include "widgets/klv_button.h"

namespace service::web {

widgets::KLVButton* makeCloseButton(QWidget* parent, std::function<void()> action) {
    auto* button = widgets::KLVButton::buttonWithFrame(QRect(0, 0, 45, 45), QStringLiteral("close.png"),
                                                       QStringLiteral("close.png"), parent);
    button->setHasBorder(false);
    button->setAction(std::move(action));
    return button;
}

}  // namespace service::web
