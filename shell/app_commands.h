#pragma once
// The application menu's commands that need no document: the open panel,
// the log export, showing a folder and the maker's second-site pages. The
// file dialogs go through a FileChooser, which tests replace.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace shell {

class FileChooser {
public:
    struct OpenRequest {
        QStringList nameFilters;  // "*.pdf *.PDF *.xdf"
    };
    struct SaveRequest {
        QString proposedName;
        QString title;
        QStringList nameFilters;
        QString defaultSuffix;
    };
    using Done = std::function<void(std::optional<QString> path)>;

    virtual ~FileChooser() = default;
    // One existing file; no folders made. Sheet on the window; none on cancel.
    virtual void chooseOpenFile(QWidget* window, const OpenRequest& request, Done done) = 0;
    // A path to save to; the dialog asks before replacing a file.
    virtual void chooseSaveFile(QWidget* window, const SaveRequest& request, Done done) = 0;

    static FileChooser& shared();
    // Replaces the shared chooser (tests); null restores the dialogs.
    static void setShared(std::unique_ptr<FileChooser> chooser);
};

// The open panel's filter: "pdf", "PDF" and "xdf" files.
FileChooser::OpenRequest openFileRequest();
// Whether the open panel's answer is a file it offers.
bool isOpenableChoice(const QString& path);
// The log export's dialog: "日志.log", "选择路径去保存日志文件", "*.log" only.
FileChooser::SaveRequest exportLogRequest();

// Copies the log to a target the user chose, replacing a file there through
// a temporary copy and a rename; false, and nothing changed, on failure.
bool copyLogFile(const QString& from, const QString& to);
// "debug.log" of the cache root.
QString logFilePath();

// The folder a path shows: a folder itself, a file its folder; nothing for
// a path that does not exist.
std::optional<QString> folderToShow(const QString& path);
// Shows it in the file manager; false when there is nothing to show.
bool openFindwithurl(const QString& path);

// The second site's pages, with "&client_version=" and the version.
struct SecondSitePage {
    QString address;
    QString title;
};
SecondSitePage visitWebsitePage(const QString& secondSite, const QString& version);
SecondSitePage feedbackPage(const QString& secondSite, const QString& version);
// The second site's address (the setting "secondSite").
QString secondSiteAddress();

}  // namespace shell
