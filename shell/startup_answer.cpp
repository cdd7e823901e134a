/*
 * Reads the bytes of the start-up answer into a StartupAnswer. readStartupAnswer() decodes the
 * body, refuses it unless startupResult() is 0, then works out the notice and turns the members
 * into text with storedText(). A number may arrive as a JSON number or as text, so startupResult()
 * and noticeOf() accept both, the text form through leadingInteger(). Nothing is kept between
 * calls.
 */
#include "shell/startup_answer.h"

#include "service/account_answers.h"

#include <QMetaType>

#include <cmath>
#include <limits>

namespace shell {
namespace {

// Booleans are not in the list, so a "result" of true reads as 0 and not as 1.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

qint64 integerPart(double d) {
    if (!std::isfinite(d))
        return 0;
    // Converting a double outside the range of qint64 is undefined, so the limit lies a little
    // below 2^63, about 9.223e18. Between the limits the fraction is cut off: 2.9 gives 2 and -2.9
    // gives -2.
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

QVariantMap storedMembers(const QVariantMap& map) {
    QVariantMap out;
    // A member without a text form keeps its key, with an empty text.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), storedText(it.value()));
    return out;
}

NoticeKind noticeOf(const QVariant& type) {
    qint64 n = 0;
    // The number 2.7 and the text "2 x" both give 2, which is Quit.
    if (isNumber(type))
        n = integerPart(type.toDouble());
    else if (type.typeId() == QMetaType::QString)
        n = leadingInteger(type.toString());
    switch (n) {
    case 1: return NoticeKind::Acknowledge;
    case 2: return NoticeKind::Quit;
    case 3: return NoticeKind::Update;
    default: return NoticeKind::None;
    }
}

}  // namespace

qint64 leadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    // The i++ steps over either sign. A second sign is not a digit, so "--5" gives 0.
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    // Compares with the ASCII range because isDigit() also takes the digits of other scripts, for
    // which subtracting '0' gives no digit value.
    for (; i < text.size() && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9'; ++i) {
        const int digit = text.at(i).unicode() - '0';
        // Checked before multiplying, so value cannot overflow. After 922337203685477580 a 7 still
        // fits and gives the maximum, while an 8 clamps.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

QString storedText(const QVariant& value) {
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (isNumber(value)) {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            // Whole numbers as integers ("100", not "1e+02"); others with '.'.
            if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15)
                return QString::number(qint64(d));
            // 17 digits are enough to read a finite double back exactly; 0.1 gives
            // "0.10000000000000001".
            return QString::number(d, 'g', 17);
        }
        return value.toString();
    }
    return {};
}

qint64 startupResult(const QVariantMap& answer) {
    const QVariant result = answer.value(QStringLiteral("result"));
    if (isNumber(result)) {
        if (result.typeId() == QMetaType::Double || result.typeId() == QMetaType::Float)
            return integerPart(result.toDouble());
        // Integers are read directly, since a double holds whole numbers exactly only up to 2^53.
        return result.toLongLong();
    }
    if (result.typeId() == QMetaType::QString)
        return leadingInteger(result.toString());
    return 0;
}

QString buttonTitle(NoticeKind kind) {
    switch (kind) {
    case NoticeKind::Acknowledge: return QStringLiteral("知道了");
    case NoticeKind::Quit: return QStringLiteral("退出软件");
    case NoticeKind::Update: return QStringLiteral("升级软件");
    case NoticeKind::None: break;
    }
    return {};
}

StartupAnswer readStartupAnswer(const QByteArray& body) {
    StartupAnswer answer;
    const std::optional<QVariantMap> object = service::codecJsonObject(body);
    if (!object || startupResult(*object) != 0) {
        answer.refused = true;
        return answer;
    }
    const QString type = storedText(object->value(QStringLiteral("notify_type")));
    const QString text = storedText(object->value(QStringLiteral("notify_msg")));
    // A type without a message, or a message without a type, shows no notice, and the members are
    // still taken over below.
    if (!type.isEmpty() && !text.isEmpty()) {
        answer.notice = noticeOf(object->value(QStringLiteral("notify_type")));
        if (answer.notice != NoticeKind::None)
            answer.noticeText = text;
    }
    // When "config_json" is an object it becomes an empty text here; its contents go into config
    // below.
    answer.members = storedMembers(*object);
    const QVariant config = object->value(QStringLiteral("config_json"));
    // An empty object still sets config, to an empty map. A text that holds JSON leaves it unset.
    if (config.typeId() == QMetaType::QVariantMap)
        answer.config = storedMembers(config.toMap());
    return answer;
}

}  // namespace shell
