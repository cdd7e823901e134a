// The self-update stand-in opens the client's download page and nothing
// else.
#include "platform/self_update.h"
#include "platform/service_address.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// QDesktopServices calls its handler by slot name through the meta-object, so this must be a
// QObject with a public slot, and the .moc include below must stay.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

TEST(SelfUpdater, OpensOnlyAWebDownloadPage) {
    UrlCatcher catcher;
    // "file" is caught too, so a wrongly opened local address would land in the list instead of
    // starting a program.
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");

    platform::setServiceAddress("site", "http://127.0.0.1:9/");
    EXPECT_TRUE(platform::SelfUpdater::checkForUpdates());
    // From here this address is opened in place of "site", which served the first check.
    platform::setServiceAddress("clientDownloadPage", "https://127.0.0.1:9/download/linux");
    EXPECT_TRUE(platform::SelfUpdater::checkForUpdates());
    platform::setServiceAddress("clientDownloadPage", "file:///usr/bin/xterm");
    EXPECT_FALSE(platform::SelfUpdater::checkForUpdates());
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl("http://127.0.0.1:9/"), QUrl("https://127.0.0.1:9/download/linux")}));

    // The handlers point at the local catcher, so they must go before it does.
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
    platform::clearServiceAddresses();
}

#include "self_update_test.moc"
