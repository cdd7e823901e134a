#pragma once
// The online document opener: turns a document of the service into an open
// MuPDF document. For a document code ("web") it watches reachability, uses
// the cache folder when it is complete, else fetches the description from
// the document API, stores it as "docSrc.xml", has the cache-folder writer
// write the page index and the bookkeeping lists on the MuPDF queue, and
// opens "doc.ybs". For an unpacked container ("local-xdf") it reads the
// "docSrc.xml" already in the folder and goes on from the writing.
//
// Document codes name folders of the cache root, so only a plain path
// component is taken as a code, whether asked for or answered.
//
// Main thread only. The done block may run more than once for one opening:
// the reachability rule stays installed while the opener lives and opens
// the document again whenever a change finds the cache usable.

#include "platform/property_list.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pages {
class MuDocRef;
}

namespace service {

// Both messages are optional: one that is not set is not sent.
struct readerToolDelegate {
    // The network is unreachable (sent first, and then nothing else).
    std::function<void()> DownloadOfftheNet;
    // The document cannot be had: unreachable without a cache folder, or the
    // description request failed.
    std::function<void()> OfftheNet;
    // The document was had but cannot be opened: an answer that is no
    // description, a code that names no folder, a container folder without
    // a readable description, a cache folder whose index is missing or does
    // not open.
    std::function<void()> OpenFailed;
};

class readerTool : public QObject {
public:
    // (code, title, path of "doc.ybs", document, p_id, cover address, title,
    // p_doc_format); texts the description lacked are null.
    using DoneBlock = std::function<void(const QString& fileNumber, const QString& title, const QString& filePath,
                                         const std::shared_ptr<pages::MuDocRef>& document, const QString& p_id,
                                         const QString& imageStr, const QString& title2,
                                         const QString& p_doc_format)>;

    readerTool() = default;

    // Opening of kind "web" by document code.
    void httpMessage(const QString& code, DoneBlock doneBlock);
    // Opening of kind "local-xdf": the unpacked container's cache folder.
    void httpMessageWithPath(const QString& path, DoneBlock doneBlock);

    // Not retained: the opener keeps only a weak reference.
    void setDelegate(const std::shared_ptr<readerToolDelegate>& delegate) { delegate_ = delegate; }

    // The opening steps; reload opens "doc.ybs" of the code's cache folder
    // when "pageSize.plist" and "doc.ybs" are there.
    void reload();
    void openDocument(const QString& name);
    void onPasswordOkay();

    // Makes the folder with its missing parents unless one is there.
    static void creatFolder(const QString& path);
    // The folder and its eight files all exist.
    static bool isCompleteCacheFolder(const QString& folder);
    // "<cache root>/<code>".
    static QString cacheFolder(const QString& code);
    // The answer of act "info" as a description: UTF-8, then the service text
    // codec, the heading fix and the reader. None for anything else and for
    // a description without a plain "p_code". `text` gets the XML text.
    static std::optional<platform::PlistDict> readAnswer(const QByteArray& answer, std::string* text = nullptr);

    const QString& fileNumber() const { return fileNumber_; }
    const QString& title() const { return title_; }
    const QString& imageStr() const { return imageStr_; }
    const QString& p_id() const { return p_id_; }
    const QString& p_doc_format() const { return p_doc_format_; }
    const QString& filePath() const { return filePath_; }
    const QString& filename() const { return filename_; }
    const QString& http() const { return http_; }

private:
    void applyStatus(int status, const QString& folder);
    void requestDescription();
    void handleAnswer(const QByteArray& answer);
    void takeFields(const platform::PlistDict& description);
    // The two writer steps on the MuPDF queue, then reload on the main thread.
    void writeCacheFolder(const platform::PlistDict& description, const QString& headerFolder);
    void failOpening();

    std::weak_ptr<readerToolDelegate> delegate_;
    // Owns the reachability rule of the latest opening by code.
    QObject* watchOwner_ = nullptr;
    DoneBlock doneBlock_;
    QString fileNumber_, title_, imageStr_, p_id_, p_doc_format_, filePath_, filename_, http_;
};

}  // namespace service
