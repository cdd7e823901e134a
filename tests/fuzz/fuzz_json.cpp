// The JSON reader of the service answers: objects and arrays only, and every
// member's "result" reading stays total.
#include "service/account_answers.h"
#include "service/doc_base64.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto value = service::DocBase64::dictionaryWithJsonData(bytes);
    if (!value)
        return 0;
    if (value->typeId() != QMetaType::QVariantMap && value->typeId() != QMetaType::QVariantList)
        std::abort();
    const QVariantMap map = value->toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        service::readResult(it.value());
        service::memberText(map, it.key());
    }
    return 0;
}
