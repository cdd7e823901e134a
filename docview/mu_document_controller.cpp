/*
 * Runs one document tab: it opens a local or online document, lays its pages out on a scrolling
 * canvas and keeps page views for the range around the visible area. Opening fills docRef_, the
 * size tables in layout_, the saved page and the history and collection records. Zoom, fit and
 * column commands change layout_ and call relayout(), which ends in resetupFrame(). Scrolling
 * leads to boundsDidChangeNotification(), which derives the current page from the canvas origin,
 * then deletes and creates page views; a timer repeats that pass when settle_ asks for it. No pass
 * does anything until docRef_ is set and a first relayout has set laidOut_.
 */
#include "docview/mu_document_controller.h"

#include "docview/page_measure.h"
#include "docview/service_opener.h"
#include "docview/zoom.h"
#include "engine/annotation-file/ini_parser_tool.h"
#include "platform/alerter.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"
#include "service/account_tool.h"
#include "service/http_tool.h"
#include "service/operation_queue.h"
#include "service/session_manager_tool.h"
#include "service/service_addresses.h"
#include "service/store/sql_tool.h"
#include "widgets/simple_views.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace docview {

namespace {

// The factory is shared by all controllers and returned by reference, so that setOpenerFactory()
// can replace it in place.
MuDocumentController::OpenerFactory& openerFactory() {
    static MuDocumentController::OpenerFactory factory = makeServiceOpener;
    return factory;
}
// Starts out empty, so setupUI() must test it before calling it.
MuDocumentController::AnnotationToolsFactory& annotationToolsFactory() {
    static MuDocumentController::AnnotationToolsFactory factory;
    return factory;
}
// A reference to the pointer, so setDatabase() can assign through it. Null means that database()
// uses the shared one.
service::store::SQLTool*& databaseOverride() {
    static service::store::SQLTool* database = nullptr;
    return database;
}

// Read from disk at each call, so a changed preference counts from the next document opened.
std::optional<platform::PlistDict> preferences() {
    return platform::readPlistDictionary(platform::cachePath("setupInfo.plist"));
}

ScreenSize storedScreenSize() {
    return screenSizeFromPlist(platform::readPlistDictionary(platform::cachePath("screenInfo.plist")));
}

// The current time in whole seconds as decimal text. The database methods take it once per
// opening, so the records made together carry the same time.
std::string timeText() { return std::to_string(static_cast<long>(std::time(nullptr))); }

// A fetch status list: numbers, or decimal texts; anything else reads 0.
std::vector<int> statusList(const std::string& path) {
    // A file that can't be read, or whose root is not an array, gives an empty list rather than an
    // error.
    std::vector<int> list;
    auto root = platform::readPlistValue(path);
    const platform::PlistArray* entries = root ? root->asArray() : nullptr;
    if (!entries)
        return list;
    for (const platform::PlistValue& v : *entries) {
        int status = 0;
        // Clamped while still 64 bits wide: 4294967297 becomes 2, whereas narrowing first would
        // give 1. Texts go the same way, so "7" gives 2, and "-1" and "abc" give 0.
        if (const std::int64_t* i = v.asInteger())
            status = int(std::clamp<std::int64_t>(*i, 0, 2));
        else if (const std::string* t = v.asString())
            status = std::clamp(std::atoi(t->c_str()), 0, 2);
        // Unreadable entries are added as 0 instead of being skipped, so that later entries keep
        // their index.
        list.push_back(status);
    }
    return list;
}

QString pageLabelText(int n) { return QStringLiteral(" / %1").arg(n); }

QRectF toRectF(const LayoutRect& r) { return QRectF(r.x, r.y, r.width, r.height); }
LayoutRect fromRectF(const QRectF& r) { return LayoutRect{r.x(), r.y(), r.width(), r.height()}; }

// Writes the first page's image once, as the thumbnail of the history grid.
// Runs on the MuPDF queue: it knows only the path.
void saveFirstImage(const QString& path, const QImage& image) {
    // An existing thumbnail is kept, so the image is written at most once for as long as the file
    // stays in the cache folder.
    if (image.isNull() || path.isEmpty() || QFileInfo::exists(path))
        return;
    // QSaveFile writes to a temporary file and replaces the target at commit(), so the history
    // grid can't read a half-written PNG, and a failed write leaves no file that would block the
    // next try.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

}  // namespace

// Creation -------------------------------------------------------------------

MuDocumentController::MuDocumentController(const QString& type, QWidget* parent) : QWidget(parent) {
    // Nothing is opened here. The type text chooses the path taken later in setupData(): "local",
    // "web" or "local-xdf"; with another text no document is opened.
    typeString_ = type;
}

// The file name becomes key_, which names the cache folder, the saved page and the annotation
// file. A local document needs it before setupDataBase() runs, as nothing on that path sets it
// later.
MuDocumentController::MuDocumentController(const QString& type, const QString& filename, const QString& path,
                                           BackBlock backBlock, QWidget* parent)
    : MuDocumentController(type, parent) {
    key_ = filename;
    filePath_ = path;
    backBlock_ = std::move(backBlock);
}

// For a document known by its code. key_ and filePath_ stay empty until the opener answers and
// setupDataBaseWithType() fills them.
MuDocumentController* MuDocumentController::initWithTypePId(const QString& type, const QString& p_id,
                                                            BackBlock backBlock, QWidget* parent) {
    auto* controller = new MuDocumentController(type, parent);
    controller->p_code_ = p_id;
    controller->backBlock_ = std::move(backBlock);
    return controller;
}

// For a document known by its path alone. The code, and with it key_, comes from the opener once
// the file has been read.
MuDocumentController* MuDocumentController::initWithTypePath(const QString& type, const QString& path,
                                                             BackBlock backBlock, QWidget* parent) {
    auto* controller = new MuDocumentController(type, parent);
    controller->filePath_ = path;
    controller->backBlock_ = std::move(backBlock);
    return controller;
}

// QWidget deletes its children only after this class's members are gone, which is too late for
// views that use docRef_. pageViews() returns a separate list, so deleting while looping over it
// is fine.
MuDocumentController::~MuDocumentController() {
    // Page views go before the document holder they render from.
    for (pages::MuPageView* view : pageViews())
        delete view;
}

// An empty factory brings back the default one, because setupData() calls the stored function
// without testing it.
void MuDocumentController::setOpenerFactory(OpenerFactory factory) {
    openerFactory() = factory ? std::move(factory) : OpenerFactory(makeServiceOpener);
}
void MuDocumentController::setDatabase(service::store::SQLTool* database) { databaseOverride() = database; }
// Takes effect for controllers whose setupUI() runs afterwards; one that already has its tools
// keeps them. An empty factory means no annotation tools.
void MuDocumentController::setAnnotationToolsFactory(AnnotationToolsFactory factory) {
    annotationToolsFactory() = std::move(factory);
}

void MuDocumentController::noteWithToolView(MuToolView* toolView) {
    if (annotationTools_)
        annotationTools_->noteWithToolView(toolView);
}

// Looked up at each call, so an override set later also reaches controllers that are already open.
service::store::SQLTool& MuDocumentController::database() const {
    return databaseOverride() ? *databaseOverride() : service::store::SQLTool::sharedSQLTool();
}

// Depends on key_, so online documents must not ask for it before setupDataBaseWithType() has set
// the key.
QString MuDocumentController::cacheFolder() const {
    return QString::fromStdString(platform::cachePath(key_.toStdString()));
}

// View life cycle --------------------------------------------------------------

void MuDocumentController::loadView() { viewDidLoad(); }

// Runs at each show, but the guard in viewDidLoad() makes the loading happen once. Loading comes
// first, as viewWillAppear() starts the timer made there.
void MuDocumentController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewDidLoad();
    viewWillAppear();
}

void MuDocumentController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    viewWillDisappear();
}

// The flag is set before the work starts, so a call that comes back in during setup returns at
// once instead of building everything twice.
void MuDocumentController::viewDidLoad() {
    if (bool_viewdidLoad_)
        return;
    bool_viewdidLoad_ = true;
    setupUI();
    setupData();
    // The starting point for the settle check is taken after setupData(), which may already have
    // changed the scale and the origin.
    settle_.start(canvas()->origin().x(), canvas()->origin().y(), layout_.scale);
    timer_ = new QTimer(this);
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &MuDocumentController::calculateScrollPosition);
}

// A widget can be shown several times. The unique connection keeps one scroll from running the
// pass more than once.
void MuDocumentController::viewWillAppear() {
    connect(canvas(), &DocCanvas::originChanged, this, &MuDocumentController::boundsDidChangeNotification,
            Qt::UniqueConnection);
    // The tick runs while the tab is shown, after every switch back to it
    // too, so a scroll made in between still gets its sharp pass.
    if (timer_ && !timer_->isActive())
        timer_->start();
}

// Stops both triggers, the timer and the origin signal, so that a hidden tab does not go on
// building page views. viewWillAppear() turns both on again.
void MuDocumentController::viewWillDisappear() {
    if (documentInfoWindow_)
        documentInfoWindow_->close();
    delegate_ = nullptr;
    if (timer_)
        timer_->stop();
    disconnect(canvas(), &DocCanvas::originChanged, this, &MuDocumentController::boundsDidChangeNotification);
}

// Created at first use and owned through the Qt parent. The const methods can't create it, so
// pageViews() and visibleArea() test canvas_ themselves.
DocCanvas* MuDocumentController::canvas() {
    if (!canvas_)
        canvas_ = new DocCanvas(this);
    return canvas_;
}

// The return key of the page field is connected here, at creation, so it is connected once however
// often this is called.
MuToolView* MuDocumentController::toolView() {
    if (!toolView_) {
        toolView_ = new MuToolView(this);
        toolView_->setDelegate(this);
        connect(toolView_->pageTextField(), &QLineEdit::returnPressed, this,
                [this] { textFieldReturn(toolView_->pageTextField()); });
    }
    return toolView_;
}

void MuDocumentController::setupUI() {
    // Takes the focus away only from a widget inside this tab, so a field in another part of the
    // window keeps it.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    canvas();
    toolView();
    // While either flag is true, a new local page is loaded whole by loadPageWithSize() and
    // existing views are not redrawn by the scroll pass. Sharp rendering of the visible part
    // starts when both are false.
    settle_.scrollAnimating = true;
    settle_.scaleAnimating = true;
    allDownload_ = typeString_ == QLatin1String("local");
    searchView();
    layoutChildren();
    // After the page area and the tool bar, so the strip and palettes lie
    // over them.
    if (annotationToolsFactory() && !annotationTools_)
        annotationTools_ = annotationToolsFactory()(*this);
    if (postils_ && annotationTools_)
        postils_->setToolHost(annotationTools_->postilToolHost());
}

void MuDocumentController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

// In full screen the bar gets height 0 and the canvas takes the whole widget. Otherwise the canvas
// starts below the bar, and the max keeps its height from going negative in a widget lower than
// the bar.
void MuDocumentController::layoutChildren() {
    const int bar = fullScreen_ ? 0 : MuToolView::kHeight;
    toolView()->setGeometry(0, 0, width(), bar);
    toolView()->setVisible(!fullScreen_);
    canvas()->setGeometry(0, bar, width(), std::max(0, height() - bar));
    // The progress indicator covers the whole tab, tool bar included, so it must follow each
    // resize.
    if (indicatorView_)
        indicatorView_->setGeometry(rect());
    placeSearchView();
}

void MuDocumentController::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // Only a left press ends editing and selections: a right press on a
    // selection reaches us too (the overlay leaves it to its context menu),
    // and clearing there would take "复制选定范围" out of that menu.
    if (event->button() != Qt::LeftButton)
        return;
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    // A click that reaches the controller itself clears the text selection on each page that has a
    // view, not just on the current one.
    for (pages::MuPageView* view : pageViews())
        view->resetSelectTextFrame();
}

// Opening ---------------------------------------------------------------------

void MuDocumentController::setupData() {
    if (typeString_ == QLatin1String("local")) {
        docRef_ = pages::MuDocRef::create(filePath_.toStdString());
        if (!docRef_) {
            openFailed(QStringLiteral("文档无法打开。"));
            return;
        }
        // Must come before getPageSize(), which compares the strip with the stored screen height.
        // The reset values also have to be in place before setupDefaultInfo() replaces some of
        // them.
        setupScreenSize();
        auto sizes = measurePages(docRef_->doc());
        if (!sizes) {
            // Dropping the document again keeps every later pass and relayout from working on one
            // without page sizes.
            docRef_.reset();
            openFailed(QStringLiteral("文档无法打开。"));
            return;
        }
        // The sizes go in before setupDataBase(), because the saved page is checked against the
        // page count there. With empty tables it would fall back to page 0.
        layout_.setPageSizes(*sizes);
        setupDataBase();
        getPageSize();
        setupDefaultInfo();
        opened_ = true;
        if (backBlock_)
            backBlock_(key_, QFileInfo(filePath_).suffix());
        QPointer<MuDocumentController> self(this);
        // This late pass returns at once unless a relayout has set laidOut_ by then.
        QTimer::singleShot(300, this, [self] {
            if (self)
                self->boundsDidChangeNotification();
        });
        return;
    }
    const bool web = typeString_ == QLatin1String("web");
    if (!web && typeString_ != QLatin1String("local-xdf"))
        return;
    if (web) {
        // Covers the tab while the document is being fetched. It is stopped by the failure
        // callback or by openedOnline(), whichever comes.
        indicatorView_ = new widgets::KLVProgressIndicator(this);
        indicatorView_->setGeometry(rect());
        indicatorView_->show();
        indicatorView_->raise();
        indicatorView_->startLoading();
    }
    setupScreenSize();
    readTool_ = openerFactory()();
    if (!readTool_)
        return;
    // The opener may answer after the tab has been closed. The guarded pointer turns null then,
    // and both callbacks return without touching the controller.
    QPointer<MuDocumentController> self(this);
    const QString type = typeString_;
    // Set before the request is started, so that an early failure is reported too. A failure after
    // a successful opening is ignored, since the document on screen is still usable.
    readTool_->failed = [self, web] {
        if (!self || self->opened_)
            return;
        if (self->indicatorView_)
            self->indicatorView_->stopLoading();
        self->openFailed(web ? QStringLiteral("文档无法打开。") : QStringLiteral("xdf 文件解析错误!"));
    };
    auto done = [self, type](const QString& code, const QString& title, const QString& path,
                             const std::shared_ptr<pages::MuDocRef>& document, const QString&, const QString&,
                             const QString& titleStr, const QString& format) {
        // The opener calls again on every change of the network; the first
        // successful opening is the one that stands.
        if (!self || self->opened_ || !document)
            return;
        // Only a null title falls back to titleStr; an empty but non-null title is passed on as it
        // is.
        self->openedOnline(type, code, title.isNull() ? titleStr : title, path, document, format);
    };
    // A web document is asked for by its code, a "local-xdf" one by its file path. Both answer
    // through the same callback.
    if (web)
        readTool_->httpMessage(p_code_, done);
    else
        readTool_->httpMessageWithPath(filePath_, done);
}

void MuDocumentController::openFailed(const QString& message) {
    platform::Alerter::showAlert(window(), message);
}

// The code is checked first because it becomes key_ and so the name of the cache folder. On a bad
// code opened_ stays false, so a later answer from the opener can still succeed.
void MuDocumentController::openedOnline(const QString& type, const QString& code, const QString& title,
                                        const QString& path, const std::shared_ptr<pages::MuDocRef>& document,
                                        const QString& format) {
    if (!annotation_file::INIParserTool::isValidDocumentNumber(code.toStdString())) {
        openFailed(type == QLatin1String("web") ? QStringLiteral("文档无法打开。") : QStringLiteral("xdf 文件解析错误!"));
        return;
    }
    // Set before the rest of the setup, so a further answer from the opener is dropped by the
    // check in the callback.
    opened_ = true;
    if (type == QLatin1String("local-xdf")) {
        p_code_ = code;
        if (backBlock_)
            backBlock_(title, QStringLiteral("xdf"));
    } else {
        if (backBlock_)
            backBlock_(title, format);
        if (indicatorView_)
            indicatorView_->stopLoading();
    }
    // The order matters from here on: this call sets docRef_, key_ and the size tables;
    // getMessage() reads the folder named by key_, getPageSize() and setupDefaultInfo() use the
    // tables, and relayout() needs the final scale.
    setupDataBaseWithType(type, code, title, path, document, format);
    setupHistoryData();
    getMessage();
    getPageSize();
    setupDefaultInfo();
    relayout();
    // relayout() has set laidOut_ by now, so this pass can create the first page views.
    boundsDidChangeNotification();
    resetSearch();
}

// Puts back the state before opening: scale 1.25, one column and no remembered mode for fit width.
// The stored screen size stands in until resetupFrame() is given a real rectangle.
void MuDocumentController::setupScreenSize() {
    layout_.scale = 1.25;
    layout_.adaptType = kActualSize;
    layout_.columns = 1;
    backAdaptWidth_ = false;
    backAdaptWidthAdaptType_ = kFitPage;
    backAdaptWidthScale_ = 1.25;
    backAdaptWidthColumnsNumber_ = 1;
    const ScreenSize size = storedScreenSize();
    layout_.screenWidth = size.width;
    layout_.screenHeight = size.height;
}

// Needs key_ and the size tables. A saved page outside the document opens as page 0: with 10
// pages, a stored 12 gives 0. The stored number is not overwritten at this point, since
// setCurrent() stores page 0 only once laidOut_ is set.
void MuDocumentController::readSavedPage() {
    SavedPages saved(platform::UserDefaults::standard());
    const std::int64_t page = saved.page(key_.toStdString());
    const int n = pageCount();
    setCurrent(page >= 0 && page < n ? static_cast<int>(page) : 0);
    toolView()->setTotalPage(QString::number(n));
}

// Records of a local document are looked up in two ways: history by the full path, the collection
// by key_.
void MuDocumentController::setupDataBase() {
    readSavedPage();
    const std::string path = filePath_.toStdString();
    auto rows = database().searchHistoryFileModelWithFileName(path, "local");
    const std::string cacheRoot = platform::cacheRoot();
    manager_ = annotation_file::INIParserTool::loadFileWithFileNumber(key_.toStdString(), cacheRoot, "local");
    setupPostils();
    const QString folder = cacheFolder();
    QDir().mkpath(folder);
    const std::string T = timeText();
    const QFileInfo info(filePath_);
    if (!rows.empty()) {
        historyFileModel_ = rows.front();
        // A known document only gets a new time; its id, name and folder stay as they were stored.
        historyFileModel_->createTime = T;
        database().updateDataWithHistoryFileModel(*historyFileModel_);
    } else {
        service::store::HistoryFileModel model;
        model.fileId = T;
        model.fileRealPath = path;
        model.fileCachePath = folder.toStdString();
        // Drops the last suffix only, so "a.b.pdf" is stored as "a.b".
        model.fileName = info.completeBaseName().toStdString();
        model.type = "local";
        model.currentPage = static_cast<std::uint64_t>(current_);
        model.createTime = T;
        // The model is kept even when the preferences forbid storing history, because
        // createPageView() takes the thumbnail's folder from it.
        historyFileModel_ = model;
        if (!keepsNoHistory(preferences()))
            database().insertDataWithHistoryFileModel(model);
    }
    auto collected = database().searchCollectionModelWithFileName(key_.toStdString(), "local");
    if (!collected.empty()) {
        collectionFileModel_ = collected.front();
    } else {
        service::store::CollectionFileModel model;
        model.fileId = T;
        model.type = "local";
        model.fileName = info.completeBaseName().toStdString();
        model.fileRealPath = path;
        model.fileCachePath = folder.toStdString();
        model.fileFormat = info.suffix().toUpper().toStdString();
        model.pageCount = static_cast<std::uint64_t>(pageCount());
        model.currentPage = static_cast<std::uint64_t>(current_);
        model.subTitle = "";
        model.createTime = T;
        // This model lives in memory only; nothing is inserted into the collection here. The
        // scroll pass keeps its current page up to date.
        collectionFileModel_ = model;
    }
}

void MuDocumentController::setupDataBaseWithType(const QString& type, const QString& code, const QString& title,
                                                 const QString& path,
                                                 const std::shared_ptr<pages::MuDocRef>& document,
                                                 const QString& format) {
    // The key must be set before anything below asks for cacheFolder(), or the size list would be
    // looked for in the wrong place.
    docRef_ = document;
    key_ = code;
    filePath_ = path;
    titlestr_ = title;
    // The page count comes with the size list; without one the document
    // has no pages to lay out.
    auto sizes = readPageSizeList(cacheFolder().toStdString() + "/pageSize.plist");
    if (sizes)
        layout_.setPageSizes(*sizes);
    // Comes after the sizes, as the saved page is checked against the page count. Without a size
    // list at the first opening the count is 0 and the page becomes 0.
    readSavedPage();
    const QString folder = cacheFolder();
    QDir().mkpath(folder);
    const std::string T = timeText();
    manager_ = annotation_file::INIParserTool::loadFileWithFileNumber(code.toStdString(), platform::cacheRoot(),
                                                                       type.toStdString());
    setupPostils();
    // The code given for opening is preferred over the one the opener returned. With code 123 the
    // address ends in "/p-123.html". Both records store it as their real path.
    const std::string address =
        QStringLiteral("%1/p-%2.html").arg(service::ServiceAddresses::site(), p_code_.isEmpty() ? code : p_code_)
            .toStdString();
    auto rows = database().searchHistoryFileModelWithFileName(code.toStdString(), type.toStdString());
    if (!rows.empty()) {
        historyFileModel_ = rows.front();
        historyFileModel_->createTime = T;
        database().updateDataWithHistoryFileModel(*historyFileModel_);
    } else {
        service::store::HistoryFileModel model;
        // Online records use the document code as their id, while local ones use the time text.
        model.fileId = code.toStdString();
        model.fileCachePath = folder.toStdString();
        model.fileRealPath = address;
        model.fileName = title.toStdString();
        model.type = type.toStdString();
        model.currentPage = static_cast<std::uint64_t>(current_);
        model.createTime = T;
        historyFileModel_ = model;
        if (!keepsNoHistory(preferences()))
            database().insertDataWithHistoryFileModel(model);
    }
    auto collected = database().searchCollectionModelWithFileName(code.toStdString(), type.toStdString());
    if (!collected.empty()) {
        collectionFileModel_ = collected.front();
    } else {
        service::store::CollectionFileModel model;
        model.fileId = code.toStdString();
        model.type = type.toStdString();
        model.fileName = title.toStdString();
        model.fileCachePath = folder.toStdString();
        model.fileRealPath = address;
        model.fileFormat = format.toUpper().toStdString();
        model.currentPage = static_cast<std::uint64_t>(current_);
        model.pageCount = static_cast<std::uint64_t>(pageCount());
        model.subTitle = "";
        model.createTime = T;
        collectionFileModel_ = model;
    }
}

// Tells the service that the document was read. Both the answer and an error are dropped, so
// opening does not depend on this request.
void MuDocumentController::setupHistoryData() {
    QVariantMap params{{"act", "read"},
                       {"type", 1},
                       {"p_code", p_code_.isEmpty() ? key_ : p_code_},
                       {"token", service::AccountTool::tokenID()}};
    service::HttpTool::postWithURL(service::ServiceAddresses::clientApi(), params, [](const QByteArray& body) {
        QJsonDocument::fromJson(body);  // read and dropped
    }, [](const service::HttpError&) {});
}

// Loads the fetch state left in the cache folder by earlier sessions. A missing file gives an
// empty dictionary or list, so a document opened for the first time starts without any state.
void MuDocumentController::getMessage() {
    const std::string folder = cacheFolder().toStdString();
    session_ = std::make_unique<service::SessionManagerTool>();
    session_->setQueue(service::SingleOperationQueue::sharedOperationQueue());
    session_->setFileLengthDict(platform::readPlistDictionary(folder + "/length.plist").value_or(platform::PlistDict{}));
    session_->setHeadStatusArray(statusList(folder + "/headStatus.plist"));
    session_->setFileStatusArray(statusList(folder + "/pageStatus.plist"));
}

// Returns false only for an online document without pages; a local one goes on and returns true.
bool MuDocumentController::getPageSize() {
    maxPageWidth_ = 0;
    // The tables themselves were built from the sizes when they were read.
    const int n = pageCount();
    if (n == 0 && typeString_ != QLatin1String("local"))
        return false;
    maxPageWidth_ = layout_.firstPageWidth();
    if (layout_.fitsInHeight(layout_.screenHeight))
        scaleToAdaptPage();
    return true;
}

// Applies the zoom from the preferences but does not lay anything out, so the caller has to run a
// relayout for it to show.
void MuDocumentController::setupDefaultInfo() {
    const double W0 = layout_.firstPageWidth();
    const double across = layout_.columns == 2 ? layout_.screenWidth * 0.5 : layout_.screenWidth;
    // The second argument is the scale that fits page 0 to the width: a 1200-point screen and a
    // 600-point page in one column give 2.0. A width of 0 gives 0.0 instead of a division by zero.
    const DefaultZoom zoom = defaultZoom(preferences(), W0 > 0 ? across / W0 : 0.0);
    layout_.scale = zoom.scale;
    layout_.adaptType = zoom.adaptType;
    if (zoom.title)
        setZoomTitle(QString::fromStdString(*zoom.title));
}

// Settle tick -------------------------------------------------------------------

void MuDocumentController::calculateScrollPosition() {
    // Runs every 500 ms but does work only when settle_ reports that a pass is due, so an idle
    // document costs little.
    const QPointF origin = canvas()->origin();
    if (settle_.tick(origin.x(), origin.y(), layout_.scale))
        boundsDidChangeNotification();
}

// Layout and visible pages ------------------------------------------------------

double MuDocumentController::visibleHeight() const {
    // In full screen there is no tool bar to subtract: a height of 800 gives 800 there and 760 in
    // the other modes. visibleArea() makes the same distinction.
    return layout_.adaptType == kFullScreen ? layout_.screenHeight : layout_.screenHeight - kToolBarHeight;
}

LayoutRect MuDocumentController::visibleArea() const {
    const QPointF origin = canvas_ ? canvas_->origin() : QPointF();
    return layout_.visibleArea(origin.x(), origin.y(), layout_.adaptType == kFullScreen);
}

// The canvas's children are the only record of the page views, so a deleted view can't linger in a
// second list. The cast skips children of other types.
std::vector<pages::MuPageView*> MuDocumentController::pageViews() const {
    std::vector<pages::MuPageView*> views;
    if (!canvas_)
        return views;
    for (QObject* child : canvas_->backView()->children())
        if (auto* view = dynamic_cast<pages::MuPageView*>(child))
            views.push_back(view);
    return views;
}

// Returns null when the page has no view, which the callers use to decide whether one must be
// made.
pages::MuPageView* MuDocumentController::pageViewWithNumber(int page) const {
    for (pages::MuPageView* view : pageViews())
        if (view->number() == page)
            return view;
    return nullptr;
}

void MuDocumentController::renderVisiblePart(pages::MuPageView* view, const LayoutRect& area) {
    const int p = view->number();
    // The page size is passed unscaled with the scale beside it, while the part to draw is in the
    // scaled frame's own coordinates.
    const PageSize size = layout_.unscaledPageSize(p);
    // A view in the range but outside the visible area has no overlap, so it is not rendered and
    // keeps what it shows.
    if (auto part = LayoutModel::visiblePart(area, fromRectF(DocCanvas::documentFrame(view))))
        view->reSizeImageWithSize(QSizeF(size.width, size.height), toRectF(*part), layout_.scale);
    // The list of underlines may be shorter than the document, for example when there are none, so
    // the index is checked first.
    if (p >= 0 && p < static_cast<int>(underlines().size()))
        view->setupTextSelectViewWithRects(underlines()[p]);
}

void MuDocumentController::boundsDidChangeNotification() {
    // Nothing is laid out before the first relayout has placed the saved
    // page: a pass before it would take page 0 for the current page.
    if (layout_.screenWidth == 0 || !laidOut_ || !docRef_)
        return;
    const QPointF origin = canvas()->origin();
    // The canvas origin decides the current page here, whatever a navigation method set before.
    // That page is then stored through setCurrent().
    const int page = layout_.currentPage(origin.y());
    // Search hits are dropped when the page changes, except during the search's own scroll.
    if (page != current_)
        resetSearch();
    setCurrent(page);
    if (collectionFileModel_)
        collectionFileModel_->currentPage = static_cast<std::uint64_t>(current_);
    updatePageField();

    const auto [first, last] = layout_.visibleRange(origin.y());
    // Views outside the range go first, so that rendering and creation below deal only with pages
    // to be shown. The end is exclusive: for a range of 3 to 6, page 6 loses its view.
    for (pages::MuPageView* view : pageViews()) {
        if (view->number() < first || view->number() >= last)
            delete view;
    }
    const LayoutRect area = visibleArea();
    const bool animating = settle_.scrollAnimating || settle_.scaleAnimating;
    // The range may reach past the document: with 2 pages, a range of -1 to 3 becomes 0 to 2.
    const int from = std::max(first, 0), to = std::min(last, pageCount());
    for (int p = from; p < to; ++p) {
        if (pages::MuPageView* view = pageViewWithNumber(p)) {
            // Existing views are left alone during a scroll or zoom; the settle pass draws them
            // sharply afterwards.
            if (!animating)
                renderVisiblePart(view, area);
        } else {
            // Making a view in this pass cancels the pending finish block. loadNewPage() keeps its
            // own copy for that reason.
            finishDownload_ = nullptr;
            createPageView(p);
        }
    }
}

// Pages outside the document and pages that already have a view are skipped. loadNewPage() relies
// on this when it asks for page -1 next to page 0.
void MuDocumentController::createPageView(int p) {
    if (p < 0 || p >= pageCount() || pageViewWithNumber(p) || !docRef_)
        return;
    // The frame depends on the document width, which resetupFrame() must have set on the canvas
    // before.
    const LayoutRect frame = layout_.pageFrame(p, canvas()->documentSize().width());
    pages::MuPageView::BackImage backImage;
    if (p == 0 && historyFileModel_) {
        const QString path = QString::fromStdString(historyFileModel_->fileCachePath) + "/FirstImage.png";
        // The path is copied into the block because it runs on another queue and must not reach
        // into the controller or its models.
        backImage = [path](const QImage& image) { saveFirstImage(path, image); };
    }
    auto* view = new pages::MuPageView(toRectF(frame).toRect(), docRef_, p, std::move(backImage), backView());
    view->setDelegate(this);
    canvas()->placeView(view, toRectF(frame));
    view->show();
    if (typeString_ != QLatin1String("local")) {
        // Online pages render once their files are in the cache folder.
        requestPageFiles(p);
        return;
    }
    const PageSize size = layout_.unscaledPageSize(p);
    // During a scroll or zoom the page is loaded whole, as the visible part would be out of date
    // at once. The settle pass replaces it later.
    if (settle_.scrollAnimating || settle_.scaleAnimating) {
        view->loadPageWithSize(QSizeF(size.width, size.height));
        return;
    }
    renderVisiblePart(view, visibleArea());
}

void MuDocumentController::updatePageField() {
    // Pages are counted from 0 inside and from 1 on screen: current_ 0 of 12 shows as "1" and " /
    // 12".
    toolView()->setCurrentPage(QString::number(current_ + 1), pageLabelText(pageCount()));
}

void MuDocumentController::scrollTo(double x, double y) {
    // When the origin does move, the canvas's signal starts the pass. Comparing before and after
    // avoids running it twice.
    const QPointF before = canvas()->origin();
    canvas()->scrollPoint(QPointF(x, y));
    // A scroll that does not move reports nothing; the pass runs anyway.
    if (canvas()->origin() == before)
        boundsDidChangeNotification();
}

void MuDocumentController::resetupFrame(const QRectF& rect) {
    // A rectangle counts as null when its width and height are both 0. A relayout() with no screen
    // size yet therefore reads the stored size here.
    if (rect.isNull()) {
        const ScreenSize size = storedScreenSize();
        layout_.screenWidth = size.width;
        layout_.screenHeight = size.height;
    } else {
        layout_.screenWidth = rect.width();
        layout_.screenHeight = rect.height();
    }
    // Taken before the document size changes, since that may move the origin. Only x is used
    // again; y comes from the current page.
    const QPointF origin = canvas()->origin();
    if (!docRef_)
        return;
    const DocumentViewSize size = layout_.documentViewSize();
    canvas()->setVisibleSize(QSizeF(layout_.screenWidth, visibleHeight()));
    canvas()->setDocumentSize(QSizeF(size.width, size.height));
    if (size.scroller != Scroller::Unchanged)
        canvas()->setHorizontalScrollerShown(size.scroller == Scroller::Show);
    // Set before scrollTo(), or the pass it starts would return at once and make no views.
    laidOut_ = true;
    // Every relayout goes to the top of the current page, so a change of zoom or columns keeps the
    // page but not the place within it.
    scrollTo(origin.x(), layout_.pageTopOf(current_));
    // Read again after the scroll, so the views are drawn for their final place. Those that
    // existed before still have frames of the old scale and are moved here.
    const LayoutRect area = visibleArea();
    for (pages::MuPageView* view : pageViews()) {
        canvas()->placeView(view, toRectF(layout_.pageFrame(view->number(), size.width)));
        renderVisiblePart(view, area);
    }
}

// Shows a page and makes views for it and its neighbours. finish runs at once if one of the three
// already has a view; otherwise it stays in finishDownload_.
void MuDocumentController::loadNewPage(int page, std::function<void()> finish) {
    finishDownload_ = finish;
    setCurrent(std::clamp(page, 0, std::max(0, pageCount() - 1)));
    scrollTo(canvas()->origin().x(), layout_.pageTopOf(current_));
    updatePageField();
    // Counted after the scroll, so views made by its pass count as present too.
    bool had = false;
    for (int p = current_ - 1; p <= current_ + 1; ++p)
        had = had || pageViewWithNumber(p);
    for (int p = current_ - 1; p <= current_ + 1; ++p)
        createPageView(p);
    // The pass run by the scroll may have cleared the pending block while it
    // made views; finish still runs when one of the three had a view.
    if (had) {
        finishDownload_ = nullptr;
        if (finish)
            finish();
    }
}

// Forgets the page of the last search and its hits; -1 stands for no page.
void MuDocumentController::resetSearch() {
    if (searchScrolling_)
        return;  // the search's own scroll keeps its hits
    searchPage_ = -1;
    clearFindResults();
}

// Zoom, fit modes, navigation ---------------------------------------------------

void MuDocumentController::setZoomTitle(const QString& title) { toolView()->setZoomTitle(title); }

void MuDocumentController::relayout() { resetupFrame(QRectF(0, 0, layout_.screenWidth, layout_.screenHeight)); }

void MuDocumentController::setCurrent(int page) {
    current_ = page;
    // Page 0 is stored too, once the saved page has been shown: otherwise
    // a document left on its first page would reopen on an older one.
    if (page != 0 || laidOut_)
        SavedPages(platform::UserDefaults::standard()).setPage(key_.toStdString(), page);
}

// Changes the scale and the title only; the adapt type and the columns stay as they are.
void MuDocumentController::scaleToRatio(double ratio) {
    layout_.scale = ratio;
    setZoomTitle(QString::fromStdString(zoomTitle(ratio)));
    relayout();
}

// The scale goes back to 1.0, so the frame is exactly the unscaled size that layout_ works out for
// the mode. An earlier zoom would otherwise multiply it.
void MuDocumentController::fixedMode(const QString& title, int adaptType) {
    setZoomTitle(title);
    layout_.adaptType = adaptType;
    layout_.scale = 1.0;
    relayout();
}

void MuDocumentController::scaleToAdaptPage() { fixedMode(QStringLiteral("适合页面"), kFitPage); }
// Lays out exactly like scaleToAdaptPage(); only the title differs.
void MuDocumentController::scaleToAdaptContent() { fixedMode(QStringLiteral("适合内容"), kFitPage); }
void MuDocumentController::scaleToRealSize() { fixedMode(QStringLiteral("实际大小"), kActualSize); }

void MuDocumentController::scaleToAdaptWidth() {
    setZoomTitle(QStringLiteral("适合宽度"));
    // Works as a switch. At scale 1.25 with a 1200-point screen and a 600-point first page, the
    // first call remembers 1.25 and sets 2.0; the second puts back 1.25 and the remembered adapt
    // type. In two columns half the screen width is fitted, giving 1.0.
    if (!backAdaptWidth_) {
        backAdaptWidth_ = true;
        backAdaptWidthAdaptType_ = layout_.adaptType;
        backAdaptWidthScale_ = layout_.scale;
        const double W0 = layout_.firstPageWidth();
        const double across = layout_.columns == 2 ? layout_.screenWidth / 2 : layout_.screenWidth;
        if (W0 > 0) {
            layout_.adaptType = kFitWidth;
            layout_.scale = across / W0;
        } else {
            // No page sizes: nothing to fit to.
            layout_.adaptType = kActualSize;
            layout_.scale = 1.25;
        }
    } else {
        backAdaptWidth_ = false;
        layout_.adaptType = backAdaptWidthAdaptType_;
        layout_.scale = backAdaptWidthScale_;
    }
    relayout();
}

// Without a next step zoomInScale() returns nothing, and the scale and the place in the document
// stay unchanged.
void MuDocumentController::zoomInToolView(MuToolView*) {
    if (auto next = zoomInScale(layout_.scale))
        scaleToRatio(*next);
}

void MuDocumentController::zoomOutToolView(MuToolView*) {
    if (auto next = zoomOutScale(layout_.scale))
        scaleToRatio(*next);
}

// The menu entry for fit width also acts as a switch, so choosing it twice returns to the earlier
// scale.
void MuDocumentController::zoomPopUpButtonSelectionWithString(const QString& title, MuToolView*) {
    const ZoomChoice choice = zoomChoiceForTitle(title.toStdString());
    switch (choice.kind) {
    case ZoomChoice::FitPage: scaleToAdaptPage(); break;
    case ZoomChoice::ActualSize: scaleToRealSize(); break;
    case ZoomChoice::FitWidth: scaleToAdaptWidth(); break;
    case ZoomChoice::FixedScale: scaleToRatio(choice.scale); break;
    }
}

void MuDocumentController::singlePageWithToolView(MuToolView*) {
    // Leaving early avoids a relayout, which would jump to the top of the current page for no
    // change.
    if (layout_.columns == 1)
        return;
    layout_.columns = 1;
    relayout();
}

void MuDocumentController::doublePageWithToolView(MuToolView*) {
    if (layout_.columns == 2)
        return;
    // The scale and adapt type are kept, so a scale fitted to the width of one column is not
    // fitted again here.
    layout_.columns = 2;
    relayout();
}

void MuDocumentController::adaptWidthToolView(MuToolView*) { scaleToAdaptWidth(); }
// The tool bar's page button goes to full screen, not to scaleToAdaptPage().
void MuDocumentController::adaptPageToolView(MuToolView*) { adaptFullScreenToolView(nullptr); }

void MuDocumentController::adaptFullScreenToolView(MuToolView*) {
    if (delegate_)
        delegate_->adaptFullScreenToolView(nullptr);
    // The flag comes before layoutChildren(), which hides the bar by it, and the adapt type before
    // relayout(), which takes the full height from it.
    fullScreen_ = true;
    layoutChildren();
    layout_.adaptType = kFullScreen;
    layout_.scale = 1.0;
    setZoomTitle(QStringLiteral("适合页面"));
    relayout();
}

// Ends in fit page at scale 1.0 whatever mode was used before full screen; the earlier one is not
// remembered.
void MuDocumentController::exitFullScreen() {
    fullScreen_ = false;
    layoutChildren();
    layout_.adaptType = kFitPage;
    layout_.scale = 1.0;
    relayout();
}

// Takes a page counted from 0 and brings it into range: with 10 pages, 25 goes to 9 and -1 to 0.
// An empty document gives 0.
void MuDocumentController::gotoPage(int page, bool) {
    setCurrent(std::clamp(page, 0, std::max(0, pageCount() - 1)));
    scrollTo(canvas()->origin().x(), layout_.pageTopOf(current_));
}

bool MuDocumentController::textFieldReturn(QLineEdit* field) {
    if (field && toolView_ && field == toolView_->pageTextField()) {
        // The field counts from 1, so "5" goes to page 4. Text that is not a number reads as 0,
        // becomes -1 and ends at the first page.
        gotoPage(field->text().toInt() - 1);
        field->clearFocus();
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
    }
    return true;
}

void MuDocumentController::jumpNextPageToolView(MuToolView*) {
    const int n = pageCount();
    if (n == 0)
        return;
    // The old page is kept because its top is needed below, after current_ has changed.
    const int old = current_;
    // Moves by a whole row in two columns and stops at the last page: with 5 pages, going on from
    // page 3 gives 4, not 5.
    setCurrent(std::min(current_ + (layout_.columns == 2 ? 2 : 1), n - 1));
    const QPointF origin = canvas()->origin();
    double y;
    // In the fit modes, in two columns and on the last page the page's top is shown. Otherwise the
    // offset is kept: with the old top at 1000, the origin at 1030 and the new top at 1600, y
    // becomes 1630.
    if (layout_.adaptType == kFitPage || layout_.adaptType == kFullScreen || layout_.columns == 2 ||
        current_ == n - 1)
        y = layout_.pageTopOf(current_);
    else
        // Keeps the place within the page, in double precision.
        y = layout_.pageTopOf(current_) + (origin.y() - layout_.pageTopOf(old));
    canvas()->scrollPoint(QPointF(origin.x(), y));
    // Called directly because a scroll that does not move sends no signal. The pass sets current_
    // again from the origin reached.
    boundsDidChangeNotification();
}

void MuDocumentController::jumpPrevPageToolView(MuToolView*) {
    if (pageCount() == 0)
        return;
    const int old = current_;
    // Never goes below page 0, so from page 1 in two columns it lands on 0.
    setCurrent(std::max(current_ - (layout_.columns == 2 ? 2 : 1), 0));
    const QPointF origin = canvas()->origin();
    double y;
    // Going back keeps the offset in two columns as well, unlike going forward. Page 0 outside the
    // fit modes always scrolls to the very top.
    if (layout_.adaptType == kFitPage || layout_.adaptType == kFullScreen)
        y = layout_.pageTopOf(current_);
    else if (current_ == 0)
        y = 0;
    else
        y = layout_.pageTopOf(current_) + (origin.y() - layout_.pageTopOf(old));
    canvas()->scrollPoint(QPointF(origin.x(), y));
    boundsDidChangeNotification();
}

// Moves by one visible height, whatever the page borders: 760 for a screen height of 800, or 800
// in full screen. The pass then finds the current page.
void MuDocumentController::gotoNextScreenPage() {
    const QPointF origin = canvas()->origin();
    canvas()->scrollPoint(QPointF(origin.x(), origin.y() + visibleHeight()));
    boundsDidChangeNotification();
}

void MuDocumentController::gotoPrevScreenPage() {
    const QPointF origin = canvas()->origin();
    // Held at 0, so from an origin of 300 with a visible height of 760 it goes to the top rather
    // than to -460.
    canvas()->scrollPoint(QPointF(origin.x(), std::max(0.0, origin.y() - visibleHeight())));
    boundsDidChangeNotification();
}

void MuDocumentController::gotoFirstPage() {
    setCurrent(0);
    gotoPage(0);
}

void MuDocumentController::gotoLastPage() {
    setCurrent(std::max(0, pageCount() - 1));
    // In an empty document this passes -1, which gotoPage() turns into 0.
    gotoPage(pageCount() - 1);
}

// Tool bar messages passed on -----------------------------------------------------

void MuDocumentController::openFileWithPath(const QString& path, MuToolView* toolView) {
    // The delegate is optional and is cleared when the tab is hidden, so each forwarded message
    // tests it first.
    if (delegate_)
        delegate_->openFileWithPath(path, toolView);
}
void MuDocumentController::cloudFileWithToolView(MuToolView* toolView) {
    if (delegate_)
        delegate_->cloudFileWithToolView(toolView);
}
void MuDocumentController::collectPDFFileWithToolView(MuToolView* toolView) {
    if (delegate_)
        delegate_->collectPDFFileWithToolView(toolView);
}
// Printing and saving are handled by the controller itself instead of being passed on. The path
// argument is not used, as the document is already known here.
void MuDocumentController::printPDFFileWithPath(const QString&, MuToolView*) { printPDFFile(); }
void MuDocumentController::saveFileWithToolView(MuToolView*) { saveFile(); }

}  // namespace docview
