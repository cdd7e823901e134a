/*
 * Decides how a cloud file opens and carries out two desktop actions, showing a notice and
 * revealing a file. Both decision functions look for a usable local copy in the transfer lists
 * first and fall back to byName, which judges by extension alone. They return an OpenDecision and
 * start nothing themselves. The notice and reveal functions each consult a process-wide handler
 * first, and a handler that is set replaces the desktop action entirely.
 */
#include "clouddisk/disk_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace clouddisk {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Takes what follows the last dot: "a.tar.gz" gives "GZ", while "readme" and "readme." both give
// an empty text. The upper case matters because the callers compare with upper-case literals.
QString upperExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

bool opensFromComputer(const QString& path) {
    const QString ext = upperExtension(QFileInfo(path).fileName());
    // The disk is checked at the moment of the decision, so a listed file that has since been
    // deleted, or a folder named "x.pdf", does not count as a copy.
    return (ext == QLatin1String("XDF") || ext == QLatin1String("PDF")) && QFileInfo(path).isFile();
}

bool opensOnline(const QString& ext) {
    // XDF is left out on purpose of the flow in byName, which turns it into a download. PDF is
    // here as well as in opensFromComputer, so a PDF without a local copy can still open online.
    static const char* const kOnline[] = {"DOC", "DOCX", "PDF", "PPT", "PPTX", "TXT", "XLS", "XLSX"};
    for (const char* e : kOnline)
        if (ext == QLatin1String(e))
            return true;
    return false;
}

OpenDecision byName(const QString& pcode, const QString& fileName, bool canOpenOnline) {
    if (!canOpenOnline)
        return {};
    const QString ext = upperExtension(fileName);
    if (opensOnline(ext))
        return {OpenDecision::OpenOnline, {}, pcode, {}};
    if (ext == QLatin1String("XDF"))
        return {OpenDecision::Download, {}, pcode, fileName};
    return {OpenDecision::Unsupported, {}, {}, {}};
}

template <typename Model>
QString nameOfTask(const Model& m) {
    // For fileName "report" and docType "PDF" this gives "report.pdf". An empty docType leaves
    // "report.", whose extension is empty and so unsupported.
    return q(m.fileName) + QLatin1Char('.') + q(m.docType).toLower();
}

// The function-local static is created on first use and shared by the setter and showDiskNotice.
// Setting an empty function brings the message box back.
std::function<void(const QString&)>& noticeHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}
std::function<void(const QString&)>& revealHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

}  // namespace

OpenDecision decideOpenByPcode(const std::vector<service::store::DiskUploadModel>& uploads,
                               const std::vector<service::store::DiskDownloadModel>& downloads,
                               const QString& pcode, const QString& fileName, bool canOpenLocal,
                               bool canOpenOnline) {
    if (canOpenLocal) {
        // A match whose file is gone does not end the search, so a later upload with the same code
        // can still supply the copy. Upload status is not looked at.
        for (const auto& m : uploads)
            if (q(m.pcode) == pcode && opensFromComputer(q(m.filePath)))
                return {OpenDecision::OpenLocal, q(m.filePath), {}, {}};
        // A download is a copy only once it has finished: before that the
        // name may hold nothing, or another download's bytes.
        for (const auto& m : downloads)
            if (q(m.pcode) == pcode && m.status == "5" && opensFromComputer(q(m.filePath)))
                return {OpenDecision::OpenLocal, q(m.filePath), {}, {}};
    }
    return byName(pcode, fileName, canOpenOnline);
}

OpenDecision decideOpenTask(const std::vector<service::store::DiskUploadModel>& uploads,
                            const std::vector<service::store::DiskDownloadModel>& downloads,
                            const QString& taskId, bool canOpenLocal, bool canOpenOnline) {
    // Unlike the search by code, the first record with this id settles the answer: if its file is
    // unusable, its own code and name go to byName and no later record is tried.
    for (const auto& m : uploads) {
        if (q(m.taskId) != taskId)
            continue;
        if (canOpenLocal && opensFromComputer(q(m.filePath)))
            return {OpenDecision::OpenLocal, q(m.filePath), {}, {}};
        return byName(q(m.pcode), nameOfTask(m), canOpenOnline);
    }
    for (const auto& m : downloads) {
        if (q(m.taskId) != taskId)
            continue;
        if (canOpenLocal && m.status == "5" && opensFromComputer(q(m.filePath)))
            return {OpenDecision::OpenLocal, q(m.filePath), {}, {}};
        return byName(q(m.pcode), nameOfTask(m), canOpenOnline);
    }
    // With online opening off, an unknown id gives Nothing instead of Unsupported.
    return byName(QString(), QString(), canOpenOnline);
}

// Checks neither status nor existence, so the path may name a file that is not there yet. An empty
// optional means no task has the id.
std::optional<QString> revealPathOfTask(const std::vector<service::store::DiskUploadModel>& uploads,
                                        const std::vector<service::store::DiskDownloadModel>& downloads,
                                        const QString& taskId) {
    for (const auto& m : uploads)
        if (q(m.taskId) == taskId)
            return q(m.filePath);
    for (const auto& m : downloads)
        if (q(m.taskId) == taskId)
            return q(m.filePath);
    return std::nullopt;
}

void setDiskNoticeHandler(std::function<void(const QString&)> handler) {
    noticeHandler() = std::move(handler);
}

void showDiskNotice(QWidget* window, const QString& text) {
    if (noticeHandler()) {
        noticeHandler()(text);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("提示"),
                                QMessageBox::NoButton, window);
    box->setInformativeText(text);
    box->addButton(QStringLiteral("知道了"), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the box must live on the heap and delete itself when closed.
    box->open();
}

void setRevealHandler(std::function<void(const QString&)> handler) {
    revealHandler() = std::move(handler);
}

void revealInFileManager(const QString& path) {
    if (revealHandler()) {
        revealHandler()(path);
        return;
    }
    const QFileInfo info(path);
    // dbus-send splits array items at commas, so they go escaped.
    QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    uri.replace(QLatin1Char(','), QStringLiteral("%2C"));
    // The file manager's D-Bus call selects the file; without one (or when it
    // fails) the folder is opened plainly. The path goes as one argument,
    // never through a shell.
    const int code = QProcess::execute(QStringLiteral("dbus-send"),
                                       {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                        QStringLiteral("--dest=org.freedesktop.FileManager1"),
                                        QStringLiteral("--type=method_call"),
                                        QStringLiteral("/org/freedesktop/FileManager1"),
                                        QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                                        QStringLiteral("array:string:") + uri, QStringLiteral("string:")});
    if (code != 0)
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

}  // namespace clouddisk
