// Opening requests from any text: a link, a file URL or a path, and the
// address routing of the main window. No crash, and a code is always one
// plain path component, so it can never name a folder outside the cache.
#include "service/doc_description.h"
#include "shell/open_request.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

void checkCode(const QString& code) {
    if (!service::isPlainDocumentCode(code.toStdString()))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto& target : {shell::openTargetOf({text}, {}, {}), shell::openTargetOf({}, {QUrl(text)}, {}),
                               shell::openTargetOf({}, {}, text)}) {
        if (target && target->kind == shell::OpenTarget::Kind::Code)
            checkCode(target->text);
    }
    if (const auto code = shell::documentCodeOf(text))
        checkCode(*code);
    const shell::AddressRoute route = shell::routeAddress(text);
    if (route.kind == shell::AddressRoute::Kind::Document)
        checkCode(route.code);
    return 0;
}
