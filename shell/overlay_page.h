#pragma once
// A service page laid over the whole window content (tab strip, header and
// tab), following its resizes: one page host at a time, dropped on every
// close so the next opening gets a fresh host with fresh blocks. The
// account page and the update page are both this.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace service::web {
class ServicePanel;
}

class QWidget;

namespace shell {

class OverlayPage : public QObject {
    Q_OBJECT
public:
    ~OverlayPage() override;

    bool isShown() const;
    // Removes the page and drops its host.
    void closePage();

    // What the page's commands reach.
    std::function<void(const QString& path)> openDocumentWithFilePath;
    std::function<void(const QString& path)> openFindwithurl;
    std::function<void()> closeVorlaDiskVC;
    std::function<void()> checkForUpdates;

protected:
    // `content`: the window content the page covers.
    explicit OverlayPage(QWidget* content);

    using OpenBlock = std::function<void(const QString& path, bool open)>;
    // A new, hidden host whose open command runs `open`.
    virtual service::web::ServicePanel* makeHost(OpenBlock open) = 0;

    // The host, made on first use with its blocks.
    service::web::ServicePanel* host();
    service::web::ServicePanel* currentPanel() const { return host_; }
    // Lays the host over the content and shows it; false when there is no
    // content any more.
    bool showHost();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> content_;
    QPointer<service::web::ServicePanel> host_;
};

}  // namespace shell
