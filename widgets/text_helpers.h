#pragma once
// Small text tests, file sizes and identifiers used by the views and by the
// service layer.

#include <QString>
#include <QVariant>

namespace widgets {

// False for a missing or null value and for the empty text; true for any
// other value (a text of blanks, a number).
bool klv_isNotAnEmptyString(const QVariant& value);

// Whether `needle` occurs in `text`, case-sensitive; a null or empty needle
// never occurs.
bool klv_containsString(const QString& text, const QString& needle);

// Whether the text reads as one decimal integer: an optional sign and ASCII
// digits, with white space and line breaks allowed at both ends and nothing
// else. Numbers too large for any integer type still count.
bool klv_isPureInt(const QString& text);

// Size in bytes as decimal text: a file's own size; for a folder the sum of
// every entry below it, sub-folders with their own sizes (the folder's own
// size is not counted). Links are never followed and nothing is opened but
// folders; unreadable folders count as far as they can be read. "0" when
// nothing exists at the path.
QString klv_fileSizeWithPath(const QString& path);

// A new random identifier, 8-4-4-4-12 lower-case hexadecimal digits.
QString uuidString();

// The value as JSON with every blank and line break removed and the outer
// braces of an object dropped.
QString klv_convertToJsonData(const QVariant& value);

// Only the ASCII letters and digits of a text.
struct TransferredMeaning {
    static QString stingbyreplacestring(const QString& text);
};

}  // namespace widgets
