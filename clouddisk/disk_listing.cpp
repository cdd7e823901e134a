/*
 * Parses a folder listing's JSON into DiskAllModel, sorts its items and writes it back, and orders
 * and writes the reading-history records. jsonStringToDiskAllModel hands the parsed object to
 * initContentWithDic, and diskAllModelToJSONString goes the other way. Both walk an item's members
 * by index, so kItemMembers and DiskModel::member must keep the same order. Sorting leaves the
 * stored JSON values alone: integerOfListingValue and textOfListingValue derive separate keys from
 * them, and the items are then put in key order.
 */
#include "clouddisk/disk_listing.h"

#include "service/store/records.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace clouddisk {
namespace {

// Entry i names the field that member(i) returns; entry 7, for instance, is "p_code". If the order
// changed in one table alone, a read and write round trip would still look right, but the sort
// would read its values from the wrong fields.
constexpr std::array<const char*, 15> kItemMembers = {
    "id",      "name",   "type",   "format",   "create_time", "member_id", "parent_id",    "p_code",
    "file_count", "m_id", "is_del", "idList", "nameList",    "size",      "convert_state",
};

// A JSON null that is present is stored as a set null value, which stays distinct from an absent
// member. writeMember relies on that: a folder "name" of null goes back as null, while an absent
// one is left out.
void readMember(const QJsonObject& dic, const char* key, std::optional<QJsonValue>& field) {
    const auto it = dic.constFind(QLatin1String(key));
    if (it != dic.constEnd())
        field = *it;
}

void writeMember(QJsonObject& out, const char* key, const std::optional<QJsonValue>& field) {
    if (field)
        out.insert(QLatin1String(key), *field);
}

qint64 clampedFromDouble(double d) {
    // 2^63 is exact as a double but the largest qint64 is not, so the upper test is >= against
    // this limit. The lower test is a strict < because -2^63 itself still fits. Casting a value
    // outside the range, or a NaN, would be undefined behaviour.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(d))
        return 0;
    if (d >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (d < -kLimit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(d));
}

qint64 leadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') ||
                               text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Accumulate as a negative number so that the minimum fits.
    qint64 value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - '0';
        if (saturated)
            continue;
        // Tests before multiplying, since signed overflow is undefined. With value
        // -922337203685477580, a next digit of 8 passes and gives exactly the minimum; for 9 the
        // bound becomes -922337203685477579, so the value saturates instead.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10) {
            saturated = true;
            value = std::numeric_limits<qint64>::min();
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so negating it would overflow. It is reached by
    // saturation or by the text "9223372036854775808", and both give the maximum.
    return value == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -value;
}

// What one item sorts by, worked out once: the comparison then deals only in
// integers and already-made texts, which keeps it a strict weak ordering.
struct SortKey {
    qint64 type = 0;
    qint64 createTime = 0;
    qint64 size = 0;
    QString name;
};

}  // namespace

const std::array<const char*, 15>& DiskModel::memberNames() {
    return kItemMembers;
}

// The pointer table is built on each call because it holds the addresses of this object's own
// fields. The index is not checked and must be below 15.
std::optional<QJsonValue>& DiskModel::member(std::size_t index) {
    std::optional<QJsonValue>* fields[] = {&fileId, &name,       &type,   &format, &create_time,
                                           &member_id, &parent_id, &p_code, &file_count, &m_id,
                                           &is_del, &idList,     &nameList, &size, &convert_state};
    return *fields[index];
}

const std::optional<QJsonValue>& DiskModel::member(std::size_t index) const {
    // The cast lets both overloads share one table; nothing is written through it, and the result
    // is const again.
    return const_cast<DiskModel*>(this)->member(index);
}

qint64 integerOfListingValue(const std::optional<QJsonValue>& value) {
    if (!value)
        return 0;
    if (value->isDouble()) {
        // Integers in the reply keep their exact 64-bit value.
        const QVariant v = value->toVariant();
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return v.toLongLong();
        return clampedFromDouble(value->toDouble());
    }
    if (value->isString())
        return leadingInteger(value->toString());
    return 0;
}

QString textOfListingValue(const std::optional<QJsonValue>& value) {
    if (!value)
        return {};
    if (value->isString())
        return value->toString();
    if (value->isDouble()) {
        const QVariant v = value->toVariant();
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return QString::number(v.toLongLong());
        // The shortest form that reads back as the same double, so 1.50 becomes "1.5" without
        // trailing digits.
        return QString::number(value->toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return {};
}

DiskAllModel DiskAllModel::initContentWithDic(const QJsonObject& dic) {
    DiskAllModel model;
    readMember(dic, "idList", model.idList);
    readMember(dic, "nameList", model.nameList);
    readMember(dic, "name", model.name);
    readMember(dic, "parent_id", model.parent_id);
    readMember(dic, "time", model.time);
    // A missing "info" yields an undefined value here, so the array test covers that case too. The
    // folder values read above are kept either way.
    const QJsonValue info = dic.value(QLatin1String("info"));
    if (!info.isArray())
        return model;
    for (const QJsonValue& element : info.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        DiskModel item;
        for (std::size_t i = 0; i < kItemMembers.size(); ++i)
            readMember(object, kItemMembers[i], item.member(i));
        model.infos.append(std::move(item));
    }
    return model;
}

// Sorts pairs of key and original index, then rebuilds the list from the indexes. Values are
// converted once per item, not once per comparison. Absent members count as 0 or as an empty name.
void DiskAllModel::sortArrWithSortType(const QString& sortType) {
    std::vector<std::pair<SortKey, qsizetype>> keys;
    keys.reserve(infos.size());
    for (qsizetype i = 0; i < infos.size(); ++i) {
        const DiskModel& item = infos[i];
        keys.push_back({SortKey{integerOfListingValue(item.type), integerOfListingValue(item.create_time),
                                integerOfListingValue(item.size), textOfListingValue(item.name)},
                        i});
    }
    const QString code = sortType;
    auto byCode = [&code](const SortKey& a, const SortKey& b) {
        if (code == QLatin1String("1"))
            return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
        if (code == QLatin1String("2"))
            return QString::compare(a.name, b.name, Qt::CaseSensitive) > 0;
        if (code == QLatin1String("3"))
            return a.createTime < b.createTime;
        if (code == QLatin1String("5"))
            return a.size < b.size;
        if (code == QLatin1String("6"))
            return a.size > b.size;
        return a.createTime > b.createTime;  // "4", "0" and every other code
    };
    // Type is compared first and ascending for every code, so a descending order reverses items
    // just within their type group. For code "6", items (type 1, size 10), (type 0, size 5), (type
    // 0, size 30) come out with sizes 30, 5, 10.
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first.type != b.first.type)
            return a.first.type < b.first.type;
        return byCode(a.first, b.first);
    });
    QList<DiskModel> sorted;
    sorted.reserve(infos.size());
    for (const auto& key : keys)
        sorted.append(infos[key.second]);
    infos = std::move(sorted);
}

DiskAllModel jsonStringToDiskAllModel(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return DiskAllModel::initContentWithDic(doc.object());
}

// An empty model still gives an "info" array. QJsonObject keeps its keys sorted, so the order of
// the insert calls does not set the order in the text.
QByteArray diskAllModelToJSONString(const DiskAllModel& model) {
    QJsonObject out;
    writeMember(out, "idList", model.idList);
    writeMember(out, "nameList", model.nameList);
    writeMember(out, "name", model.name);
    QJsonArray info;
    for (const DiskModel& item : model.infos) {
        QJsonObject object;
        for (std::size_t i = 0; i < kItemMembers.size(); ++i)
            object.insert(QLatin1String(kItemMembers[i]), item.member(i).value_or(QJsonValue(QJsonValue::Null)));
        info.append(object);
    }
    out.insert(QLatin1String("info"), info);
    writeMember(out, "parent_id", model.parent_id);
    writeMember(out, "time", model.time);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

std::vector<service::store::HistoryFileModel> sortArrWithHistoryFileArr(
    std::vector<service::store::HistoryFileModel> records) {
    std::vector<std::pair<qint64, std::size_t>> keys;
    keys.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        keys.push_back({leadingInteger(QString::fromStdString(records[i].createTime)), i});
    // Uses > and not >=, because the comparison must be false for equal times; otherwise it would
    // not be a valid ordering and table order would be lost. Text without leading digits counts as
    // 0.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<service::store::HistoryFileModel> sorted;
    sorted.reserve(records.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(records[key.second]));
    return sorted;
}

// Neither sorts nor shortens the list; the caller passes the records ready for display. The file
// id fills both "id" and "file_path", while the real path goes into "thumb_path".
QByteArray historyJson(const std::vector<service::store::HistoryFileModel>& records) {
    QJsonArray list;
    for (const auto& record : records) {
        const QString fileId = QString::fromStdString(record.fileId);
        QJsonObject entry;
        entry.insert(QStringLiteral("doc_title"), QString::fromStdString(record.fileName));
        entry.insert(QStringLiteral("doc_type"), QString::fromStdString(record.type));
        entry.insert(QStringLiteral("is_upload"), true);
        entry.insert(QStringLiteral("is_exist_local"), true);
        entry.insert(QStringLiteral("id"), fileId);
        entry.insert(QStringLiteral("file_path"), fileId);
        entry.insert(QStringLiteral("sCode"), QStringLiteral(" "));
        entry.insert(QStringLiteral("thumb_path"), QString::fromStdString(record.fileRealPath));
        entry.insert(QStringLiteral("url"), false);
        entry.insert(QStringLiteral("isPinned"), true);
        list.append(entry);
    }
    QJsonObject out;
    // The count is written as JSON text, so three records give "3" in quotes, not the number 3.
    out.insert(QStringLiteral("file_count"), QString::number(records.size()));
    out.insert(QStringLiteral("task_name"), QStringLiteral("task_recent_read"));
    out.insert(QStringLiteral("file_list"), list);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

}  // namespace clouddisk
