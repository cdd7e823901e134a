/*
 * Turns the loosely typed values a page sends into commands with text arguments, and carries none
 * of them out. The newer entry looks its word up in a table whose rows say which elements to read
 * and how strictly; the older one tests a fixed list of words and may yield several commands. When
 * the older entry gets a wrapped array it only unpacks it, and the caller must pass the result to
 * the newer entry. Both read values through commandText, so numbers and texts are treated alike.
 * No state is kept between calls.
 */
#include "clouddisk/disk_commands.h"

#include "service/doc_base64.h"

#include <cmath>
#include <initializer_list>

namespace clouddisk {
namespace {

// How a row reads one argument.
enum class Read {
    Essential,   // none ignores the command
    Optional,    // none reads ""
    ZeroIfEmpty, // none or "" reads "0"
    Name,        // essential, percent-decoded as UTF-8
};

// The position counts from the word itself, so 1 is the first value after it.
struct Arg {
    int position;
    Read read;
};

// The minimum counts the word too and must be greater than every position the row reads, the
// callback's included: LoadDocsByID reads up to 6 and asks for 7. The args list only points at its
// elements, which live on because the table is static; a Row built inside a function and returned
// would point at dead ones.
struct Row {
    const char* word;
    int minimum;
    DiskCommand::Kind kind;
    std::initializer_list<Arg> args;
    int callback;  // position of the callback name, -1 for none
};

using K = DiskCommand::Kind;
constexpr Read E = Read::Essential, O = Read::Optional, Z = Read::ZeroIfEmpty, N = Read::Name;

// In the order they are tried. "config" (which acts on "upd" only) and the
// words that do nothing are handled before the table.
const Row kRows[] = {
    {"baseParams", 1, K::BaseParams, {}, -1},
    {"LoadDocsByID", 7, K::LoadDocsByID, {{1, E}, {2, Z}, {3, Z}, {4, O}, {5, O}}, 6},
    {"deleteFile", 3, K::DeleteFile, {{1, E}}, 2},
    {"getCapacity", 2, K::GetCapacity, {}, 1},
    {"createFolderForRemote", 4, K::CreateFolder, {{1, N}, {2, E}}, 3},
    {"boxSetting", 1, K::BoxSetting, {}, -1},
    {"displayBuyDoc", 3, K::DisplayBuyDoc, {{1, O}}, 2},
    {"getRecycleData", 3, K::GetRecycleData, {{1, O}}, 2},
    {"boxDownLoadList", 5, K::DownloadList, {{1, O}, {2, O}, {3, O}}, 4},
    {"boxUpLoadList", 5, K::UploadList, {{1, O}, {2, O}, {3, O}}, 4},
    {"boxUpload", 2, K::Upload, {{1, E}}, -1},
    {"renameFileForRemote", 4, K::Rename, {{1, N}, {2, E}}, 3},
    {"getFloderListById", 3, K::FolderList, {{1, E}}, 2},
    {"deleteMultiUploadList", 3, K::DeleteUploadTasks, {{1, E}}, 2},
    {"deleteMultiDownloadList", 3, K::DeleteDownloadTasks, {{1, E}}, 2},
    {"DeleteRecycleFile", 3, K::DeleteRecycleFile, {{1, E}}, 2},
    {"recoverFile", 3, K::RecoverFile, {{1, E}}, 2},
    {"ClearRecycle", 2, K::ClearRecycle, {}, 1},
    // Position 1 of a download is not read: the page puts other things there.
    {"boxDownload", 4, K::Download, {{2, E}, {3, E}}, -1},
    {"searchList", 3, K::SearchList, {{1, O}}, 2},
    {"copyFileOption", 5, K::CopyFileOption, {{1, O}, {2, E}, {3, E}}, 4},
    {"closeCopyFileWindow", 1, K::CloseCopyWindow, {}, -1},
    {"openFileByPcode", 4, K::OpenFileByPcode, {{1, E}, {2, E}, {3, O}}, -1},
    {"openLocalFile", 2, K::OpenLocalFile, {{1, E}}, -1},
    {"openLoaclFileDir", 2, K::OpenLocalFileDir, {{1, E}}, -1},
    {"boxUpSigReload", 2, K::UploadAgain, {{1, E}}, -1},
    {"recentRead", 1, K::RecentRead, {}, -1},
    {"windows_copy", 3, K::WindowsCopy, {{1, E}, {2, O}}, -1},
};

// Unlike an empty result, which drops the call silently, this hands the caller a reason to show.
DiskCommand refused(const char* why) {
    DiskCommand c;
    c.kind = K::Refused;
    c.refusal = QString::fromUtf8(why);
    return c;
}

// False, 0 and "" count as present.
bool absent(const QJsonValue& v) {
    return v.isNull() || v.isUndefined();
}

}  // namespace

std::optional<QString> commandText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (!value.isDouble())
        return std::nullopt;
    // Whole numbers held as integers are printed from the integer, since a double would lose
    // digits: 9007199254740993 would end in 2.
    const QVariant v = value.toVariant();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QString::number(v.toLongLong());
    // So 5.0 gives "5" and 2.5 goes on to the last line. The limit lies just under 2^53, below
    // which a double holds every whole number exactly, and it keeps the cast in range.
    const double d = value.toDouble();
    // Script numbers arrive as doubles: whole ones are written without a
    // fraction, as the page would print them.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
        return QString::number(static_cast<qint64>(d));
    // Writes the fewest digits that read back as the same double, so 0.1 stays "0.1".
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Escapes stand for bytes, not characters, so the text becomes UTF-8 first and is decoded as a
// whole after: "%E4%B8%AD" gives one character, while "%FF" gives none. A "+" stays a plus.
std::optional<QString> percentDecodedName(const QString& text) {
    return service::decodeUtf8Strict(QByteArray::fromPercentEncoding(text.toUtf8()));
}

std::optional<DiskCommand> dispatchMacCall(const QJsonArray& a) {
    if (a.isEmpty() || !a.at(0).isString())
        return std::nullopt;
    const QString word = a.at(0).toString();
    if (word == QLatin1String("config")) {
        // An empty optional never equals a text, so a second value that can't be read is turned
        // away here as well.
        if (a.size() < 2 || commandText(a.at(1)) != QStringLiteral("upd"))
            return std::nullopt;
        return DiskCommand{K::Config, {QStringLiteral("upd")}, {}, {}};
    }
    for (const Row& row : kRows) {
        // Extra elements are ignored. No word has two rows, so an array too short for its row ends
        // up with no command.
        if (word != QLatin1String(row.word) || a.size() < row.minimum)
            continue;
        DiskCommand command;
        command.kind = row.kind;
        // Arguments are stored in row order, not by position: for boxDownload the first one is
        // element 2.
        for (const Arg& arg : row.args) {
            const std::optional<QString> text = commandText(a.at(arg.position));
            switch (arg.read) {
            case Read::Essential:
                // Only a value without a text fails here; "" is accepted and passed on.
                if (!text)
                    return std::nullopt;
                command.args << *text;
                break;
            case Read::Optional:
                // An empty text holds the place, so later arguments keep their index.
                command.args << text.value_or(QString());
                break;
            case Read::ZeroIfEmpty:
                command.args << (text && !text->isEmpty() ? *text : QStringLiteral("0"));
                break;
            case Read::Name: {
                if (!text)
                    return std::nullopt;
                // The "&" test below needs the decoded name: "a%26b" becomes "a&b" and is refused,
                // which a test of the raw text would miss.
                const std::optional<QString> name = percentDecodedName(*text);
                if (!name)
                    return refused(kNameNotUtf8);
                // The service splits its request text at "&": such a name
                // would add pairs of its own.
                if (name->contains(QLatin1Char('&')))
                    return refused(kNameWithAmpersand);
                command.args << *name;
                break;
            }
            }
        }
        // A callback that can't be read becomes "" and doesn't stop the command.
        if (row.callback >= 0)
            command.callback = commandText(a.at(row.callback)).value_or(QString());
        return command;
    }
    return std::nullopt;
}

LegacyCall dispatchCppCallEx(const QJsonValue& first, const QJsonValue& second, const QJsonValue& third) {
    LegacyCall call;
    const std::optional<QString> firstText = commandText(first);
    const std::optional<QString> secondText = commandText(second);
    const std::optional<QString> thirdText = commandText(third);

    // With a null second value the call isn't treated as wrapped and goes on to the word tests,
    // where nothing matches. A second value that is present but no array ends with an empty
    // result.
    if (firstText == QStringLiteral("jscall_cloud_disk") && !absent(second)) {
        if (!second.isArray())
            return call;
        QJsonArray unpacked;
        // Nulls become "", so an essential argument sent as null through this entry is accepted as
        // empty, whereas the newer entry called directly drops such a command.
        for (const QJsonValue& v : second.toArray())
            unpacked.append(absent(v) ? QJsonValue(QString()) : v);
        // An empty array leaves macCall unset, so the caller has nothing to dispatch.
        if (!unpacked.isEmpty())
            call.macCall = unpacked;
        return call;
    }

    // Callback and refusal stay empty for every command made here.
    auto add = [&call](K kind, QStringList args) { call.commands.push_back(DiskCommand{kind, std::move(args), {}, {}}); };
    if (firstText == QStringLiteral("config")) {
        if (secondText == QStringLiteral("upd"))
            add(K::Config, {QStringLiteral("upd")});
    } else if (firstText == QStringLiteral("openurl")) {
        if (secondText)
            add(K::OpenUrl, {*secondText});
    } else if (firstText == QStringLiteral("copy")) {
        if (secondText)
            add(K::Copy, {*secondText});
    } else if (firstText == QStringLiteral("hisdisplay")) {
        // Nothing to do.
    } else if (firstText == QStringLiteral("saveCurrID")) {
        if (secondText)
            add(K::SaveCurrentParentID, {*secondText});
    } else if (firstText == QStringLiteral("boxUpSearch")) {
        if (secondText)
            add(K::SearchUploads, {*secondText});
    }

    // The transfer-task deletions run whatever matched above; in the two
    // single-task forms the word is the second value.
    if (secondText == QStringLiteral("boxUpSigDel") && thirdText)
        add(K::DeleteUploadByMd5, {*thirdText});
    // Here the word comes first and the list second, the reverse of the single-task forms.
    if (firstText == QStringLiteral("boxUpMulDel") && secondText)
        add(K::DeleteUploadsByMd5List, {*secondText});
    // The first value is an id in this form: ("7", "boxSigDownloadDel", "ab") gives the arguments
    // "7" and "ab". A first value without a text still deletes, with "" in its place.
    if (secondText == QStringLiteral("boxSigDownloadDel") && thirdText)
        add(K::DeleteDownloadByIds, {firstText.value_or(QString()), *thirdText});
    if (firstText == QStringLiteral("boxMulDownloadDel") && secondText)
        add(K::DeleteDownloadsByIdList, {*secondText});
    return call;
}

}  // namespace clouddisk
