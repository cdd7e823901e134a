/*
 * Fills a record's properties from a dictionary. setAttributes() walks the key map, turns each
 * property name into a setter name with stringToSel(), finds that name in the subclass's table and
 * converts the value with asText() or asNumber(), as the entry's kind asks. A converter that
 * cannot express a value returns an empty optional; the setter is then not called and the property
 * keeps what it had.
 */
#include "widgets/base_model.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace widgets {
namespace {

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

std::optional<QString> asText(const QVariant& v) {
    // Null is tested before the type: an invalid variant is neither text nor number and would
    // otherwise be skipped instead of giving empty text.
    if (isNull(v))
        return QString(QLatin1String(""));
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (!isNumber(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return QString::number(v.toBool() ? 1 : 0);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // Shortest text that reads back, '.' whatever the locale; JSON gives
        // every number as a double, so 3.0 must read "3".
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    // Unsigned types take their own path because a signed read would turn 18446744073709551615
    // into "-1".
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong || v.typeId() == QMetaType::UInt)
        return QString::number(v.toULongLong());
    return QString::number(v.toLongLong());
}

std::optional<quint64> asNumber(const QVariant& v) {
    if (!isNumber(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Only whole numbers that fit: 2^64 itself does not.
        if (!(d >= 0) || d >= 18446744073709551616.0 || std::floor(d) != d)
            return std::nullopt;
        // NaN, negatives and fractions such as 2.5 are gone by now, so 3.0 gives exactly 3;
        // converting an out-of-range double would be undefined.
        return static_cast<quint64>(d);
    }
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong || v.typeId() == QMetaType::UInt)
        return v.toULongLong();
    const qlonglong n = v.toLongLong();
    // The cast below would wrap -1 to 18446744073709551615.
    if (n < 0)
        return std::nullopt;
    return static_cast<quint64>(n);
}

}  // namespace

// PropertyTable names its entries with this same function, so both sides of the lookup change
// together.
QString BaseModel::stringToSel(const QString& propertyName) {
    if (propertyName.isEmpty())
        return QStringLiteral("set");
    return QStringLiteral("set") + propertyName.left(1).toUpper() + propertyName.mid(1);
}

QMap<QString, QString> BaseModel::attributeMapDictionary(const QVariantMap& dic) const {
    QMap<QString, QString> map;
    for (auto it = dic.cbegin(); it != dic.cend(); ++it)
        map.insert(it.key(), it.key());
    return map;
}

const BaseModel::PropertyTable& BaseModel::properties() const {
    static const PropertyTable none{};
    return none;
}

// With duplicate names the first entry wins. The pointer leads into entries_ and is good only
// while the table lives unchanged.
const BaseModel::PropertyTable::Entry* BaseModel::PropertyTable::find(const QString& setter) const {
    for (const auto& e : entries_)
        if (e.setter == setter)
            return &e;
    return nullptr;
}

void BaseModel::setAttributes(const QVariantMap& dic) {
    const PropertyTable& table = properties();
    const QMap<QString, QString> map = attributeMapDictionary(dic);
    // QMap iterates in key order, so when two keys reach one property the later one wins:
    // "pageCount" is applied after "PageCount".
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const PropertyTable::Entry* entry = table.find(stringToSel(it.value()));
        // An overridden map may name keys the dictionary lacks. Without the contains() test their
        // value would be an invalid variant, and a text property would be emptied.
        if (!entry || !dic.contains(it.key()))
            continue;
        const QVariant value = dic.value(it.key());
        // An entry holds only the setter of its kind; calling the other, empty std::function would
        // throw.
        if (entry->kind == PropertyTable::Kind::Text) {
            if (auto text = asText(value))
                entry->setText(*this, *text);
        } else if (auto number = asNumber(value)) {
            entry->setNumber(*this, *number);
        }
    }
}

}  // namespace widgets
