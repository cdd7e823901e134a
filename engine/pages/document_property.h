#pragma once
// The small document-properties window: a tool window above the document's
// window with three labels that the document commands fill (file name,
// format, page count) and title.

#include <QLabel>
#include <QWidget>

namespace pages {

class documentProperty : public QWidget {
public:
    // `parent` is the document's window; the properties window stays above it.
    explicit documentProperty(QWidget* parent);

    QLabel* titleLb() const { return titleLb_; }
    QLabel* FormatLB() const { return formatLb_; }
    QLabel* pageLB() const { return pageLb_; }

private:
    QLabel* titleLb_;
    QLabel* formatLb_;
    QLabel* pageLb_;
};

}  // namespace pages
