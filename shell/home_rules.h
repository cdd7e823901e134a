#pragma once
// The rules of the home tab, the header's search and the collections panel
// as plain functions over records, so the views stay thin: what the search
// answer becomes, how a typed text becomes an address, which history rows
// the grid shows and where, and how a collection row reads.

#include "platform/property_list.h"
#include "service/store/records.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace shell {

// ---- search suggestions

// One row of the suggestion list.
struct SearchListMode {
    QString name;       // "%@ (%@页)" of title and page count; row 0: the typed text
    QString docfomat;   // lower case
    QString imagename;
    QString p_code;
    QString pagecount;
    bool operator==(const SearchListMode&) const = default;
};

// At most this many results follow row 0.
inline constexpr int kMaxSearchResults = 9;

// A record from one element of the answer: numbers become their decimal
// text, missing and null values the empty text.
SearchListMode searchListModeFromJson(const QByteArray& elementJson);
// The rows for an answer to a request that carried `typed`: row 0 is the
// typed text, then at most nine results in answer order. A body that is no
// JSON array gives row 0 alone; elements that are not objects are skipped.
std::vector<SearchListMode> searchRowsFromAnswer(const QByteArray& body, const QString& typed);

// The icon of a (lower-case) format.
QString searchIconForFormat(const QString& docfomat);

// The escaping of a tag search text: every byte of the UTF-8 form outside
// printable ASCII, and the space, '"', '<', '>', '\\', '^', '`', '{', '|',
// '}', become "%XX" (upper case); every other printable ASCII character
// stays as it is, '%' included.
QString tagEscape(const QString& text);

// What the header opens for a typed text: a document page as it is, a link
// of the client's scheme by its decoded payload, anything else as the tag
// search page. `site`: scheme and host, no trailing slash.
QString headerAddressForText(const QString& text, const QString& site);
// The same for the window's own opening (chosen rows): no scheme links.
QString windowAddressForText(const QString& text, const QString& site);
// The text a chosen row opens: the typed text for row 0, the result's
// document page for the others.
QString textForChosenRow(const std::vector<SearchListMode>& rows, int row, const QString& site);

// The highlight after an arrow key: down stops at the last row, up at 0.
int movedRowIndex(int index, int rowCount, bool down);

// ---- recent-documents grid

inline constexpr int kHistoryItemWidth = 193;
inline constexpr int kHistoryItemHeight = 270;
inline constexpr int kHistoryMaxItems = 18;

// (w mod 193) / 2 + 120 for a view w wide (rounded down).
int historyTitleOffset(double width);
// Left margin that centres whole columns of items in a view w wide.
int historyGridMargin(double width);
// Newest first by the leading integer of createTime.
std::vector<service::store::HistoryFileModel> sortArrwitharr(std::vector<service::store::HistoryFileModel> rows);
// The records the grid shows: none while the preferences keep no history,
// else the 18 newest.
std::vector<service::store::HistoryFileModel> historyGridRecords(std::vector<service::store::HistoryFileModel> rows,
                                                                 const std::optional<platform::PlistDict>& prefs);
// The title of an item: the file name's last component without extension.
QString historyItemTitle(const service::store::HistoryFileModel& model);
// The first-page thumbnail of a record, in its cache folder.
QString historyItemImagePath(const service::store::HistoryFileModel& model);

// ---- collections

QString collectionIconName(const service::store::CollectionFileModel& model);
QString collectionDetailText(const service::store::CollectionFileModel& model);
QString collectionToolTip(const service::store::CollectionFileModel& model);
// The database key of a document's entries: the code for "web" and
// "local-xdf", the file name for "local".
std::string collectionKey(const service::store::CollectionFileModel& model, const QString& kind);
// The createTime of a new entry: `now` in whole seconds, or the next second
// no stored entry uses, so that every entry keeps its own key.
std::string nextFreeCreateTime(std::int64_t now, const std::vector<service::store::CollectionFileModel>& stored);

// ---- preferences

inline constexpr const char* kScaleKey = "ombrelux-default-scale";
inline constexpr const char* kKeepLocationKey = "ombrelux-default-keepLocation";
inline constexpr const char* kCheckUpdateKey = "ombrelux-default-checkUpdate";
inline constexpr const char* kKeepHistoryKey = "ombrelux-default-keephistory";
inline constexpr const char* kDefaultZoomTitle = "适合页面";

struct Preferences {
    QString scale = QString::fromUtf8(kDefaultZoomTitle);
    bool keepLocation = true;
    bool checkUpdate = true;
    bool keepHistory = true;
    bool operator==(const Preferences&) const = default;
};
// Only "NO" is off; a missing file, key or a value of another type is on.
Preferences preferencesFrom(const std::optional<platform::PlistDict>& dict);
platform::PlistDict preferencesDictionary(const Preferences& prefs);
// "setupInfo.plist" of the cache root, the file the document view reads.
std::string preferencesPath();
std::optional<platform::PlistDict> readPreferencesFile();
bool writePreferencesFile(const Preferences& prefs);

}  // namespace shell
