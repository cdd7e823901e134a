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

// The text a value is written as: the value itself when the reader reads
// "key = value" back as exactly the value, else the value in double quotes
// with \\, \", \n and \r escaped (the reader decodes those inside double
// quotes only).
std::string encodeValue(std::string_view value);

// "[kind]" and the ten "key = value" lines of a record, each ending in LF.
std::string formatRecord(const INISectionModel& record);

}  // namespace annotation_file
