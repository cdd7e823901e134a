#pragma once
// A folder listing of the disk as the service sends it and as the disk page
// reads it: the folder values, one record per item, the sort orders the page
// asks for, and the reading-history list the page shows beside it.
//
// Every member keeps the JSON value it was read with (text, number, null),
// so what goes back to the page is what came in: a 19-digit numeric id is
// written as the same integer, never as a rounded double or a text.
// Qt Core only (the fuzz target builds it without the GUI).

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace service::store {
struct HistoryFileModel;
}

namespace clouddisk {

// One item of a folder: the fifteen members of the reply, each unset when
// the reply left it out.
struct DiskModel {
    std::optional<QJsonValue> fileId;  // "id"
    std::optional<QJsonValue> name, type, format, create_time, member_id, parent_id, p_code, file_count, m_id,
        is_del, idList, nameList, size, convert_state;

    // The members in the order of the listing JSON, with their JSON names.
    static const std::array<const char*, 15>& memberNames();
    std::optional<QJsonValue>& member(std::size_t index);
    const std::optional<QJsonValue>& member(std::size_t index) const;
};

struct DiskAllModel {
    std::optional<QJsonValue> idList, nameList, name;
    QList<DiskModel> infos;
    std::optional<QJsonValue> parent_id, time;

    // Reads a listing object; members that are absent stay unset, an "info"
    // that is missing, not an array or empty gives no items, and elements
    // of "info" that are not objects are skipped.
    static DiskAllModel initContentWithDic(const QJsonObject& dic);
    // Stable: items that compare equal keep their reply order.
    void sortArrWithSortType(const QString& sortType);
};

// The listing of UTF-8 JSON text; text that is not a JSON object gives an
// empty listing.
DiskAllModel jsonStringToDiskAllModel(const QByteArray& json);
// Compact UTF-8 JSON: the folder values that are set, and "info" with all
// fifteen members per item (null for the ones the reply lacked).
QByteArray diskAllModelToJSONString(const DiskAllModel& model);

// The lenient integer the sort compares: a number truncated toward zero
// (clamped to 64 bits), a text's leading decimal integer after blanks and
// a sign ("12abc" is 12, "x" is 0, too many digits clamp), anything else 0.
qint64 integerOfListingValue(const std::optional<QJsonValue>& value);
// The text a name compares by: a text as it is, a number as its decimal
// text, anything else "".
QString textOfListingValue(const std::optional<QJsonValue>& value);

// The reading history for the page, newest first by the integer value of
// `createTime` (equal times keep table order).
std::vector<service::store::HistoryFileModel> sortArrWithHistoryFileArr(
    std::vector<service::store::HistoryFileModel> records);
inline constexpr std::size_t kHistoryListLimit = 18;
// Compact reading-history JSON of the records in their order.
QByteArray historyJson(const std::vector<service::store::HistoryFileModel>& records);

}  // namespace clouddisk
