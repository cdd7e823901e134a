/*
 * Builds script source as text; running it is left to the caller. pageCall checks the function
 * name and quotes each argument, and both pickerCall and transferPush go through it. historyCall
 * stands apart, since it places JSON in the script as an expression.
 */
#include "clouddisk/page_script.h"

namespace clouddisk {

QString quotedScriptText(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\'': out += QLatin1String("\\'"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029)
                out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('\'');
    return out;
}

bool isCallbackName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == '$';
        // Digits and dots are refused only in first place: "window.cb" passes, ".cb" and "1cb" do
        // not.
        const bool more = (u >= '0' && u <= '9') || u == '.';
        if (!(letter || (i > 0 && more)))
            return false;
    }
    return true;
}

std::optional<QString> pageCall(const QString& name, const QStringList& texts) {
    if (!isCallbackName(name))
        return std::nullopt;
    QStringList quoted;
    quoted.reserve(texts.size());
    for (const QString& text : texts)
        quoted << quotedScriptText(text);
    return name + QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

std::optional<QString> pickerCall(const QString& name, const QStringList& texts) {
    auto call = pageCall(name, texts);
    if (call)
        *call += QLatin1Char(';');
    return call;
}

QString historyCall(const QByteArray& json) {
    QString text = QString::fromUtf8(json);
    // In valid JSON these two can stand only inside strings, where the escape reads back as the
    // same character.
    text.replace(QChar(0x2028), QLatin1String("\\u2028"));
    text.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return QStringLiteral("init_history_data(") + text + QLatin1Char(')');
}

QString transferPush(const QByteArray& json) {
    // Dereferenced without a check because this fixed name passes isCallbackName; a new name must
    // pass it too.
    return *pageCall(QStringLiteral("updateTransInfo"), {QString::fromUtf8(json)});
}

}  // namespace clouddisk
