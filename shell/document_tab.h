#pragma once
// What the main window asks of a document tab's controller, and the one
// place where controllers are made: the document view's MuDocumentController
// unless a test installs another factory.

#include "docview/mu_tool_view.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace shell {

class DocumentTab {
public:
    // Run once, on the main thread, when the document has opened: its title
    // and its format as written ("pdf", "xdf", ...).
    using BackBlock = std::function<void(const QString& title, const QString& format)>;

    virtual ~DocumentTab() = default;
    // The tab's content. Made at once; nothing is opened before loadView().
    virtual QWidget* view() = 0;
    // Starts the opening; a local file reports through the back block
    // before this returns.
    virtual void loadView() = 0;

    // "local", "web" or "local-xdf".
    virtual QString typeString() const = 0;
    // The path given at creation (the file, or the unpacked folder).
    virtual QString filePath() const = 0;
    // The document code; none for a local file.
    virtual std::optional<QString> p_code() const = 0;

    // Lays the document out for a document area of that size.
    virtual void resetupFrame(const QRectF& rect) { (void)rect; }
    virtual void exitNoteModel() {}
    virtual void zoomIn() {}
    virtual void zoomOut() {}
    virtual void exitFullScreen() {}
    virtual void gotoPage(int page) { (void)page; }
    // Who gets the tool bar's messages (the main window); not owned.
    virtual void setDelegate(docview::MuToolViewDegate* delegate) { (void)delegate; }
    // The page menu's "显示收藏".
    virtual void setShowCollectionItem(std::function<void()> block) { (void)block; }
    // The page menu's "添加到收藏夹".
    virtual void setAddCollectionItem(std::function<void()> block) { (void)block; }
};

// What a new document tab is made of: the kind, the file name without its
// extension ("local"), and the path, folder or code.
struct DocumentRequest {
    QString kind;
    QString name;
    QString argument;
};

using DocumentTabFactory = std::function<std::unique_ptr<DocumentTab>(const DocumentRequest&, DocumentTab::BackBlock)>;

// Installs the factory of document controllers; none restores the built-in
// one.
void setDocumentTabFactory(DocumentTabFactory factory);
std::unique_ptr<DocumentTab> makeDocumentTab(const DocumentRequest& request, DocumentTab::BackBlock back);

}  // namespace shell
