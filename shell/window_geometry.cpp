/*
 * Converts between the window's state and the numbers kept about it. screenInfo() writes a state
 * as texts, storedFrame() reads the four frame values back, and openingFrame() decides whether
 * that frame can still be used. documentArea() works on the same state but counts the bars the
 * other way round from screenInfo().
 */
#include "shell/window_geometry.h"

#include "shell/klv_tab_view.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace shell {
namespace {

std::string whole(double v) {
    char buf[64];
    // Rounds to a whole number and writes no exponent: 1199.6 gives "1200".
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// Reads like a number-from-text conversion: leading number, else 0.
double numberOf(const platform::PlistValue& value) {
    if (const std::string* s = value.asString()) {
        bool ok = false;
        // The whole text is tried first, so that "1e3" reads as 1000; the scan below would stop
        // after the "1".
        const double d = QString::fromStdString(*s).trimmed().toDouble(&ok);
        if (ok)
            return float(d);
        // Leading number of the text, '.' whatever the locale.
        const QString t = QString::fromStdString(*s).trimmed();
        // "12.5pt" is cut to "12.5". "abc" leaves nothing and "1.2.3" does not convert, so both
        // give 0.
        qsizetype n = 0;
        while (n < t.size() && (t.at(n).isDigit() || t.at(n) == QLatin1Char('.') ||
                                (n == 0 && (t.at(n) == QLatin1Char('-') || t.at(n) == QLatin1Char('+')))))
            ++n;
        return float(t.left(n).toDouble());
    }
    if (const std::int64_t* i = value.asInteger())
        return float(*i);
    if (const double* d = value.asReal())
        return float(*d);
    return 0;
}

}  // namespace

QRectF documentArea(const WindowState& s) {
    double w = s.frame.width();
    double h = s.frame.height();
    if (s.collectionsOpen)
        w -= kCollectionPaneWidth;
    // Here a hidden bar costs height: a frame of 1200 x 800 with the collections open and only the
    // header hidden gives 850 x 760.
    if (s.stripHidden)
        h -= kStripHeight;
    if (s.headerHidden)
        h -= kHeaderHeight;
    return QRectF(0, 0, w, h);
}

platform::PlistDict screenInfo(const WindowState& s) {
    double w = s.frame.width();
    double h = s.frame.height();
    if (s.collectionsOpen)
        w -= kCollectionPaneWidth;
    // Here a shown bar costs height: a frame 800 high with only the strip hidden gives 760, less
    // the header's 40.
    if (!s.stripHidden)
        h -= kStripHeight;
    if (!s.headerHidden)
        h -= kHeaderHeight;
    return {
        {"ombrelux-mainFrameX", whole(s.frame.x())},
        {"ombrelux-mainFrameY", whole(s.frame.y())},
        {"ombrelux-mainFrameW", whole(s.frame.width())},
        {"ombrelux-mainFrameH", whole(s.frame.height())},
        {"ombrelux-mainWidth", whole(w)},
        {"ombrelux-mainHeight", whole(h)},
        {"ombrelux-fullScreen", s.fullScreen ? "YES" : "NO"},
    };
}

std::optional<QRectF> storedFrame(const platform::PlistDict& info) {
    const char* keys[] = {"ombrelux-mainFrameX", "ombrelux-mainFrameY", "ombrelux-mainFrameW", "ombrelux-mainFrameH"};
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const auto it = info.find(keys[i]);
        // One absent key discards the whole frame. An unreadable value becomes 0 instead, and
        // openingFrame() then turns down a zero width or height.
        if (it == info.end())
            return std::nullopt;
        v[i] = numberOf(it->second);
    }
    return QRectF(v[0], v[1], v[2], v[3]);
}

QRectF openingFrame(const std::optional<QRectF>& stored, const QList<QRectF>& screens, const QRectF& visibleFrame) {
    if (!stored || stored->width() <= 0 || stored->height() <= 0)
        return visibleFrame;
    for (const QRectF& screen : screens) {
        // On a screen from x 0 to 1920, a frame starting at 1900 is kept for the 20 pixels that
        // overlap. One starting at 1920 only touches the edge and is dropped.
        if (screen.intersects(*stored))
            return *stored;
    }
    return visibleFrame;
}

}  // namespace shell
