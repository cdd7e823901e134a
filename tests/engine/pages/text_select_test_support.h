#pragma once
// Shared by the selection overlay tests: hand-built word lines, a delegate
// that writes down every request as a line of text, pointer events sent in
// page points, and the shared tool model put back to its start state.

#include "annotations/model/postil_type_model.h"
#include "engine/annotation-file/ini_section_model.h"
#include "engine/pages/mu_page_view.h"
#include "engine/pages/mu_page_view_delegate.h"
#include "engine/pages/mu_text_select_view.h"
#include "engine/pages/mu_word.h"

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace select_test {

inline pages::MuWord word(const char* text, double x, double y, double w, double h) {
    pages::MuWord word;
    word.setString(QString::fromUtf8(text).toStdU16String());
    word.setRect({x, y, w, h});
    return word;
}

// Two lines of two words on a 200 × 100 page: "a b" at y 10..20, "c d" at
// y 30..40, each word 20 wide with a 10-point gap.
inline pages::WordLines twoLines() {
    return {{word("a", 10, 10, 20, 10), word("b", 40, 10, 20, 10)},
            {word("c", 10, 30, 20, 10), word("d", 40, 30, 20, 10)}};
}

inline QString num(double v) {
    return QString::number(v, 'g', 10);
}
inline QString rectText(const QRectF& r) {
    return num(r.x()) + " " + num(r.y()) + " " + num(r.width()) + " " + num(r.height());
}
inline QString rectsText(const std::vector<QRectF>& rects) {
    QStringList parts;
    for (const QRectF& r : rects)
        parts << rectText(r);
    return parts.join(" | ");
}
inline QString pointsText(const std::vector<QPointF>& points) {
    QStringList parts;
    for (const QPointF& p : points)
        parts << num(p.x()) + " " + num(p.y());
    return parts.join(" | ");
}

// Writes down each request with its arguments and whether a page view came
// with it.
class RecordingDelegate : public pages::MuPageViewDelegate {
public:
    QStringList calls;
    std::vector<pages::MuPageView*> pageViews;
    pages::SectionModel clicked;
    // Runs inside postilClickModel, as a controller that hands records back.
    std::function<void()> afterOpen;

    void note(const QString& call, pages::MuPageView* pageView) {
        calls << call;
        pageViews.push_back(pageView);
    }

    void firstPagePageView(pages::MuPageView* v) override { note("firstPage", v); }
    void lastPagePageView(pages::MuPageView* v) override { note("lastPage", v); }
    void printPDFPageView(pages::MuPageView* v) override { note("print", v); }
    void saveFilePageView(pages::MuPageView* v) override { note("save", v); }
    void copySelectString(const QString& text, pages::MuPageView* v) override { note("copy " + text, v); }
    void hightLightSelectRects(const std::vector<QRectF>& r, pages::MuPageView* v) override {
        note("highlight " + rectsText(r), v);
    }
    void underlineSelectRects(const std::vector<QRectF>& r, pages::MuPageView* v) override {
        note("underline " + rectsText(r), v);
    }
    void deletelineSelectRects(const std::vector<QRectF>& r, pages::MuPageView* v) override {
        note("strikeout " + rectsText(r), v);
    }
    void wavylineSelectRects(const std::vector<QRectF>& r, pages::MuPageView* v) override {
        note("wavy " + rectsText(r), v);
    }
    void deletePostilSelectRects(const std::vector<QRectF>& r, pages::MuPageView* v) override {
        note("deleteRects " + rectsText(r), v);
    }
    void deletePostilSelectPoint(const QPointF& p, pages::MuPageView* v) override {
        note("deletePoint " + pointsText({p}), v);
    }
    void notePostilSelectRects(const std::vector<QRectF>& r, pages::MuPageView* v) override {
        note("note " + rectsText(r), v);
    }
    void postilClickModel(const pages::SectionModel& m, pages::MuPageView* v) override {
        clicked = m;
        note("open " + QString::fromStdString(m->value("id")), v);
        if (afterOpen)
            afterOpen();
    }
    void showPDFInfoPageView(pages::MuPageView* v) override { note("info", v); }
    void collectionPageView(pages::MuPageView* v) override { note("collect", v); }
    void showCollectionItemPageView(pages::MuPageView* v) override { note("showCollection", v); }
    void showEditMenu() override { note("showEditMenu", nullptr); }
    void hiddenEditMenu() override { note("hiddenEditMenu", nullptr); }
    void entryWritingModelPageView(pages::MuPageView* v) override { note("enterPen", v); }
    void entryRectangularModelPageView(pages::MuPageView* v) override { note("enterRect", v); }
    void entryCircleModelPageView(pages::MuPageView* v) override { note("enterCircle", v); }
    void entryStraightLineModelPageView(pages::MuPageView* v) override { note("enterLine", v); }
    void entryArrowLineModelPageView(pages::MuPageView* v) override { note("enterArrow", v); }
    void rectangularPostilDrawingRect(const QRectF& r, pages::MuPageView* v) override {
        note("rect " + rectText(r), v);
    }
    void circlepostilDrawingRect(const QRectF& r, pages::MuPageView* v) override { note("circle " + rectText(r), v); }
    void straightLinePostilDrawingPoints(const std::vector<QPointF>& p, pages::MuPageView* v) override {
        note("line " + pointsText(p), v);
    }
    void arrowLinePostilDrawingPoints(const std::vector<QPointF>& p, pages::MuPageView* v) override {
        note("arrow " + pointsText(p), v);
    }
    void strokePostilDrawingPoints(const std::vector<QPointF>& p, pages::MuPageView* v) override {
        note("stroke " + pointsText(p), v);
    }
};

// The tool model is shared by the whole process: every test starts from
// no tool and the default styles.
inline void resetToolModel() {
    auto& m = annotations::PostilTypeModel::shareInstance();
    m.setPostilType(0);
    m.setStrokesColorStr("#FF6630");
    m.setStrokesWidthStr("1.0");
    m.setShapeLineColorStr("#FF6630");
    m.setShapeLineWidthStr("1.0");
    m.setShapeLineOpacityStr("1.0");
}

// Pointer events at page points, for a view whose scale is (sx, sy); the
// pen tool's points are sent where the pen cursor's tip lands on them.
class Pointer {
public:
    Pointer(QWidget* view, double sx, double sy) : view_(view), sx_(sx), sy_(sy) {}

    QPointF viewPoint(QPointF page) const {
        QPointF v(page.x() * sx_, page.y() * sy_);
        if (annotations::PostilTypeModel::shareInstance().postilType() & annotations::PostilTypePen)
            v -= QPointF(-1, 11);
        return v;
    }
    void press(QPointF page, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, page, button, button);
    }
    void drag(QPointF page) { send(QEvent::MouseMove, page, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF page, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonRelease, page, button, Qt::NoButton);
    }

private:
    void send(QEvent::Type type, QPointF page, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF at = viewPoint(page);
        QMouseEvent event(type, at, view_->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view_, &event);
    }

    QWidget* view_;
    double sx_, sy_;
};

inline pages::SectionModel record(const std::string& kind, annotation_file::INISectionModel::Dictionary values) {
    values["type"] = kind;
    return annotation_file::INISectionModel::initContentWithDic(values);
}

}  // namespace select_test
