#include "service/web/service_panel.h"

#include "platform/main_queue.h"
#include "platform/user_defaults.h"
#include "service/account_answers.h"
#include "service/account_tool.h"
#include "service/doc_base64.h"
#include "service/http_tool.h"
#include "service/service_addresses.h"
#include "service/tq_download_manager.h"
#include "service/web/fail_view.h"
#include "service/web/page_rules.h"
#include "service/web/panel_parts.h"
#include "service/web/web_page.h"
#include "widgets/klv_button.h"
#include "widgets/simple_views.h"
#include "widgets/text_helpers.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

#include <cstdio>

namespace service::web {
namespace {

constexpr int kWebWidth = 400;
constexpr int kWebHeight = 480;

SaveChooser& saveChooser() {
    static SaveChooser chooser = [](QWidget* window, const SaveRequest& request,
                                    std::function<void(std::optional<QString>)> done) {
        auto* dialog = new QFileDialog(window, request.message);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setLabelText(QFileDialog::Accept, QObject::tr("Save"));
        QStringList filters;
        if (!request.format.isEmpty())
            filters << QStringLiteral("%1 (*.%1)").arg(request.format);
        filters << QObject::tr("All files (*)");
        dialog->setNameFilters(filters);
        dialog->selectFile(request.proposedName);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
            const QStringList files = dialog->selectedFiles();
            if (result == QDialog::Accepted && !files.isEmpty())
                done(files.first());
            else
                done(std::nullopt);
        });
        dialog->open();
    };
    return chooser;
}

void storeAccountValue(const QString& key, const QString& plain) {
    platform::UserDefaults::standard().setValue(key.toStdString(),
                                                DocBase64::base64StringFromText(plain).toStdString());
}

QString storedAccountValue(const char* key) {
    const std::string stored = platform::UserDefaults::standard().string(key);
    return DocBase64::textFromBase64String(QString::fromStdString(stored)).value_or(QString());
}

}  // namespace

ServicePanel::ServicePanel(PanelKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {}

ServicePanel::~ServicePanel() = default;

void ServicePanel::setSaveChooser(SaveChooser chooser) {
    saveChooser() = std::move(chooser);
}

void ServicePanel::setUrl(const QString& url) {
    url_ = url;
    if (kind_ == PanelKind::Account) {
        buildPanelIfNeeded();
        loadStoredUrl();
    }
}

void ServicePanel::buildPanelIfNeeded() {
    if (built_)
        return;
    built_ = true;
    if (!backView_)
        backView_ = new widgets::BaseView(this);

    webView_ = new WkwebView(backView_);
    QWebEngineSettings* settings = webView_->settings();
    settings->setFontSize(QWebEngineSettings::MinimumFontSize, 0);
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    if (kind_ == PanelKind::Account)
        webView_->page()->setBackgroundColor(Qt::white);

    WebPage* page = webView_->webPage();
    page->macCall = [this](const QJsonValue& body) {
        if (body.isArray())
            MacCall(body.toArray());
    };
    page->cppCall = [this](const QJsonArray& values) { CppCall(values); };
    // New windows: none (the page's own createWindow gives no page).
    connect(page, &QWebEnginePage::loadingChanged, this, [this, page](const QWebEngineLoadingInfo& info) {
        // A web view replaced by a reload may still report as it goes.
        if (webView_ && webView_->webPage() == page)
            loadingChanged(info);
    });

    closebutton_ = makeCloseButton(webView_, [this] {
        if (closeclick)
            closeclick();
    });
    closebutton_->move(qRound(kWebWidth - 4.5 - closebutton_->width()), 2);
    auto* spinner = new widgets::KLVSpinner(webView_);
    spinner->setGeometry(180, 220, 40, 40);
    spinner->start();
    indicator_ = spinner;

    layoutWebView();
    // Built from the first show event, the backdrop would stay hidden: a
    // child made after its parent was shown is not shown with it.
    backView_->show();
    webView_->show();
    closebutton_->show();
    closebutton_->raise();
    indicator_->show();
    indicator_->raise();
    if (failView_)
        failView_->raise();

    // The update page is given its address before it is first shown.
    if (kind_ == PanelKind::Version)
        loadStoredUrl();
}

void ServicePanel::loadStoredUrl() {
    if (webView_ && !url_.isEmpty())
        webView_->load(QUrl(url_));
}

void ServicePanel::loadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        // From now on the page closes itself with its own commands.
        delete indicator_.data();
        delete closebutton_.data();
        return;
    }
    if (loadShowsFailureView(info)) {
        delete indicator_.data();
        showFailView();
    }
}

void ServicePanel::showFailView() {
    if (!failView_) {
        failView_ = new FailView(backView_);
        failView_->buttonclick = [this] { reload(); };
        failView_->closeblock = [this] {
            if (closeclick)
                closeclick();
        };
    }
    layoutWebView();
    failView_->show();
    failView_->raise();
}

bool ServicePanel::failViewShown() const {
    return failView_ && failView_->isVisible();
}

void ServicePanel::reload() {
    // A fresh web view in the place of the failed one, so nothing stacks.
    if (failView_)
        failView_->hide();
    if (webView_) {
        webView_->webPage()->stopBridge();
        webView_->hide();
        // Out of the panel at once; deleted once the engine's events for it
        // have run.
        webView_->setParent(nullptr);
        webView_->deleteLater();
        webView_ = nullptr;
    }
    built_ = false;
    buildPanelIfNeeded();
    if (kind_ == PanelKind::Account)
        loadStoredUrl();
}

void ServicePanel::layoutWebView() {
    if (backView_)
        backView_->setGeometry(rect());
    const QRect web((width() - kWebWidth) / 2, (height() - kWebHeight) / 2, kWebWidth, kWebHeight);
    if (webView_)
        webView_->setGeometry(web);
    if (failView_)
        failView_->setGeometry(web);
}

void ServicePanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    buildPanelIfNeeded();
}

void ServicePanel::resizeEvent(QResizeEvent*) {
    layoutWebView();
}

void ServicePanel::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, qRound(0.3 * 255)));
}

void ServicePanel::runScript(const QString& script) {
    if (webView_)
        webView_->page()->runJavaScript(script);
}

void ServicePanel::MacCall(const QJsonArray& a) {
    perform(panelMacCall(kind_, a));
}

void ServicePanel::CppCall(const QJsonArray& values) {
    perform(panelCppCall(kind_, values));
}

void ServicePanel::perform(const BridgeActions& actions) {
    // A block may drop the panel (the shell closes it); stop then.
    QPointer<ServicePanel> self(this);
    for (const BridgeAction& action : actions) {
        if (!self)
            return;
        switch (action.kind) {
        case BridgeAction::Store:
            storeAccountValue(action.key, action.value);
            break;
        case BridgeAction::LoginSuccess:
            if (loginSuccess)
                loginSuccess();
            break;
        case BridgeAction::LoginExit:
            if (loginExit)
                loginExit();
            break;
        case BridgeAction::RefreshConfig:
            refreshConfiguration();
            break;
        case BridgeAction::Close:
            if (closeclick)
                closeclick();
            break;
        case BridgeAction::Download:
            downloadwithurlstr(action.value);
            break;
        case BridgeAction::Copy:
            copyString(action.value);
            break;
        case BridgeAction::StartUpdate:
            if (startUpdate)
                startUpdate();
            break;
        case BridgeAction::OpenLocal:
        case BridgeAction::OpenDirectory: {
            if (!openBlock_)
                break;
            const bool open = action.kind == BridgeAction::OpenLocal;
            const QString path = open ? savedPath_ : savedFolder_;
            // The folder is handed to a file opener, which would run a file:
            // only an existing folder is revealed.
            if (!open && (path.isEmpty() || !QFileInfo(path).isDir()))
                break;
            // The account page's bridge ends here, so a dropped panel is not
            // kept alive by its page.
            if (kind_ == PanelKind::Account && webView_)
                webView_->webPage()->stopBridge();
            auto block = openBlock_;
            block(path, open);
            break;
        }
        case BridgeAction::Config:
        case BridgeAction::OpenUrl:
            break;
        }
    }
}

void ServicePanel::downloadwithurlstr(const QString& address) {
    if (kind_ == PanelKind::Account && address.contains(QLatin1String("xdfdl")))
        docformat_ = QStringLiteral("xdf");
    const QString format = docformat_.toLower();
    const QString name = proposedFileName(titlestr_, format, address);
    QPointer<ServicePanel> self(this);
    saveChooser()(window(), SaveRequest{name, QStringLiteral("Choose the path to save the document"), format},
                  [self, address, name](std::optional<QString> path) {
                      if (!self)
                          return;
                      if (!path) {
                          self->runScript(cancelDownloadScript());
                          return;
                      }
                      self->savedPath_ = *path;
                      self->savedFolder_ = QFileInfo(*path).absolutePath();
                      ServicePanel* panel = self.data();
                      const bool account = panel->kind_ == PanelKind::Account;
                      // The downloader reports from its own queue; each report
                      // moves to the main thread and is dropped once the panel
                      // is gone.
                      auto progress = [panel](const QString&, qint64, double fraction) {
                          platform::mainAsync(panel, [panel, fraction] {
                              panel->runScript(setPercentScript(fraction * 100.0));
                          });
                      };
                      auto state = [panel, account](qint64 state) {
                          if (state != 2)
                              return;
                          platform::mainAsync(panel, [panel, account] {
                              if (account)
                                  panel->runScript(setPercentScript(100.0));
                              if (panel->completeDownload)
                                  panel->completeDownload();
                          });
                      };
                      TQDownloadManager::sharedInstance().downloadWithUrlString(
                          address, widgets::uuidString().toUpper(), name, *path, progress, state);
                  });
}

void ServicePanel::copyString(const QString& text) {
    copyTextToClipboard(text);
}

void ServicePanel::buttonclick(double percent) {
    runScript(setPercentScript(percent));
}

AccountViewController::AccountViewController(QWidget* parent) : ServicePanel(PanelKind::Account, parent) {}

void AccountViewController::switchloginRequest() {
    // The account side refreshes the configuration; its stored login flag
    // then decides which block runs.
    QPointer<AccountViewController> self(this);
    AccountTool::getUserConfigWithDone([self](const QVariantMap&) {
        if (!self)
            return;
        const auto flag = integerOfValue(QJsonValue(storedAccountValue(kIsLoginKey)));
        if (flag == qint64(0)) {
            if (self->loginExit)
                self->loginExit();
        } else if (flag == qint64(1)) {
            if (self->loginSuccess)
                self->loginSuccess();
        }
    });
    // And the panel asks for the same configuration itself, storing what
    // the answer brings; this answer runs no block.
    const QString request = DocBase64::base64StringFormDictionary({
        {QStringLiteral("act"), QStringLiteral("get_config_json")},
        {QStringLiteral("token"), AccountTool::tokenID()},
        {QStringLiteral("version"), QCoreApplication::applicationVersion()},
    });
    HttpTool::postWithURL(ServiceAddresses::clientApi(),
                          {{QStringLiteral("vorlapod"), request}, {QStringLiteral("debug"), QStringLiteral("1")}},
                          [](const QByteArray& body) {
                              for (const auto& [key, value] : configValuesFromReply(body))
                                  storeAccountValue(key, value);
                          },
                          nullptr);
}

VersionViewController::VersionViewController(QWidget* parent) : ServicePanel(PanelKind::Version, parent) {}

std::vector<std::pair<QString, QString>> configValuesFromReply(const QByteArray& body) {
    std::vector<std::pair<QString, QString>> values;
    const auto answer = parseConfigAnswer(body);
    if (!answer || answer->result != 0 || !answer->config)
        return values;
    static const std::pair<const char*, const char*> members[] = {
        {"token", "USER_CONFIG_TOKEN_ID"},
        {"iflogin", "USER_CONFIG_IS_LOGIN"},
        {"m_id", "USER_CONFIG_USERID"},
        {"enable_cloud_drive", "USER_CONFIG_ENABLE_CLOUD_DRIVE"},
        {"scode", "USER_CONFIG_SCODE"},
        {"headimgurl", "USER_CONFIG_HEAD_IMAGE_URL"},
    };
    for (const auto& [member, key] : members) {
        const auto text = memberText(*answer->config, QString::fromLatin1(member));
        if (text && !text->isEmpty())
            values.emplace_back(QString::fromLatin1(key), *text);
    }
    if (const auto size = memberText(*answer->config, QStringLiteral("upload_max_size")))
        values.emplace_back(QStringLiteral("USER_CONFIG_UPLOAD_MAX_SIZE"), *size);
    return values;
}

}  // namespace service::web
