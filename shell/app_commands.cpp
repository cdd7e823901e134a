#include "shell/app_commands.h"

#include "platform/paths.h"
#include "platform/service_address.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace shell {

namespace {

const platform::ServiceAddress kSecondSite{"secondSite", "http://www.nuvexsoft.com"};

class DialogFileChooser : public FileChooser {
public:
    void chooseOpenFile(QWidget* window, const OpenRequest& request, Done done) override {
        auto* dialog = new QFileDialog(window);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setNameFilters(request.nameFilters);
        dialog->setOption(QFileDialog::ReadOnly, true);  // no new folders
        run(dialog, std::move(done));
    }
    void chooseSaveFile(QWidget* window, const SaveRequest& request, Done done) override {
        auto* dialog = new QFileDialog(window, request.title);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setNameFilters(request.nameFilters);
        dialog->setDefaultSuffix(request.defaultSuffix);
        dialog->selectFile(request.proposedName);
        run(dialog, std::move(done));
    }

private:
    static void run(QFileDialog* dialog, Done done) {
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
            const QStringList files = dialog->selectedFiles();
            if (done)
                done(result == QDialog::Accepted && !files.isEmpty() ? std::optional<QString>(files.first())
                                                                     : std::nullopt);
        });
        dialog->open();
    }
};

std::unique_ptr<FileChooser>& sharedChooser() {
    static std::unique_ptr<FileChooser> chooser;
    return chooser;
}

}  // namespace

FileChooser& FileChooser::shared() {
    if (!sharedChooser())
        sharedChooser() = std::make_unique<DialogFileChooser>();
    return *sharedChooser();
}

void FileChooser::setShared(std::unique_ptr<FileChooser> chooser) {
    sharedChooser() = std::move(chooser);
}

FileChooser::OpenRequest openFileRequest() {
    return {{QStringLiteral("PDF / XDF (*.pdf *.PDF *.xdf)")}};
}

bool isOpenableChoice(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    return info.isFile() && (suffix == QLatin1String("pdf") || suffix == QLatin1String("PDF") ||
                             suffix == QLatin1String("xdf"));
}

FileChooser::SaveRequest exportLogRequest() {
    return {QStringLiteral("日志.log"), QStringLiteral("选择路径去保存日志文件"), {QStringLiteral("*.log")},
            QStringLiteral("log")};
}

bool copyLogFile(const QString& from, const QString& to) {
    if (!QFileInfo(from).isFile() || to.isEmpty())
        return false;
    const QString temp = to + QStringLiteral(".part");
    QFile::remove(temp);
    if (!QFile::copy(from, temp))
        return false;
    // rename() does not replace: the confirmed target goes first, and the
    // copy stays beside it if the rename fails.
    if (QFileInfo::exists(to) && !QFile::remove(to)) {
        QFile::remove(temp);
        return false;
    }
    if (!QFile::rename(temp, to)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

QString logFilePath() {
    return QString::fromStdString(platform::cachePath("debug.log"));
}

std::optional<QString> folderToShow(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

bool openFindwithurl(const QString& path) {
    const auto folder = folderToShow(path);
    return folder && QDesktopServices::openUrl(QUrl::fromLocalFile(*folder));
}

SecondSitePage visitWebsitePage(const QString& secondSite, const QString& version) {
    return {QStringLiteral("%1/index.php?act=index_home&tag=client&platform=mac_client&client_version=%2")
                .arg(secondSite, version),
            QStringLiteral("沃拉阅读器-官网")};
}

SecondSitePage feedbackPage(const QString& secondSite, const QString& version) {
    return {QStringLiteral("%1/index.php?act=client_help_info&platform=mac_client&client_version=%2")
                .arg(secondSite, version),
            QStringLiteral("沃拉阅读器-十亿文档，轻松阅读")};
}

QString secondSiteAddress() {
    return QString::fromStdString(kSecondSite.value());
}

}  // namespace shell
