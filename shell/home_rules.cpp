/*
 * Turns search answers, typed text, stored records and preference dictionaries into rows,
 * addresses, labels and dictionaries that a view can use directly. A search answer becomes a list
 * of rows, movedRowIndex walks that list, and textForChosenRow gives the text of the chosen row,
 * which windowAddressForText can turn into an address. The history grid first asks preferencesFrom
 * whether history is kept, then sorts and cuts the records. The functions remember nothing between
 * calls; preferences last through the plist file that the read and write functions share.
 */
#include "shell/home_rules.h"

#include "shell/startup_answer.h"
#include "docview/document_settings.h"
#include "platform/paths.h"
#include "service/doc_base64.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <set>

namespace shell {

namespace {

const QString kSchemeLink = QStringLiteral("vorlapod://");

// A case-sensitive search anywhere in the text, with no look at scheme or host.
bool isDocumentPage(const QString& text) {
    return text.contains(QLatin1String("com/p")) || text.contains(QLatin1String("cn/p"));
}

QString jsonText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        // Whole numbers within 9.0e15 of zero, a little under 2^53, print as integers, so 12.0
        // gives "12". Other numbers get 17 significant digits, enough to identify the double: 2.5
        // stays "2.5", while 0.1 reads "0.10000000000000001".
        const double d = value.toDouble();
        if (d == double(qint64(d)) && d > -9.0e15 && d < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Null, missing, array and object values end here.
    return QString();
}

SearchListMode searchListModeFromObject(const QJsonObject& dic) {
    SearchListMode mode;
    const QString title = jsonText(dic.value(QLatin1String("title")));
    // Lowered before the icon lookup below, which compares with lower-case names.
    mode.docfomat = jsonText(dic.value(QLatin1String("docformat"))).toLower();
    mode.pagecount = jsonText(dic.value(QLatin1String("pagecount")));
    mode.p_code = jsonText(dic.value(QLatin1String("p_code")));
    mode.imagename = searchIconForFormat(mode.docfomat);
    // Both values go into one arg call, so a "%2" inside a title stays as text. Title "Plan" with
    // 12 pages reads "Plan (12页)".
    mode.name = QStringLiteral("%1 (%2页)").arg(title, mode.pagecount);
    return mode;
}


}  // namespace

QString searchIconForFormat(const QString& docfomat) {
    for (const char* known : {"doc", "pdf", "ppt", "xls", "zip"})
        if (docfomat == QLatin1String(known))
            return QStringLiteral("doc_action_%1.png").arg(docfomat);
    return QStringLiteral("doc_action_unknown.png");
}

// Input that is not a JSON object is read as an empty one and gives empty fields with the unknown
// icon.
SearchListMode searchListModeFromJson(const QByteArray& elementJson) {
    return searchListModeFromObject(QJsonDocument::fromJson(elementJson).object());
}

std::vector<SearchListMode> searchRowsFromAnswer(const QByteArray& body, const QString& typed) {
    std::vector<SearchListMode> rows;
    SearchListMode first;
    first.name = typed;
    first.imagename = QStringLiteral("icon_search_normal.png");
    rows.push_back(first);
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        return rows;
    for (const QJsonValue& element : doc.array()) {
        // The count includes row 0, so the loop stops at size 10: the typed text and nine results.
        // Skipped elements do not use up the limit.
        if (int(rows.size()) > kMaxSearchResults)
            break;
        if (element.isObject())
            rows.push_back(searchListModeFromObject(element.toObject()));
    }
    return rows;
}

QString tagEscape(const QString& text) {
    static const QByteArray kEscaped(" \"<>\\^`{|}");
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        // char may be signed; without the cast, bytes from 0x80 up could turn negative and fail
        // the range test and hex form.
        const auto byte = static_cast<unsigned char>(c);
        // In "%%1" the first % stays and "%1" takes two hex digits: a space gives "%20", and 页,
        // the bytes E9 A1 B5, gives "%E9%A1%B5".
        if (byte > 0x20 && byte < 0x7f && !kEscaped.contains(c))
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString windowAddressForText(const QString& text, const QString& site) {
    if (isDocumentPage(text))
        return text;
    return site + QStringLiteral("/dtag/") + tagEscape(text);
}

QString headerAddressForText(const QString& text, const QString& site) {
    // The page test comes first, so a scheme link that contains "com/p" is passed on undecoded.
    if (isDocumentPage(text) || !text.contains(kSchemeLink))
        return windowAddressForText(text, site);
    // The scheme's length is dropped from the start, wherever it stands.
    const QString payload = text.mid(kSchemeLink.size());
    // A payload that yields no text gives an empty address.
    return service::DocBase64::textFromBase64String(payload).value_or(QString());
}

QString textForChosenRow(const std::vector<SearchListMode>& rows, int row, const QString& site) {
    // An index outside the list, such as -1, gives the empty text.
    if (row < 0 || row >= int(rows.size()))
        return QString();
    if (row == 0)
        return rows[0].name;
    // Code 42 gives an address ending in "/p-42.html". After a site ending in "com" or "cn" it
    // passes isDocumentPage, so windowAddressForText leaves it unchanged.
    return QStringLiteral("%1/p-%2.html").arg(site, rows[std::size_t(row)].p_code);
}

// With three rows, down takes -1 to 0 and leaves 2 at 2; up takes both 0 and -1 to 0.
int movedRowIndex(int index, int rowCount, bool down) {
    if (down)
        return index + 1 < rowCount ? index + 1 : index;
    return index > 0 ? index - 1 : 0;
}

int historyTitleOffset(double width) {
    return historyGridMargin(width) + 120;
}

int historyGridMargin(double width) {
    // A width of 1000 leaves 35 after five columns, halved to a margin of 17, so
    // historyTitleOffset gives 137. Zero and negative widths count as 0.
    const long long w = width > 0 ? static_cast<long long>(width) : 0;
    return int((w % kHistoryItemWidth) / 2);
}

std::vector<service::store::HistoryFileModel> sortArrwitharr(std::vector<service::store::HistoryFileModel> rows) {
    // Numbers are compared because text order would rank "9" above "10". The stable sort keeps
    // records of equal time in their given order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return leadingInteger(QString::fromStdString(a.createTime)) > leadingInteger(QString::fromStdString(b.createTime));
    });
    return rows;
}

std::vector<service::store::HistoryFileModel> historyGridRecords(std::vector<service::store::HistoryFileModel> rows,
                                                                 const std::optional<platform::PlistDict>& prefs) {
    if (!preferencesFrom(prefs).keepHistory)
        return {};
    // Sorting must come before the cut, or the dropped records would not be the oldest.
    rows = sortArrwitharr(std::move(rows));
    if (rows.size() > std::size_t(kHistoryMaxItems))
        rows.resize(kHistoryMaxItems);
    return rows;
}

QString historyItemTitle(const service::store::HistoryFileModel& model) {
    const QString last = QFileInfo(QString::fromStdString(model.fileName)).fileName();
    const int dot = last.lastIndexOf(QLatin1Char('.'));
    // Testing for more than 0 keeps a name such as ".pdf" whole; "a.tar.gz" becomes "a.tar".
    return dot > 0 ? last.left(dot) : last;
}

QString historyItemImagePath(const service::store::HistoryFileModel& model) {
    return QString::fromStdString(model.fileCachePath) + QStringLiteral("/FirstImage.png");
}

QString collectionIconName(const service::store::CollectionFileModel& model) {
    if (model.type == "local-xdf")
        return QStringLiteral("doc_action_xdf.png");
    static const std::pair<const char*, const char*> kIcons[] = {
        {"DOC", "doc"}, {"DOCX", "doc"}, {"PDF", "pdf"}, {"PPT", "ppt"}, {"PPTX", "ppt"},
        {"TXT", "txt"}, {"XLS", "xls"}, {"XLSX", "xls"}, {"ZIP", "zip"},
    };
    // Formats are matched in upper case here, unlike in searchIconForFormat; "pdf" would get the
    // unknown icon.
    for (const auto& [format, icon] : kIcons)
        if (model.fileFormat == format)
            return QStringLiteral("doc_action_%1.png").arg(QLatin1String(icon));
    return QStringLiteral("doc_action_unknown.png");
}

QString collectionDetailText(const service::store::CollectionFileModel& model) {
    // currentPage counts from 0 and the label from 1: stored page 2 with subtitle "Intro" reads
    // "Intro(第3页)".
    const QString page = QString::number(model.currentPage + 1);
    if (model.subTitle.empty())
        return QStringLiteral("第%1页").arg(page);
    return QStringLiteral("%1(第%2页)").arg(QString::fromStdString(model.subTitle), page);
}

QString collectionToolTip(const service::store::CollectionFileModel& model) {
    return QStringLiteral("%1(%2(第%3页))")
        .arg(QString::fromStdString(model.fileName), QString::fromStdString(model.subTitle),
             QString::number(model.currentPage + 1));
}

std::string collectionKey(const service::store::CollectionFileModel& model, const QString& kind) {
    // The caller's kind decides; the type inside the model is not looked at.
    if (kind == QLatin1String("web") || kind == QLatin1String("local-xdf"))
        return model.fileId;
    return model.fileName;
}

std::string nextFreeCreateTime(std::int64_t now, const std::vector<service::store::CollectionFileModel>& stored) {
    std::set<std::string> used;
    for (const auto& entry : stored)
        used.insert(entry.createTime);
    std::int64_t t = now;
    // Times are compared as text, the way entries hold them. With now 100 and entries at 100 and
    // 101, the result is 102.
    while (used.count(std::to_string(t)))
        ++t;
    return std::to_string(t);
}

Preferences preferencesFrom(const std::optional<platform::PlistDict>& dict) {
    Preferences prefs;
    if (!dict)
        return prefs;
    // The comparison is exact, so "no" in lower case also counts as on.
    auto isOn = [&](const char* key) { return docview::prefsText(*dict, key) != "NO"; };
    const std::string scale = docview::prefsText(*dict, kScaleKey);
    // An empty scale keeps the default title already in prefs.
    if (!scale.empty())
        prefs.scale = QString::fromStdString(scale);
    prefs.keepLocation = isOn(kKeepLocationKey);
    prefs.checkUpdate = isOn(kCheckUpdateKey);
    prefs.keepHistory = isOn(kKeepHistoryKey);
    return prefs;
}

platform::PlistDict preferencesDictionary(const Preferences& prefs) {
    // Written as text, not as booleans, because preferencesFrom looks for the text "NO".
    auto yesNo = [](bool on) { return platform::PlistValue(on ? "YES" : "NO"); };
    return {
        {kScaleKey, platform::PlistValue(prefs.scale.toStdString())},
        {kKeepLocationKey, yesNo(prefs.keepLocation)},
        {kCheckUpdateKey, yesNo(prefs.checkUpdate)},
        {kKeepHistoryKey, yesNo(prefs.keepHistory)},
    };
}

std::string preferencesPath() {
    return platform::cachePath("setupInfo.plist");
}

std::optional<platform::PlistDict> readPreferencesFile() {
    return platform::readPlistDictionary(preferencesPath());
}

bool writePreferencesFile(const Preferences& prefs) {
    return platform::writePlistDictionary(preferencesPath(), preferencesDictionary(prefs));
}

}  // namespace shell
