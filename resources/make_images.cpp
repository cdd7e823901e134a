// Paints the client's images and writes them as PNG files:
//   make_images <folder> <name.png>...
// Every name must have a drawing here; an unknown name fails the build, so a
// view never asks for an image that nobody drew. Tool images are 40x40 (the
// views show them at 20x20 and stay sharp at a backing scale of 2); "normal"
// drawings are grey, "select" ones blue. Runs without a display: only QImage
// and QPainter paths, no text.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QConicalGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

const QColor kGrey(0x66, 0x66, 0x66);
const QColor kBlue(0x15, 0x7F, 0xFB);

using Drawing = std::function<void(QPainter&, const QColor&)>;

// One entry of the image table: the canvas in pixels, the routine that paints it and the colour
// handed to that routine. The ink is left as an invalid colour where the routine ignores it.
struct Picture {
    QSize size;
    Drawing draw;
    QColor ink;
};

// Round caps reach half the width beyond each end point, so coordinates need that much margin: a
// 3.5 wide line starting at x 5 paints from 3.25.
QPen pen(const QColor& c, double width) {
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void highlight(QPainter& p, const QColor& c) {
    // A marker tip over a broad stroke.
    p.fillRect(QRectF(6, 28, 28, 7), QColor(c.red(), c.green(), c.blue(), 110));
    QPainterPath tip;
    tip.moveTo(14, 26);
    tip.lineTo(28, 6);
    tip.lineTo(34, 10);
    tip.lineTo(20, 30);
    tip.closeSubpath();
    p.setPen(pen(c, 2.5));
    p.drawPath(tip);
}

void underline(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 3));
    QPainterPath u;
    u.moveTo(12, 6);
    u.lineTo(12, 20);
    // The curve bottoms out at y 26, three quarters of the way from 20 to the control points' 28,
    // which leaves a gap above the line at y 33.
    u.cubicTo(12, 28, 28, 28, 28, 20);
    u.lineTo(28, 6);
    p.drawPath(u);
    p.drawLine(QPointF(8, 33), QPointF(32, 33));
}

void deleteline(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.5));
    for (double y : {10.0, 30.0})
        p.drawLine(QPointF(10, y), QPointF(30, y));
    // The middle stroke is heavier and longer than the two text lines, running from x 5 to 35
    // against their 10 to 30, so it reads as the strike.
    p.setPen(pen(c, 3.5));
    p.drawLine(QPointF(5, 20), QPointF(35, 20));
}

void wavyline(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.5));
    p.drawLine(QPointF(8, 12), QPointF(32, 12));
    QPainterPath wave;
    wave.moveTo(5, 27);
    // Half-unit steps take x from 5 to 35. Dividing x by 3 makes one wave about 18.8 units long,
    // so roughly one and a half fit, and y stays between 23 and 31.
    for (int i = 0; i <= 60; ++i) {
        const double x = 5 + i * 0.5;
        wave.lineTo(x, 27 + 4 * std::sin(x / 3.0));
    }
    p.drawPath(wave);
}

void penTool(QPainter& p, const QColor& c) {
    QPainterPath body;
    body.moveTo(8, 32);
    body.lineTo(10, 24);
    body.lineTo(27, 7);
    body.lineTo(33, 13);
    body.lineTo(16, 30);
    body.closeSubpath();
    p.setPen(pen(c, 2.5));
    p.drawPath(body);
    // Both ends lie on the long edges of the body, so the band runs straight across the pen,
    // parallel to its end.
    p.drawLine(QPointF(23, 11), QPointF(29, 17));
}

void shapeTool(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.5));
    p.drawRect(QRectF(6, 6, 18, 18));
    // Neither shape is filled, so both outlines stay visible where they overlap, between 16 and 24
    // on each axis.
    p.drawEllipse(QRectF(16, 16, 18, 18));
}

void noteTool(QPainter& p, const QColor& c) {
    QPainterPath page;
    page.moveTo(8, 5);
    page.lineTo(25, 5);
    page.lineTo(32, 12);
    page.lineTo(32, 35);
    page.lineTo(8, 35);
    page.closeSubpath();
    p.setPen(pen(c, 2.5));
    p.drawPath(page);
    for (double y : {16.0, 22.0, 28.0})
        p.drawLine(QPointF(13, y), QPointF(27, y));
}

void rectangle(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.5));
    p.drawRect(QRectF(7, 10, 26, 20));
}

void circle(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.5));
    p.drawEllipse(QRectF(7, 7, 26, 26));
}

void straightLine(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.5));
    p.drawLine(QPointF(7, 33), QPointF(33, 7));
}

void arrow(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.5));
    // The shaft stops at (31, 9), short of the head's point at (33, 7), so its round cap does not
    // blunt the tip. The head's other corners, (20, 10) and (30, 20), lie evenly on both sides of
    // the shaft.
    p.drawLine(QPointF(7, 33), QPointF(31, 9));
    QPainterPath head;
    head.moveTo(33, 7);
    head.lineTo(20, 10);
    head.lineTo(30, 20);
    head.closeSubpath();
    p.setBrush(c);
    p.drawPath(head);
}

void palette(QPainter& p, const QColor&) {
    // A colour wheel: the swatch that opens the colour panel.
    QConicalGradient wheel(QPointF(25, 25), 0);
    const QColor stops[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red};
    // Seven stops at 0, 1/6 and so on up to 1. Red stands at both ends, so the wheel closes
    // without a seam.
    for (int i = 0; i < 7; ++i)
        wheel.setColorAt(i / 6.0, stops[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(wheel);
    p.drawEllipse(QRectF(1, 1, 48, 48));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(18, 18, 14, 14));
}

// Draws both diagonals of a square canvas, keeping inset pixels from its edges: inset 15 on a 50
// pixel image runs from 15 to 35. The size comes from the device, which knows nothing of a scale
// set on the painter, so this must be called unscaled.
void cross(QPainter& p, const QColor& c, double inset, double width) {
    const double s = p.device()->width();
    p.setPen(pen(c, width));
    p.drawLine(QPointF(inset, inset), QPointF(s - inset, s - inset));
    p.drawLine(QPointF(s - inset, inset), QPointF(inset, s - inset));
}

void check(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(0, 0, 50, 50), 6, 6);
    p.setPen(pen(Qt::white, 5));
    QPainterPath tick;
    tick.moveTo(12, 26);
    tick.lineTo(21, 35);
    tick.lineTo(38, 15);
    // drawPath fills open paths too, so the brush is cleared to leave the tick as a bare stroke.
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void closeHighlight(QPainter& p, const QColor&) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0x4C, 0x3D));
    p.drawEllipse(QRectF(0, 0, 40, 40));
    cross(p, Qt::white, 13, 3.5);
}

void badge(QPainter& p, const QColor&) {
    // The page's note marker: a yellow note with a folded corner.
    QPainterPath note;
    note.moveTo(3, 3);
    note.lineTo(37, 3);
    note.lineTo(37, 27);
    note.lineTo(27, 37);
    note.lineTo(3, 37);
    note.closeSubpath();
    p.setPen(pen(QColor(0xC8, 0x96, 0x00), 2));
    p.setBrush(QColor(0xFF, 0xD8, 0x4A));
    p.drawPath(note);
    p.setPen(pen(QColor(0x8A, 0x68, 0x00), 2));
    // The lines at 12 and 19 run to x 31; the one at 26 stops at 22 to leave room for the folded
    // corner.
    for (double y : {12.0, 19.0, 26.0})
        p.drawLine(QPointF(9, y), QPointF(y < 25 ? 31 : 22, y));
}

void penCursor(QPainter& p, const QColor& c) {
    // Hot spot at the top left, so the tip sits there.
    QPainterPath body;
    body.moveTo(1, 1);
    body.lineTo(8, 3);
    body.lineTo(19, 14);
    body.lineTo(14, 19);
    body.lineTo(3, 8);
    body.closeSubpath();
    // The thin white outline keeps the cursor visible over dark content.
    p.setPen(pen(Qt::white, 1));
    p.setBrush(c);
    p.drawPath(body);
}

// The stroke is twice the given points in pixels, to match a backing scale of 2: 3 points paint 6
// pixels. Flat caps keep the line between x 8 and 112 at every width.
void lineWidth(QPainter& p, const QColor& c, int points) {
    p.setPen(QPen(c, points * 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(8, 20), QPointF(112, 20));
}

void plus(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 3.5));
    p.drawLine(QPointF(20, 9), QPointF(20, 31));
    p.drawLine(QPointF(9, 20), QPointF(31, 20));
}

// A document sheet with a folded corner and a coloured band: the tab icons of
// the document formats differ by the band's colour.
void sheet(QPainter& p, const QColor& c) {
    QPainterPath page;
    page.moveTo(8, 3);
    page.lineTo(25, 3);
    page.lineTo(33, 11);
    page.lineTo(33, 37);
    page.lineTo(8, 37);
    page.closeSubpath();
    p.setPen(pen(QColor(0x99, 0x99, 0x99), 2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(25, 3), QPointF(25, 11));
    p.drawLine(QPointF(25, 11), QPointF(33, 11));
    // Painted last so that it covers the page's left edge: the band starts at x 4, outside the
    // page's 8, and ends at 30, inside its right edge at 33.
    p.fillRect(QRectF(4, 20, 26, 11), c);
}

// The client's mark: a round blue badge with a white open book.
void mark(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(2, 2, 36, 36));
    p.setPen(pen(Qt::white, 2.5));
    p.setBrush(Qt::NoBrush);
    // One path draws both pages, the right one mirroring the left about the spine at x 20 (9
    // against 31, 11 against 29), and the last segment draws the spine itself.
    QPainterPath book;
    book.moveTo(20, 14);
    book.cubicTo(16, 11, 11, 11, 9, 12);
    book.lineTo(9, 28);
    book.cubicTo(11, 27, 16, 27, 20, 30);
    book.cubicTo(24, 27, 29, 27, 31, 28);
    book.lineTo(31, 12);
    book.cubicTo(29, 11, 24, 11, 20, 14);
    book.lineTo(20, 30);
    p.drawPath(book);
}

void house(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 3));
    QPainterPath roof;
    roof.moveTo(5, 20);
    roof.lineTo(20, 6);
    roof.lineTo(35, 20);
    p.drawPath(roof);
    p.drawRect(QRectF(10, 19, 20, 16));
}

// The header's buttons: an open folder, a cloud, a person, a magnifier.
void openFolder(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.5));
    // The back is left open and ends on the top edge of the slanted front panel at y 18, so no
    // line shows through the front.
    QPainterPath back;
    back.moveTo(6, 32);
    back.lineTo(6, 9);
    back.lineTo(15, 9);
    back.lineTo(18, 13);
    back.lineTo(31, 13);
    back.lineTo(31, 18);
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(6, 32);
    front.lineTo(11, 18);
    front.lineTo(36, 18);
    front.lineTo(31, 32);
    front.closeSubpath();
    p.drawPath(front);
}

void cloud(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.5));
    QPainterPath shape;
    shape.moveTo(11, 30);
    // Angles count anticlockwise from three o'clock, and a negative sweep runs clockwise. The
    // three arcs make the left, top and right lobes, arcTo bridges the gaps between them with
    // straight lines, and closing the path draws the flat base at y 30.
    shape.arcTo(QRectF(4, 18, 12, 12), 270, -180);
    shape.arcTo(QRectF(10, 9, 18, 18), 160, -150);
    shape.arcTo(QRectF(24, 16, 13, 14), 90, -180);
    shape.closeSubpath();
    p.drawPath(shape);
}

void user(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.5));
    p.drawEllipse(QRectF(13, 6, 14, 14));
    QPainterPath body;
    body.moveTo(7, 35);
    // The shoulders peak at about y 25, clear of the head, which ends at 20.
    body.cubicTo(7, 22, 33, 22, 33, 35);
    p.drawPath(body);
}

void magnifier(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 4));
    p.drawEllipse(QRectF(6, 6, 20, 20));
    // The handle starts at (23, 23), about 9.9 from the lens centre at (16, 16), so it meets the
    // rim of radius 10.
    p.drawLine(QPointF(23, 23), QPointF(34, 34));
}

// Builds the table that main searches. Keys are complete file names, matched exactly, and a key
// assigned twice would silently keep the later drawing.
std::map<std::string, Picture> pictures() {
    std::map<std::string, Picture> all;
    const QSize tool(40, 40);
    const std::pair<const char*, void (*)(QPainter&, const QColor&)> toolDrawings[] = {
        {"highlight_tool", highlight}, {"underline_tool", underline}, {"deleteline_tool", deleteline},
        {"wavyline_tool", wavyline},   {"pen_tool", penTool},        {"shape_tool", shapeTool},
        {"note_tool", noteTool},       {"shape_rectangular", rectangle}, {"shape_circle", circle},
        {"shape_straightline", straightLine}, {"shape_arrow", arrow},    {"icon_note", noteTool},
        {"icon_open_file", openFolder}, {"icon_cloud", cloud}, {"icon_user", user},
    };
    // Each stem yields two files from one routine, so "pen_tool" becomes pen_tool_normal.png and
    // pen_tool_select.png, differing only in ink.
    for (const auto& [stem, draw] : toolDrawings) {
        all[std::string(stem) + "_normal.png"] = {tool, draw, kGrey};
        all[std::string(stem) + "_select.png"] = {tool, draw, kBlue};
    }
    all["icon_palette.png"] = {QSize(50, 50), palette, {}};
    all["note_close.png"] = {QSize(50, 50), [](QPainter& p, const QColor& c) { cross(p, c, 15, 4); }, QColor(0x55, 0x55, 0x55)};
    all["note_check.png"] = {QSize(50, 50), check, kBlue};
    all["close.png"] = {tool, [](QPainter& p, const QColor& c) { cross(p, c, 11, 3.5); }, QColor(0x99, 0x99, 0x99)};
    all["icon_close.png"] = {tool, [](QPainter& p, const QColor& c) { cross(p, c, 13, 3.5); }, kGrey};
    all["icon_close_highlight.png"] = {tool, closeHighlight, {}};
    all["notepostil.png"] = {tool, badge, {}};
    all["note_pen.png"] = {QSize(20, 20), penCursor, QColor(0xFF, 0x66, 0x30)};
    all["icon_add.png"] = {tool, plus, kGrey};
    all["icon_search_normal.png"] = {tool, magnifier, QColor(0x99, 0x99, 0x99)};
    all["icon_add_highlight.png"] = {tool, plus, kBlue};
    const std::pair<const char*, QColor> formats[] = {
        {"doc", QColor(0x2B, 0x6C, 0xD9)}, {"pdf", QColor(0xE0, 0x3C, 0x31)}, {"ppt", QColor(0xE8, 0x7A, 0x1E)},
        {"xls", QColor(0x1E, 0x9E, 0x55)}, {"zip", QColor(0x8A, 0x6A, 0x3C)}, {"xdf", QColor(0x15, 0x7F, 0xFB)},
        {"unknown", QColor(0x99, 0x99, 0x99)}, {"txt", QColor(0x55, 0x55, 0x55)},
    };
    for (const auto& [format, colour] : formats)
        all["doc_action_" + std::string(format) + ".png"] = {tool, sheet, colour};
    all["icon.png"] = {tool, house, kGrey};
    all["icon-nuvex-icon.png"] = {tool, mark, kBlue};
    all["nuvex-reader.png"] = {QSize(128, 128),
                               [](QPainter& p, const QColor& c) {
                                   // The mark is laid out on a 40 unit square; 40 times 3.2 fills
                                   // the 128 pixel canvas, and the pen widths grow with it.
                                   p.scale(3.2, 3.2);
                                   mark(p, c);
                               },
                               kBlue};
    // The width is captured by value because the routine runs long after the loop variable is
    // gone. Widths 1 to 5 give strokes of 2 to 10 pixels.
    for (int w = 1; w <= 5; ++w)
        all["linewidth" + std::to_string(w) + ".png"] = {
            QSize(120, 40), [w](QPainter& p, const QColor& c) { lineWidth(p, c, w); }, QColor(0x33, 0x33, 0x33)};
    return all;
}

}  // namespace

// Returns 2 for a missing folder argument and 1 at the first failure, leaving images already
// written in place. A folder without names is only created, and that counts as success.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_images <folder> <name.png>...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "make_images: cannot make %s\n", argv[1]);
        return 1;
    }
    const auto all = pictures();
    for (int i = 2; i < argc; ++i) {
        const auto it = all.find(argv[i]);
        if (it == all.end()) {
            std::fprintf(stderr, "make_images: no drawing for %s\n", argv[i]);
            return 1;
        }
        QImage image(it->second.size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it must be cleared before anything is
        // painted.
        image.fill(Qt::transparent);
        {
            // Each image gets a fresh painter, whose default is no brush; the outline drawings
            // rely on that. The inner scope ends the painter before the image is saved.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            it->second.draw(p, it->second.ink);
        }
        const QString path = folder + QLatin1Char('/') + QString::fromLocal8Bit(argv[i]);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "make_images: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
