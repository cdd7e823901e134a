// Records are filled from the service's JSON. Any bytes that parse must fill
// a record without a fault, whatever kind each value has.
#include "widgets/base_model.h"

#include "tests/widgets/sample_record.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!doc.isObject())
        return 0;
    SampleRecord r = widgets::BaseModel::initContentWithDic<SampleRecord>(doc.object().toVariantMap());
    (void)r.title.size();
    (void)r.p_code.size();
    return 0;
}
