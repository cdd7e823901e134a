/*
 * Makes the shell's document tabs, either through an installed factory or as a thin wrapper that
 * forwards to a document controller. The factory is one value for the whole process, guarded by a
 * mutex. Replacing it affects tabs made afterwards, not those that exist.
 */
#include "shell/document_tab.h"

#include "docview/mu_document_controller.h"

#include <mutex>

namespace shell {
namespace {

// The document view's controller behind the shell's interface. The
// controller is the tab's view and goes with the tab.
class MuDocumentTab : public DocumentTab {
public:
    // The kind decides how the argument is read: "web" takes it as an id, and kinds other than
    // "web" and "local" as a path. Only "local" also uses the request's name.
    MuDocumentTab(const DocumentRequest& r, BackBlock back) {
        if (r.kind == QLatin1String("local"))
            controller_ = new docview::MuDocumentController(r.kind, r.name, r.argument, std::move(back));
        else if (r.kind == QLatin1String("web"))
            controller_ = docview::MuDocumentController::initWithTypePId(r.kind, r.argument, std::move(back));
        else
            controller_ = docview::MuDocumentController::initWithTypePath(r.kind, r.argument, std::move(back));
    }
    // view() hands out this same object without giving it away. A parent widget must not destroy
    // it first, or it would be deleted twice.
    ~MuDocumentTab() override { delete controller_; }

    QWidget* view() override { return controller_; }
    void loadView() override { controller_->loadView(); }
    QString typeString() const override { return controller_->typeString(); }
    QString filePath() const override { return controller_->filePath(); }
    std::optional<QString> p_code() const override {
        // A local file has no code at all, and an unpacked folder none until
        // its description was read: an empty text is no code.
        if (controller_->typeString() == QLatin1String("local") || controller_->p_code().isEmpty())
            return std::nullopt;
        return controller_->p_code();
    }
    void resetupFrame(const QRectF& rect) override { controller_->resetupFrame(rect); }
    void exitNoteModel() override { controller_->exitNoteModel(); }
    void zoomIn() override { controller_->zoomIn(); }
    void zoomOut() override { controller_->zoomOut(); }
    void exitFullScreen() override { controller_->exitFullScreen(); }
    void gotoPage(int page) override { controller_->gotoPage(page); }
    void setDelegate(docview::MuToolViewDegate* delegate) override { controller_->setDelegate(delegate); }
    void setShowCollectionItem(std::function<void()> block) override { controller_->showCollectionItem = std::move(block); }
    void setAddCollectionItem(std::function<void()> block) override { controller_->addCollectionItem = std::move(block); }

private:
    docview::MuDocumentController* controller_;
};

std::mutex& factoryMutex() {
    static std::mutex m;
    return m;
}

// Read or write the returned reference only while holding factoryMutex().
DocumentTabFactory& installedFactory() {
    static DocumentTabFactory factory;
    return factory;
}

}  // namespace

// An empty factory brings back the built-in tab.
void setDocumentTabFactory(DocumentTabFactory factory) {
    std::lock_guard lock(factoryMutex());
    installedFactory() = std::move(factory);
}

std::unique_ptr<DocumentTab> makeDocumentTab(const DocumentRequest& request, DocumentTab::BackBlock back) {
    DocumentTabFactory factory;
    {
        // The factory is copied under the lock and called outside it. The mutex is not recursive,
        // so a factory that itself makes a tab or installs another factory would otherwise lock
        // up.
        std::lock_guard lock(factoryMutex());
        factory = installedFactory();
    }
    if (factory)
        return factory(request, std::move(back));
    return std::make_unique<MuDocumentTab>(request, std::move(back));
}

}  // namespace shell
