#include "service/reader_tool.h"

#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mupdf_context.h"
#include "engine/ybs/filed_message.h"
#include "platform/main_queue.h"
#include "platform/paths.h"
#include "platform/reachability.h"
#include "service/account_tool.h"
#include "service/doc_base64.h"
#include "service/doc_description.h"
#include "service/http_tool.h"
#include "service/service_addresses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QVariantMap>

#include <cstdio>

namespace service {
namespace {

// The eight files of a usable cache folder, in the order they are looked for.
const char* const kCacheFiles[] = {"doc.ybs",          "docSrc.xml",     "httpSource.plist", "headStatus.plist",
                                   "pageStatus.plist", "pageSize.plist", "message.plist",    "length.plist"};

QString textOf(const platform::PlistDict& dict, const char* key) {
    auto it = dict.find(key);
    if (it == dict.end())
        return {};
    if (const auto* s = it->second.asString())
        return QString::fromStdString(*s);
    if (const auto* i = it->second.asInteger())
        return QString::number(*i);
    return {};
}

void ensureMuPDF() {
    if (!pages::mupdfQueue())
        pages::startMuPDF();
}

}  // namespace

QString readerTool::cacheFolder(const QString& code) {
    return QString::fromStdString(platform::cacheRoot()) + QLatin1Char('/') + code;
}

void readerTool::creatFolder(const QString& path) {
    if (!QFileInfo(path).isDir())
        QDir().mkpath(path);
}

bool readerTool::isCompleteCacheFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return false;
    for (const char* name : kCacheFiles) {
        if (!QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name)))
            return false;
    }
    return true;
}

std::optional<platform::PlistDict> readerTool::readAnswer(const QByteArray& answer, std::string* text) {
    if (answer.size() > qsizetype(kMaxDescriptionSize) * 2)
        return std::nullopt;
    const auto codecText = decodeUtf8Strict(answer);
    if (!codecText)
        return std::nullopt;
    const auto decoded = DocBase64::textFromBase64String(*codecText);
    if (!decoded)
        return std::nullopt;
    const auto fixed = descriptionText(decoded->toStdString());
    if (!fixed)
        return std::nullopt;
    auto description = readDocDescription(*fixed);
    if (!description || !descriptionCode(*description))
        return std::nullopt;
    if (text)
        *text = *fixed;
    return description;
}

void readerTool::httpMessage(const QString& code, DoneBlock doneBlock) {
    fileNumber_ = code;
    doneBlock_ = std::move(doneBlock);
    http_ = ServiceAddresses::site() + QStringLiteral("/p-") + code + QStringLiteral(".html");
    // A code names a folder of the cache root: "../x" and the like never do.
    if (!isPlainDocumentCode(code.toStdString())) {
        std::printf("document code \"%s\" is not a plain name; not opened\n", code.toUtf8().constData());
        failOpening();
        return;
    }
    const QString folder = cacheFolder(code);
    // One rule per opening: a new opening drops the rule of the one before.
    delete watchOwner_;
    watchOwner_ = new QObject(this);
    platform::Reachability::shared().watch(watchOwner_, [this, folder](int status) { applyStatus(status, folder); });
}

void readerTool::applyStatus(int status, const QString& folder) {
    const auto delegate = delegate_.lock();
    if (status == platform::Reachability::kNotReachable) {
        const bool exists = QFileInfo(folder).isDir();
        if (delegate && delegate->DownloadOfftheNet) {
            delegate->DownloadOfftheNet();
            return;
        }
        if (exists)
            reload();
        else if (delegate && delegate->OfftheNet)
            delegate->OfftheNet();
        return;
    }
    if (isCompleteCacheFolder(folder))
        reload();
    else
        requestDescription();
}

void readerTool::requestDescription() {
    const QVariantMap params{{QStringLiteral("act"), QStringLiteral("info")},
                             {QStringLiteral("p_code"), fileNumber_},
                             {QStringLiteral("token"), AccountTool::tokenID()}};
    QPointer<readerTool> self(this);
    HttpTool::getWithURL(
        ServiceAddresses::docApi(), params,
        [self](const QByteArray& answer) {
            if (self)
                self->handleAnswer(answer);
        },
        [self](const HttpError&) {
            if (!self)
                return;
            const auto delegate = self->delegate_.lock();
            if (delegate && delegate->OfftheNet)
                delegate->OfftheNet();
        });
}

void readerTool::handleAnswer(const QByteArray& answer) {
    std::string text;
    const auto description = readAnswer(answer, &text);
    if (!description) {
        failOpening();  // nothing written, no open
        return;
    }
    takeFields(*description);
    const QString answerFolder = cacheFolder(QString::fromStdString(*descriptionCode(*description)));
    creatFolder(answerFolder);
    QSaveFile file(answerFolder + QStringLiteral("/docSrc.xml"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.data(), qint64(text.size()));
        file.commit();  // a failed write leaves the folder incomplete, nothing more
    }
    writeCacheFolder(*description, cacheFolder(fileNumber_));
}

void readerTool::takeFields(const platform::PlistDict& description) {
    p_id_ = textOf(description, "p_id");
    imageStr_ = textOf(description, "p_pic");
    title_ = textOf(description, "p_name");
    p_doc_format_ = textOf(description, "p_doc_format");
}

void readerTool::writeCacheFolder(const platform::PlistDict& description, const QString& headerFolder) {
    ensureMuPDF();
    auto writer = std::make_shared<ybs::FiledMessage>(platform::cacheRoot(), [](const std::string& segment) {
        return DocBase64::base64StringFromText(QString::fromStdString(segment)).toStdString();
    });
    const std::string folder = headerFolder.toStdString();
    platform::SerialQueue* queue = pages::mupdfQueue();
    // The queue is serial: the index is written before the lists, and the
    // reload is queued behind both.
    queue->async([writer, description]() { writer->downloadMessage(description); });
    queue->async([writer, description, folder]() { writer->httpHeaderArray(description, folder); });
    QPointer<readerTool> self(this);
    queue->async([self]() {
        platform::mainAsync([self]() {
            if (self)
                self->reload();
        });
    });
}

void readerTool::reload() {
    const QString folder = cacheFolder(fileNumber_);
    if (!QFileInfo(folder + QStringLiteral("/pageSize.plist")).isFile() ||
        !QFileInfo(folder + QStringLiteral("/doc.ybs")).isFile()) {
        failOpening();
        return;
    }
    const QString message = folder + QStringLiteral("/message.plist");
    if (QFileInfo::exists(message)) {
        const auto dict = platform::readPlistDictionary(message.toStdString());
        takeFields(dict.value_or(platform::PlistDict{}));
    }
    openDocument(QStringLiteral("doc.ybs"));
}

void readerTool::openDocument(const QString& name) {
    filePath_ = QString::fromStdString(platform::cacheRoot()) + QLatin1Char('/') + fileNumber_ + QLatin1Char('/') + name;
    // The main thread may use the MuPDF context only while the queue is idle.
    ensureMuPDF();
    pages::mupdfQueue()->sync([]() {});
    filename_ = name;
    onPasswordOkay();
}

void readerTool::onPasswordOkay() {
    const auto document = pages::MuDocRef::create(filePath_.toStdString());
    if (!document) {
        failOpening();
        return;
    }
    // A copy: the block may replace this opener's block or the opener itself.
    const DoneBlock done = doneBlock_;
    if (done)
        done(fileNumber_, title_, filePath_, document, p_id_, imageStr_, title_, p_doc_format_);
}

void readerTool::httpMessageWithPath(const QString& path, DoneBlock doneBlock) {
    doneBlock_ = std::move(doneBlock);
    QFile file(path + QStringLiteral("/docSrc.xml"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(kMaxDescriptionSize))
        return failOpening();
    const QByteArray bytes = file.readAll();
    const auto text = descriptionText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!text)
        return failOpening();
    const auto description = readDocDescription(*text);
    if (!description)
        return failOpening();
    const auto code = descriptionCode(*description);
    if (!code)
        return failOpening();
    takeFields(*description);
    fileNumber_ = QString::fromStdString(*code);
    writeCacheFolder(*description, path);
}

void readerTool::failOpening() {
    if (const auto delegate = delegate_.lock(); delegate && delegate->OpenFailed)
        delegate->OpenFailed();
}

}  // namespace service
