// The tool bar's button images: simple line drawings of our own, made at
// twice the button size so they stay sharp on dense screens. Each is
// registered under its resource name unless the application's resources
// already have one of that name.
#include "docview/mu_tool_view.h"
#include "widgets/image_names.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <mutex>

namespace docview {

QImage drawnImage(void (*draw)(QPainter&), const QColor& colour, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised memory, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(0.5, 0.5);  // drawings are in image pixels
    painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return image;
}

namespace {

using Drawing = void (*)(QPainter&);

void drawOpen(QPainter& p) {
    QPainterPath path;
    path.moveTo(4, 10); path.lineTo(16, 10); path.lineTo(20, 14); path.lineTo(36, 14);
    path.lineTo(36, 38); path.lineTo(4, 38); path.closeSubpath();
    p.drawPath(path);
    p.drawLine(4, 20, 36, 20);
}
void drawCloud(QPainter& p) {
    QPainterPath path;
    path.moveTo(10, 34);
    // Angles start at three o'clock and a negative sweep runs clockwise. This arc goes from the
    // bottom of the left lobe at (10, 34) round its left side to the top at (10, 20); the second
    // makes the crown, and the third comes down the right side to (31, 34). Closing the path draws
    // the flat base.
    path.arcTo(2, 20, 16, 14, 270, -180);
    path.arcTo(9, 10, 20, 18, 180, -150);
    path.arcTo(24, 18, 14, 16, 90, -180);
    path.closeSubpath();
    p.drawPath(path);
}
void drawPrint(QPainter& p) {
    // The upper sheet ends at y = 16, where the body begins; the lower one overlaps the body from
    // 26 to 30.
    p.drawRect(11, 6, 18, 10);
    p.drawRect(4, 16, 32, 14);
    p.drawRect(11, 26, 18, 14);
}
void drawSave(QPainter& p) {
    QPainterPath path;
    path.moveTo(5, 6); path.lineTo(30, 6); path.lineTo(35, 11); path.lineTo(35, 40); path.lineTo(5, 40);
    path.closeSubpath();
    p.drawPath(path);
    p.drawRect(11, 6, 16, 10);
    p.drawRect(10, 26, 20, 14);
}
void drawPrev(QPainter& p) {
    p.drawPolyline(QPolygonF({QPointF(8, 28), QPointF(20, 15), QPointF(32, 28)}));
}
void drawNext(QPainter& p) {
    p.drawPolyline(QPolygonF({QPointF(8, 18), QPointF(20, 31), QPointF(32, 18)}));
}
void drawSingle(QPainter& p) { p.drawRect(10, 6, 20, 34); }
void drawDouble(QPainter& p) {
    p.drawRect(3, 9, 15, 28);
    p.drawRect(22, 9, 15, 28);
}
void drawAdaptWidth(QPainter& p) {
    p.drawRect(4, 8, 32, 30);
    p.drawLine(9, 23, 31, 23);
    p.drawPolyline(QPolygonF({QPointF(13, 19), QPointF(9, 23), QPointF(13, 27)}));
    p.drawPolyline(QPolygonF({QPointF(27, 19), QPointF(31, 23), QPointF(27, 27)}));
}
void drawAdaptPage(QPainter& p) {
    p.drawRect(9, 5, 22, 36);
    p.drawPolyline(QPolygonF({QPointF(3, 14), QPointF(3, 3), QPointF(14, 3)}));
    p.drawPolyline(QPolygonF({QPointF(37, 32), QPointF(37, 43), QPointF(26, 43)}));
}
// Shared by the search and both zoom images, so a change here shows in all three. The handle
// starts just outside the circle: (25, 28) is about 11.3 from the centre, against a radius of 11.
void drawLens(QPainter& p) {
    p.drawEllipse(QPointF(17, 20), 11, 11);
    p.drawLine(QPointF(25, 28), QPointF(35, 38));
}
void drawZoomOut(QPainter& p) {
    drawLens(p);
    p.drawLine(12, 20, 22, 20);
}
void drawZoomIn(QPainter& p) {
    // The minus of the zoom-out image becomes a plus with one upright stroke through the lens
    // centre (17, 20).
    drawZoomOut(p);
    p.drawLine(17, 15, 17, 25);
}
void drawCollect(QPainter& p) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36° apart alternate between radius 16 and 7. The quarter turn taken off
        // points the first one straight up, as y grows downwards: i = 0 gives (20, 8) and i = 1
        // about (24.1, 18.3).
        const double r = i % 2 ? 7 : 16, a = 3.14159265 / 5 * i - 3.14159265 / 2;
        star << QPointF(20 + r * std::cos(a), 24 + r * std::sin(a));
    }
    p.drawPolygon(star);
}
void drawNote(QPainter& p) {
    QPainterPath path;
    path.moveTo(8, 38); path.lineTo(10, 30); path.lineTo(28, 8); path.lineTo(34, 13); path.lineTo(16, 36);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(24, 13, 30, 18);
}

// `name` is the middle of both resource names: "save" gives icon_save_normal.png and
// icon_save_select.png.
struct Entry {
    const char* name;
    Drawing draw;
};
const Entry kImages[] = {
    {"open_file", drawOpen},     {"cloud", drawCloud},         {"print_file", drawPrint},
    {"save", drawSave},          {"prev_page", drawPrev},      {"next_page", drawNext},
    {"single_page", drawSingle}, {"double_page", drawDouble},  {"adapt_width", drawAdaptWidth},
    {"adapt_page", drawAdaptPage}, {"zoom_out", drawZoomOut},  {"zoom_in", drawZoomIn},
    {"collect", drawCollect},    {"search", drawLens},         {"note", drawNote},
};

// The coordinates above are laid out for this canvas. The lowest, 43 in drawAdaptPage, still
// leaves room for half the pen's width.
QImage drawn(Drawing draw, const QColor& colour) { return drawnImage(draw, colour, 40, 46); }

}  // namespace

// Does its work on the first call; later calls return at once, and a caller on another thread
// waits until the first has finished. The two states are looked up separately, so an application
// may supply just one of them and get the other drawn.
void ensureToolImages() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Entry& e : kImages) {
            const QString normal = QStringLiteral("icon_%1_normal.png").arg(QLatin1String(e.name));
            const QString select = QStringLiteral("icon_%1_select.png").arg(QLatin1String(e.name));
            if (widgets::imageNamed(normal).isNull())
                widgets::registerImage(normal, drawn(e.draw, QColor(0x55, 0x55, 0x55)));
            if (widgets::imageNamed(select).isNull())
                widgets::registerImage(select, drawn(e.draw, QColor(0x1e, 0x7c, 0xe6)));
        }
    });
}

}  // namespace docview
