#pragma once
// Frame geometry of a widget (or window) in its parent's coordinates: read
// from geometry(), and every setter writes the whole rectangle back. Written
// against anything with geometry()/setGeometry(QRect) so this header needs
// no QtWidgets.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <concepts>

namespace widgets {

template <class V>
concept HasGeometry = requires(V* v, QRect r) {
    { v->geometry() } -> std::convertible_to<QRect>;
    v->setGeometry(r);
};

template <HasGeometry V> int left(const V* v) { return v->geometry().x(); }
template <HasGeometry V> int top(const V* v) { return v->geometry().y(); }
template <HasGeometry V> int width(const V* v) { return v->geometry().width(); }
template <HasGeometry V> int height(const V* v) { return v->geometry().height(); }
template <HasGeometry V> int right(const V* v) { return v->geometry().x() + v->geometry().width(); }
template <HasGeometry V> int bottom(const V* v) { return v->geometry().y() + v->geometry().height(); }
template <HasGeometry V> QPoint origin(const V* v) { return v->geometry().topLeft(); }
template <HasGeometry V> QSize size(const V* v) { return v->geometry().size(); }

template <HasGeometry V> void setOrigin(V* v, QPoint origin) {
    v->setGeometry(QRect(origin, v->geometry().size()));
}
template <HasGeometry V> void setSize(V* v, QSize size) {
    v->setGeometry(QRect(v->geometry().topLeft(), size));
}
template <HasGeometry V> void setLeft(V* v, int x) { setOrigin(v, QPoint(x, top(v))); }
template <HasGeometry V> void setTop(V* v, int y) { setOrigin(v, QPoint(left(v), y)); }
template <HasGeometry V> void setWidth(V* v, int w) { setSize(v, QSize(w, height(v))); }
template <HasGeometry V> void setHeight(V* v, int h) { setSize(v, QSize(width(v), h)); }
// The width (height) is kept; the left (top) edge moves.
template <HasGeometry V> void setRight(V* v, int r) { setLeft(v, r - width(v)); }
template <HasGeometry V> void setBottom(V* v, int b) { setTop(v, b - height(v)); }
template <HasGeometry V> void leftAdd(V* v, int dx) { setLeft(v, left(v) + dx); }
template <HasGeometry V> void topAdd(V* v, int dy) { setTop(v, top(v) + dy); }
template <HasGeometry V> void widthAdd(V* v, int dw) { setWidth(v, width(v) + dw); }
template <HasGeometry V> void heightAdd(V* v, int dh) { setHeight(v, height(v) + dh); }

}  // namespace widgets
