#pragma once
// The small parts the page hosts build their panels from: the image close
// button, the loading spinner and the backdrop that keeps clicks from the
// window underneath.

#include <QWidget>

class QAbstractButton;

namespace service::web {

// The 45 x 45 image button with "close.png".
QAbstractButton* makeCloseButton(QWidget* parent);
// A 40 x 40 spinner that turns while shown.
QWidget* makeSpinner(QWidget* parent);
// A view that swallows mouse and wheel events.
QWidget* makeBackdrop(QWidget* parent);

}  // namespace service::web
