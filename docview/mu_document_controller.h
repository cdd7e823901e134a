#pragma once
// The view of one document tab: opens a document of one of three kinds
// ("local" file, "web" document of the service by its code, "local-xdf"
// unpacked container), keeps its records (saved page, history, collection,
// annotations), lays its pages out in one or two columns for each fit mode,
// makes page views only for the pages near the visible area, and carries
// out the zoom, fit, column, full-screen and navigation commands of its tool
// bar and of the main window.
//
// Main thread only.

#include "annotations/model/postil_operations.h"
#include "docview/doc_canvas.h"
#include "docview/document_settings.h"
#include "docview/layout_model.h"
#include "docview/mu_tool_view.h"
#include "engine/annotation-file/ini_parser_manager.h"
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mu_page_view.h"
#include "service/store/records.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QPrinter;

namespace service {
class SessionManagerTool;
struct HttpError;
}
namespace service::store {
class SQLTool;
}
namespace widgets {
class KLVProgressIndicator;
class KLVProgressView;
}

namespace docview {

class KLVSearchView;
class PrintPreviewPanel;

// The online opener as the document view uses it: it prepares the cache
// folder of a document code or of an unpacked container and opens its page
// index. The service's opener is installed with setOpenerFactory(); tests
// install fakes.
class DocumentOpener {
public:
    // (code, title, path of "doc.ybs", document, p_id, image text, title,
    // format).
    using DoneBlock = std::function<void(const QString& code, const QString& title, const QString& path,
                                         const std::shared_ptr<pages::MuDocRef>& document, const QString& p_id,
                                         const QString& imageStr, const QString& titleStr, const QString& format)>;
    virtual ~DocumentOpener() = default;
    virtual void httpMessage(const QString& code, DoneBlock done) = 0;
    virtual void httpMessageWithPath(const QString& path, DoneBlock done) = 0;
    // The opening cannot succeed now (off the net without a cache, a bad
    // answer, an index that does not open). The opener may still call done
    // later, when a retry succeeds.
    std::function<void()> failed;
};

class MuDocumentController : public QWidget, public MuToolViewDegate, public pages::MuPageViewDelegate {
    Q_OBJECT
public:
    using BackBlock = std::function<void(const QString& name, const QString& format)>;

    // "local": the file name without its extension and the path.
    MuDocumentController(const QString& type, const QString& filename, const QString& path, BackBlock backBlock,
                         QWidget* parent = nullptr);
    // "web": the document code. "local-xdf": the unpacked folder.
    static MuDocumentController* initWithTypePId(const QString& type, const QString& p_id, BackBlock backBlock,
                                                 QWidget* parent = nullptr);
    static MuDocumentController* initWithTypePath(const QString& type, const QString& path, BackBlock backBlock,
                                                  QWidget* parent = nullptr);
    ~MuDocumentController() override;

    // How online documents are opened: the service's opener, unless tests
    // install another (null restores it).
    using OpenerFactory = std::function<std::unique_ptr<DocumentOpener>()>;
    static void setOpenerFactory(OpenerFactory factory);
    // The database the records go to (tests); null: the shared one.
    static void setDatabase(service::store::SQLTool* database);

    // Loads the view and starts the opening, once; showing the controller
    // does it too.
    void loadView();

    // Identity and records.
    const QString& typeString() const { return typeString_; }
    const QString& key() const { return key_; }
    const QString& filePath() const { return filePath_; }
    const QString& p_code() const { return p_code_; }
    const QString& titlestr() const { return titlestr_; }
    const std::shared_ptr<pages::MuDocRef>& docRef() const { return docRef_; }
    int pageCount() const { return layout_.pageCount(); }
    int getTotalPageCount() const { return pageCount(); }
    const annotation_file::ManagerPtr& manager() const { return manager_; }
    std::vector<annotation_file::PageList>& underlines() { return postils()->underlines(); }
    // The annotation operations over manager() and underlines(); the page
    // views' annotation requests go there.
    const std::shared_ptr<annotations::PostilOperations>& postils();
    const std::optional<service::store::HistoryFileModel>& historyFileModel() const { return historyFileModel_; }
    std::optional<service::store::CollectionFileModel>& collectionFileModel() { return collectionFileModel_; }
    bool allDownload() const { return allDownload_; }
    // The page-file downloader of an online document; null for "local".
    service::SessionManagerTool* session() const { return session_.get(); }
    int searchPage() const { return searchPage_; }

    MuToolViewDegate* delegate() const { return delegate_; }
    void setDelegate(MuToolViewDegate* delegate) { delegate_ = delegate; }

    std::function<void()> addCollectionItem;
    std::function<void()> showCollectionItem;
    std::function<void()> fileurl;
    std::function<void(const QString& type, const service::store::CollectionFileModel& model)> addCollectionModel;

    // The annotation tool strip and its palettes come from the annotations
    // library, which sits above this one and installs their maker once per
    // process. setupUI makes them over this view; the tool bar's note button
    // goes to them. Without a maker the note button does nothing.
    class AnnotationTools {
    public:
        virtual ~AnnotationTools() = default;
        virtual void noteWithToolView(MuToolView* toolView) {}
        // The strip, palettes, note editor and delegate as the annotation
        // operations drive them.
        virtual annotations::PostilToolHost* postilToolHost() { return nullptr; }
    };
    using AnnotationToolsFactory = std::function<std::unique_ptr<AnnotationTools>(MuDocumentController& controller)>;
    static void setAnnotationToolsFactory(AnnotationToolsFactory factory);
    AnnotationTools* annotationTools() const { return annotationTools_.get(); }

    // Views.
    DocCanvas* canvas();
    widgets::MuBackView* backView() { return canvas()->backView(); }
    MuToolView* toolView();
    widgets::KLVProgressIndicator* indicatorView() const { return indicatorView_; }
    QTimer* timer() const { return timer_; }
    std::vector<pages::MuPageView*> pageViews() const;
    pages::MuPageView* pageViewWithNumber(int page) const;

    // Layout state.
    const LayoutModel& layout() const { return layout_; }
    double scale() const { return layout_.scale; }
    double docScale() const { return layout_.scale; }
    int adaptType() const { return layout_.adaptType; }
    int columnsNumber() const { return layout_.columns; }
    int current() const { return current_; }
    double screenWidth() const { return layout_.screenWidth; }
    double screenHeight() const { return layout_.screenHeight; }
    double maxPageWidth() const { return maxPageWidth_; }
    bool backAdaptWidth() const { return backAdaptWidth_; }
    bool scrollAnimating() const { return settle_.scrollAnimating; }
    bool scaleAnimating() const { return settle_.scaleAnimating; }
    std::function<void()>& finishDownload() { return finishDownload_; }

    // Layout and visible pages.
    int PortraitBinarySearch(float y) const { return layout_.binarySearch(y); }
    int PortraitBinarySearchLastEqualSmaller(float y) const { return layout_.binarySearchLastEqualSmaller(y); }
    int PortraitBinarySearchFirstEqualLarger(float y) const { return layout_.binarySearchFirstEqualLarger(y); }
    void boundsDidChangeNotification();
    void createPageView(int page);
    void loadNewPage(int page, std::function<void()> finish);
    void resetupFrame(const QRectF& rect);
    // The scroll-settle tick (every 0.5 s while shown).
    void calculateScrollPosition();

    // Zoom, fit modes and navigation.
    void scaleToRatio(double ratio);
    void scaleToAdaptPage();
    void scaleToAdaptContent();
    void scaleToRealSize();
    void scaleToAdaptWidth();
    void zoomIn() { zoomInToolView(toolView()); }
    void zoomOut() { zoomOutToolView(toolView()); }
    void exitFullScreen();
    void gotoPage(int page, bool animated = false);
    void gotoNextPage() { jumpNextPageToolView(nullptr); }
    void gotoPrevPage() { jumpPrevPageToolView(nullptr); }
    void gotoNextScreenPage();
    void gotoPrevScreenPage();
    void gotoFirstPage();
    void gotoLastPage();
    void setCurrent(int page);
    // Return in a text field the controller serves: always consumed; in the
    // page field it goes to the typed page.
    bool textFieldReturn(QLineEdit* field);

    // The find state of the document; the find command fills it in.
    void resetSearch();
    // Document commands, filled in by the document commands.
    void printPDFFile();
    void saveFile();

    // Find (find_in_document.cpp).
    KLVSearchView* searchView();
    void searchWithToolView(MuToolView* toolView) override;
    void searchPrevWithToolView(MuToolView* toolView) override;
    void searchNextWithToolView(MuToolView* toolView) override;
    void hiddenSearchView();
    // The user changed the find bar's text.
    void controlTextDidChange();
    void searchInDirection(int direction);
    void showSearchResults(int count, int page, const std::vector<fz_rect>& boxes);
    void setSearchViewButtonEnabled(bool enabled);
    struct FindRun;

    // Document commands (document_commands.cpp).
    void printPDF();
    void saveXDFFile();
    void saveXDFFileAfterDownload();
    void copySelectString(const QString& text);
    void showFileInfo();
    void findClick();
    void showAlert(const QString& text);
    QWidget* documentInfoWindow() const { return documentInfoWindow_; }
    // Where the commands ask the user (tests replace them): the print
    // dialog (true: print), the save dialog (the chosen path or "").
    static void setPrintDialogSeam(std::function<bool(QPrinter& printer, QWidget* parent)> seam);
    // In place of showing the print panel, `seam` is given it, built and
    // not shown; printing follows when the panel was accepted.
    static void setPrintPanelSeam(std::function<void(PrintPreviewPanel& panel)> seam);
    static void setSaveDialogSeam(
        std::function<QString(QWidget* parent, const QString& name, const QString& type)> seam);

    // Online pages (online_pages.cpp).
    widgets::KLVProgressView* progressView() const { return progressView_; }
    void downloadPage(const QString& url, const QString& fileName, const QString& filePath, int page,
                      qint64 headLength, qint64 pageLength);
    void finishedDownload(int page);
    void downLoadHead(int group);
    void downloadPage(int page, std::function<void()> done, std::function<void(const service::HttpError&)> error);
    // The fetch of every group header and page file under the progress
    // overlay; done or error once, the overlay gone by then.
    void fetchAllPageFiles(std::function<void()> done, std::function<void(const service::HttpError&)> error);

    // MuToolViewDegate.
    void openFileWithPath(const QString& path, MuToolView* toolView) override;
    void cloudFileWithToolView(MuToolView* toolView) override;
    void printPDFFileWithPath(const QString& path, MuToolView* toolView) override;
    void collectPDFFileWithToolView(MuToolView* toolView) override;
    void jumpPrevPageToolView(MuToolView* toolView) override;
    void jumpNextPageToolView(MuToolView* toolView) override;
    void singlePageWithToolView(MuToolView* toolView) override;
    void doublePageWithToolView(MuToolView* toolView) override;
    void adaptWidthToolView(MuToolView* toolView) override;
    void adaptPageToolView(MuToolView* toolView) override;
    void adaptFullScreenToolView(MuToolView* toolView) override;
    void zoomInToolView(MuToolView* toolView) override;
    void zoomOutToolView(MuToolView* toolView) override;
    void zoomPopUpButtonSelectionWithString(const QString& title, MuToolView* toolView) override;
    void saveFileWithToolView(MuToolView* toolView) override;
    void noteWithToolView(MuToolView* toolView) override;

    // MuPageViewDelegate: the page menu's navigation.
    void firstPagePageView(pages::MuPageView*) override { gotoFirstPage(); }
    void lastPagePageView(pages::MuPageView*) override { gotoLastPage(); }
    void printPDFPageView(pages::MuPageView*) override { printPDFFile(); }
    void saveFilePageView(pages::MuPageView*) override { saveFile(); }
    void copySelectString(const QString& text, pages::MuPageView*) override { copySelectString(text); }
    void showPDFInfoPageView(pages::MuPageView*) override { showFileInfo(); }
    void collectionPageView(pages::MuPageView*) override;
    void showCollectionItemPageView(pages::MuPageView*) override;
    void showEditMenu() override;
    void hiddenEditMenu() override;

    // MuPageViewDelegate: the annotations, carried out by postils().
    void pasteSelectModel(const pages::SectionModel& model, const QRectF& maxrect, pages::MuPageView* pageView) override;
    void hightLightSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) override;
    void underlineSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) override;
    void deletelineSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) override;
    void wavylineSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) override;
    void deletePostilSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) override;
    void deletePostilSelectPoint(const QPointF& point, pages::MuPageView* pageView) override;
    void notePostilSelectRects(const std::vector<QRectF>& rects, pages::MuPageView* pageView) override;
    bool postilClickPoint(const QPointF& point, pages::MuPageView* pageView) override;
    void postilClickModel(const pages::SectionModel& model, pages::MuPageView* pageView) override;
    void entryWritingModelPageView(pages::MuPageView* pageView) override;
    void exitWritingModelPageView(pages::MuPageView* pageView) override;
    void entryRectangularModelPageView(pages::MuPageView* pageView) override;
    void exitRectangularModelPageView(pages::MuPageView* pageView) override;
    void rectangularPostilDrawingRect(const QRectF& rect, pages::MuPageView* pageView) override;
    void entryCircleModelPageView(pages::MuPageView* pageView) override;
    void exitCircleModelPageView(pages::MuPageView* pageView) override;
    void circlepostilDrawingRect(const QRectF& rect, pages::MuPageView* pageView) override;
    void entryStraightLineModelPageView(pages::MuPageView* pageView) override;
    void exitStraightLineModelPageView(pages::MuPageView* pageView) override;
    void straightLinePostilDrawingPoints(const std::vector<QPointF>& points, pages::MuPageView* pageView) override;
    void entryArrowLineModelPageView(pages::MuPageView* pageView) override;
    void exitArrowLineModelPageView(pages::MuPageView* pageView) override;
    void arrowLinePostilDrawingPoints(const std::vector<QPointF>& points, pages::MuPageView* pageView) override;
    void changePostilWithSelectModel(const pages::SectionModel& model, const QRectF& maxrect,
                                     pages::MuPageView* pageView) override;
    void strokePostilDrawingPoints(const std::vector<QPointF>& points, pages::MuPageView* pageView) override;
    void strokePostilChangeWidth(int width, pages::MuPageView* pageView) override;
    void strokePostilChangeColor(const QString& color, pages::MuPageView* pageView) override;
    // The main window sends it when this tab is selected: no tool, no
    // palette, no strip button selected.
    void exitNoteModel() override;
    // Records of the service folded into a page; nothing sends them.
    void synchronousPostils(const annotation_file::PostilList& dicts, int page);
    void synchronousPostilsWithDicts(const std::map<std::string, annotation_file::INISectionModel::Dictionary>& dicts,
                                     int page);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    MuDocumentController(const QString& type, QWidget* parent);
    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    void setupUI();
    void setupData();
    void setupScreenSize();
    void setupDataBase();
    void setupDataBaseWithType(const QString& type, const QString& code, const QString& title, const QString& path,
                               const std::shared_ptr<pages::MuDocRef>& document, const QString& format);
    void openedOnline(const QString& type, const QString& code, const QString& title, const QString& path,
                      const std::shared_ptr<pages::MuDocRef>& document, const QString& format);
    void openFailed(const QString& message);
    void setupHistoryData();
    void getMessage();
    bool getPageSize();
    void setupDefaultInfo();
    void readSavedPage();
    void layoutChildren();
    void setZoomTitle(const QString& title);
    // The relayout of every command: the view size as it stands.
    void relayout();
    void fixedMode(const QString& title, int adaptType);
    void updatePageField();
    double visibleHeight() const;
    LayoutRect visibleArea() const;
    void renderVisiblePart(pages::MuPageView* view, const LayoutRect& area);
    void scrollTo(double x, double y);
    QString cacheFolder() const;
    service::store::SQLTool& database() const;
    void placeSearchView();
    static QString describeError(const service::HttpError& e);
    void cancelSearches();
    void clearFindResults();
    void requestPageFiles(int page);
    void requestAnnotations(int page);
    void showProgressOverlay();
    void removeProgressOverlay();
    void reportPageFailure();
    struct FetchAllState;
    void headChain(int group, std::shared_ptr<FetchAllState> state);
    void pageChain(int page, std::shared_ptr<FetchAllState> state);

    QString typeString_, key_, filePath_, p_code_, titlestr_;
    BackBlock backBlock_;
    MuToolViewDegate* delegate_ = nullptr;
    std::shared_ptr<pages::MuDocRef> docRef_;
    std::unique_ptr<DocumentOpener> readTool_;
    std::unique_ptr<service::SessionManagerTool> session_;
    annotation_file::ManagerPtr manager_;
    std::shared_ptr<annotations::PostilOperations> postils_;
    // Makes postils_ over the manager that was just loaded.
    void setupPostils();
    std::optional<service::store::HistoryFileModel> historyFileModel_;
    std::optional<service::store::CollectionFileModel> collectionFileModel_;

    DocCanvas* canvas_ = nullptr;
    MuToolView* toolView_ = nullptr;
    QPointer<widgets::KLVProgressIndicator> indicatorView_;
    QPointer<QWidget> documentInfoWindow_;
    QTimer* timer_ = nullptr;
    SettleState settle_;

    LayoutModel layout_;
    int current_ = 0;
    double maxPageWidth_ = 0;
    bool backAdaptWidth_ = false;
    int backAdaptWidthAdaptType_ = kFitPage;
    double backAdaptWidthScale_ = 1.25;
    int backAdaptWidthColumnsNumber_ = 1;
    bool fullScreen_ = false;
    std::function<void()> finishDownload_;

    bool bool_viewdidLoad_ = false;
    bool opened_ = false;      // the opening's records are made (once)
    bool laidOut_ = false;     // a relayout with a document has scrolled to the saved page
    bool allDownload_ = false;
    int searchPage_ = -1;

    KLVSearchView* searchView_ = nullptr;
    std::shared_ptr<FindRun> findRun_;
    bool searchScrolling_ = false;  // the search's own scroll to its page
    bool findFetching_ = false;     // find's fetch of all files is under way
    QPointer<widgets::KLVProgressView> progressView_;
    bool pageFailureReported_ = false;
    std::unique_ptr<AnnotationTools> annotationTools_;
};

}  // namespace docview
