#pragma once
// The translucent overlay that marks rectangles on one page view: the hits
// of a text search. It can also hold a page's links and answer which one
// lies under a point (MuTapResult below); the reader shows no link overlay,
// so that part is offered for callers that want it.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pages {

class MuTapResult;

class MuHitView : public QWidget {
public:
    // Most rectangles one overlay holds.
    static constexpr int kMaxRects = 500;

    // The first min(count, 500, boxes.size()) search hit boxes (page space,
    // x0 y0 x1 y1), kept as x, y, width, height.
    MuHitView(int count, const std::vector<fz_rect>& boxes, fz_document* doc = nullptr, QWidget* parent = nullptr);
    // The page's links that go to a page of this document or to an address,
    // in list order, up to 500. Runs MuPDF on the calling thread: the caller
    // keeps the MuPDF queue idle meanwhile.
    static MuHitView* withLinks(fz_link* links, fz_document* doc, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    QSizeF pageSize() const { return pageSize_; }
    // Stores the page's size and redraws; until it is positive nothing is drawn.
    void setPageSize(QSizeF size);
    int hitCount() const { return static_cast<int>(hitRects_.size()); }
    const std::vector<QRectF>& hitRects() const { return hitRects_; }

    // The link under a view point, or null.
    std::shared_ptr<MuTapResult> handleTap(QPointF point) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit MuHitView(QColor color, QWidget* parent);

    QColor color_;
    QSizeF pageSize_{100, 100};
    std::vector<QRectF> hitRects_;
    std::vector<int> linkPage_;          // target page, or -1
    std::vector<std::string> linkUrl_;   // address, or empty
};

// What a tap found. switchCase calls the one block of the result's own
// kind with the result; the base calls none.
class MuTapResultInternalLink;
class MuTapResultExternalLink;
class MuTapResultRemoteLink;
class MuTapResultWidget;
class MuTapResultAnnotation;

class MuTapResult {
public:
    virtual ~MuTapResult() = default;
    virtual void switchCase(const std::function<void(MuTapResultInternalLink*)>& caseInternal,
                            const std::function<void(MuTapResultExternalLink*)>& caseExternal,
                            const std::function<void(MuTapResultRemoteLink*)>& caseRemote,
                            const std::function<void(MuTapResultWidget*)>& caseWidget,
                            const std::function<void(MuTapResultAnnotation*)>& caseAnnotation) {}
};

class MuTapResultInternalLink : public MuTapResult {
public:
    explicit MuTapResultInternalLink(int pageNumber) : pageNumber_(pageNumber) {}
    int pageNumber() const { return pageNumber_; }
    void switchCase(const std::function<void(MuTapResultInternalLink*)>& caseInternal,
                    const std::function<void(MuTapResultExternalLink*)>&,
                    const std::function<void(MuTapResultRemoteLink*)>&,
                    const std::function<void(MuTapResultWidget*)>&,
                    const std::function<void(MuTapResultAnnotation*)>&) override {
        if (caseInternal)
            caseInternal(this);
    }

private:
    int pageNumber_;
};

class MuTapResultExternalLink : public MuTapResult {
public:
    explicit MuTapResultExternalLink(QString url) : url_(std::move(url)) {}
    const QString& url() const { return url_; }
    void switchCase(const std::function<void(MuTapResultInternalLink*)>&,
                    const std::function<void(MuTapResultExternalLink*)>& caseExternal,
                    const std::function<void(MuTapResultRemoteLink*)>&,
                    const std::function<void(MuTapResultWidget*)>&,
                    const std::function<void(MuTapResultAnnotation*)>&) override {
        if (caseExternal)
            caseExternal(this);
    }

private:
    QString url_;
};

class MuTapResultRemoteLink : public MuTapResult {
public:
    MuTapResultRemoteLink(QString fileSpec, int pageNumber, bool newWindow)
        : fileSpec_(std::move(fileSpec)), pageNumber_(pageNumber), newWindow_(newWindow) {}
    const QString& fileSpec() const { return fileSpec_; }
    int pageNumber() const { return pageNumber_; }
    bool newWindow() const { return newWindow_; }
    void switchCase(const std::function<void(MuTapResultInternalLink*)>&,
                    const std::function<void(MuTapResultExternalLink*)>&,
                    const std::function<void(MuTapResultRemoteLink*)>& caseRemote,
                    const std::function<void(MuTapResultWidget*)>&,
                    const std::function<void(MuTapResultAnnotation*)>&) override {
        if (caseRemote)
            caseRemote(this);
    }

private:
    QString fileSpec_;
    int pageNumber_;
    bool newWindow_;
};

class MuTapResultWidget : public MuTapResult {
public:
    void switchCase(const std::function<void(MuTapResultInternalLink*)>&,
                    const std::function<void(MuTapResultExternalLink*)>&,
                    const std::function<void(MuTapResultRemoteLink*)>&,
                    const std::function<void(MuTapResultWidget*)>& caseWidget,
                    const std::function<void(MuTapResultAnnotation*)>&) override {
        if (caseWidget)
            caseWidget(this);
    }
};

// A PDF annotation's type and bounds (x, y, width, height).
class MuAnnotation {
public:
    // Null when MuPDF fails. Runs on the thread that owns the page's work.
    static std::shared_ptr<MuAnnotation> annotFromAnnot(pdf_annot* annot, fz_page* page);
    int type() const { return type_; }
    QRectF rect() const { return rect_; }

private:
    MuAnnotation(int type, QRectF rect) : type_(type), rect_(rect) {}
    int type_;
    QRectF rect_;
};

class MuTapResultAnnotation : public MuTapResult {
public:
    explicit MuTapResultAnnotation(std::shared_ptr<MuAnnotation> annot) : annot_(std::move(annot)) {}
    const std::shared_ptr<MuAnnotation>& annot() const { return annot_; }
    void switchCase(const std::function<void(MuTapResultInternalLink*)>&,
                    const std::function<void(MuTapResultExternalLink*)>&,
                    const std::function<void(MuTapResultRemoteLink*)>&,
                    const std::function<void(MuTapResultWidget*)>&,
                    const std::function<void(MuTapResultAnnotation*)>& caseAnnotation) override {
        if (caseAnnotation)
            caseAnnotation(this);
    }

private:
    std::shared_ptr<MuAnnotation> annot_;
};

}  // namespace pages
