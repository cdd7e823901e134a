#pragma once
// The annotation file's text: an INI dialect, one "[kind]" line per record
// followed by "key = value" lines. The reader works on the bytes as they are
// (no line limit, NUL bytes are ordinary bytes, nothing is decoded as
// UTF-8); the writer writes every value the reader gives back unchanged as it
// is, so files of plain values stay byte-identical, and quotes the rest.

#include "engine/annotation-file/ini_section_model.h"

#include <functional>
#include <string>
#include <string_view>

namespace annotation_file {

// Receives each message of the reader, newline included.
using MessageSink = std::function<void(std::string_view)>;

// The records of an annotation file's bytes, in file order. Lines that fit
// no rule are reported to `messages` with `path` and their line number and
// skipped; keys before the first section and records of kind "none" are
// dropped; keys outside the ten are kept on their record.
PageList parseAnnotationText(std::string_view bytes, const std::string& path, const MessageSink& messages);

// The same reading fed piece by piece as the bytes arrive (a line may be
// split anywhere between two pieces), so a large file is parsed without a
// copy of all of it in memory. finish() gives what parseAnnotationText gives
// for all the pieces joined.
class AnnotationTextReader {
public:
    AnnotationTextReader(std::string path, MessageSink messages);
    void feed(std::string_view piece);
    PageList finish();

private:
    void physicalLine(std::string_view physical);
    void handle(std::string_view text);
    void closeRecord();

    std::string path_;
    MessageSink messages_;
    PageList records_;
    RecordPtr open_;  // null while no section (or a "none" one) is open
    bool openHasId_ = false;
    std::string carried_;  // the start of a line the next piece goes on with
    std::string line_;     // a backslash-joined line being gathered
    bool joining_ = false;
    int lineNumber_ = 0;
};

// The text a value is written as: the value itself when the reader reads
// "key = value" back as exactly the value, else the value in double quotes
// with \\, \", \n and \r escaped (the reader decodes those inside double
// quotes only).
std::string encodeValue(std::string_view value);

// "[kind]" and the ten "key = value" lines of a record, each ending in LF.
std::string formatRecord(const INISectionModel& record);

}  // namespace annotation_file
