#pragma once
// The scripts the client runs in the disk page and the picker page. Every
// text goes in as a single-quoted script literal made by one quoting
// function, so a name holding a quote, a backslash or a line break reaches
// the page function unchanged and can never end the literal early. A
// callback name the page passed must be a plain (dotted) script name;
// anything else gets no answer.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace clouddisk {

// 'text' with backslash, quote, every control character and U+2028/U+2029
// escaped.
QString quotedScriptText(const QString& text);
// [A-Za-z_$][A-Za-z0-9_$.]* .
bool isCallbackName(const QString& name);
// "name('a','b')"; none when the name is empty or not a callback name.
std::optional<QString> pageCall(const QString& name, const QStringList& texts);
// The same ended with ";" (answers to the picker page).
std::optional<QString> pickerCall(const QString& name, const QStringList& texts);
// "init_history_data(<json>)": the page gets an object, not a text. The
// separators U+2028/U+2029, legal in JSON, are escaped as well.
QString historyCall(const QByteArray& json);
// "updateTransInfo('<json>')": the transfer list pushed after a change.
QString transferPush(const QByteArray& json);

}  // namespace clouddisk
