#pragma once
// Base of records filled from a dictionary (service JSON, database rows).
// Each subclass lists its properties once, in a static table of name and
// setter; setAttributes() hands every dictionary value to the property of
// that key. Values of the wrong kind are skipped, never stored.
//
//   class Suggestion : public widgets::BaseModel {
//   public:
//       void setTitle(const QString& t) { title = t; }
//       void setCount(quint64 n) { count = n; }
//       QString title; quint64 count = 0;
//   protected:
//       const PropertyTable& properties() const override {
//           static const PropertyTable table = PropertyTable::of<Suggestion>({
//               {"title", &Suggestion::setTitle}, {"count", &Suggestion::setCount}});
//           return table;
//       }
//   };

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <vector>

namespace widgets {

class BaseModel {
public:
    virtual ~BaseModel() = default;

    // A new record of type M filled from the dictionary.
    template <class M>
    static M initContentWithDic(const QVariantMap& dic) {
        M model;
        model.setAttributes(dic);
        return model;
    }

    // For every (key -> property) of attributeMapDictionary(dic), the
    // property is set from dic[key]. A key names a property when both agree
    // after upper-casing the first character ("PageCount" sets pageCount).
    // A null value becomes the empty text; a number into a text property its
    // decimal text; a value of another kind (a list, a map, a text into a
    // number) and a key without property are skipped.
    void setAttributes(const QVariantMap& dic);

    // Dictionary key -> property name. The base maps every key to itself;
    // subclasses override it to rename keys.
    virtual QMap<QString, QString> attributeMapDictionary(const QVariantMap& dic) const;

    // The setter name of a property: "pageCount" gives "setPageCount".
    static QString stringToSel(const QString& propertyName);

protected:
    class PropertyTable {
    public:
        enum class Kind { Text, Number };
        struct Entry {
            QString setter;  // stringToSel() of the property name
            Kind kind;
            std::function<void(BaseModel&, const QString&)> setText;
            std::function<void(BaseModel&, quint64)> setNumber;
        };

        template <class M>
        struct Property {
            Property(const char* name, void (M::*setter)(const QString&))
                : entry{stringToSel(QString::fromUtf8(name)), Kind::Text,
                        [setter](BaseModel& m, const QString& v) { (static_cast<M&>(m).*setter)(v); }, {}} {}
            Property(const char* name, void (M::*setter)(quint64))
                : entry{stringToSel(QString::fromUtf8(name)), Kind::Number, {},
                        [setter](BaseModel& m, quint64 v) { (static_cast<M&>(m).*setter)(v); }} {}
            Entry entry;
        };

        template <class M>
        static PropertyTable of(std::initializer_list<Property<M>> properties) {
            PropertyTable table;
            for (const auto& p : properties)
                table.entries_.push_back(p.entry);
            return table;
        }

        const Entry* find(const QString& setter) const;

    private:
        std::vector<Entry> entries_;
    };

    // The subclass's property table (a function-local static).
    virtual const PropertyTable& properties() const;
};

}  // namespace widgets
