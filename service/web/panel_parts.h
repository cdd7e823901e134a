#pragma once
// The image close button of the page panels and of the failure view.

#include <functional>

class QWidget;

namespace widgets {
class KLVButton;
}

namespace service::web {

// The 45 x 45 borderless image button with "close.png"; the action runs on
// each click.
widgets::KLVButton* makeCloseButton(QWidget* parent, std::function<void()> action);

}  // namespace service::web
