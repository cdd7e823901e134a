#pragma once
// The built-in document tab: a column of page images of a local file,
// drawn when they scroll into view. Online and unpacked documents are the
// document view's; here they keep the loading title and never report.

#include "shell/document_tab.h"

#include "engine/pages/mu_doc_ref.h"

#include <QLabel>
#include <QScrollArea>

#include <vector>

namespace shell {

class LocalDocumentTab : public DocumentTab {
public:
    LocalDocumentTab(DocumentRequest request, BackBlock back);
    ~LocalDocumentTab() override;

    QWidget* view() override { return scroll_; }
    void loadView() override;
    QString typeString() const override { return request_.kind; }
    QString filePath() const override;
    std::optional<QString> p_code() const override;
    void resetupFrame(const QRectF& rect) override;
    void zoomIn() override;
    void zoomOut() override;
    void gotoPage(int page) override;

    int pageCount() const { return int(pages_.size()); }
    double scale() const { return scale_; }

private:
    void layoutPages();
    void drawVisiblePages();

    DocumentRequest request_;
    BackBlock back_;
    QScrollArea* scroll_;
    QWidget* column_;
    std::shared_ptr<pages::MuDocRef> doc_;
    struct Page {
        QLabel* label = nullptr;
        double width = 0, height = 0;
        double drawnScale = 0;
    };
    std::vector<Page> pages_;
    double scale_ = 1.25;
    bool loaded_ = false;
};

}  // namespace shell
