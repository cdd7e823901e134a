// Records are filled from the service's JSON. Any bytes that parse must fill
// a record without a fault, whatever kind each value has.
#include "widgets/base_model.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

class Record : public widgets::BaseModel {
public:
    void setTitle(const QString& t) { title = t; }
    void setPageCount(quint64 n) { pageCount = n; }
    void setP_code(const QString& c) { p_code = c; }
    QString title, p_code;
    quint64 pageCount = 0;

protected:
    const PropertyTable& properties() const override {
        static const PropertyTable table = PropertyTable::of<Record>({
            {"title", &Record::setTitle},
            {"pageCount", &Record::setPageCount},
            {"p_code", &Record::setP_code},
        });
        return table;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!doc.isObject())
        return 0;
    Record r = widgets::BaseModel::initContentWithDic<Record>(doc.object().toVariantMap());
    (void)r.title.size();
    (void)r.p_code.size();
    return 0;
}
