#pragma once
// What the annotation store tells the service, behind an interface so that
// the store stays plain C++: the network side (PostilSync, in service/)
// implements it and the shell installs it with INIParserTool::setReporter.
// Every operation defaults to doing nothing; without a reporter nothing is
// sent.

#include "engine/annotation-file/ini_section_model.h"

#include <functional>
#include <string>
#include <vector>

namespace annotation_file {

// Record dictionaries as the service's "postil" member gives them; a null
// pointer is "no answer".
using PostilList = std::vector<INISectionModel::Dictionary>;
using PostilListBlock = std::function<void(const PostilList*)>;

class PostilReporter {
public:
    virtual ~PostilReporter() = default;
    // A record was added to or removed from the file of the online document
    // `pcode`. The record's values must be taken at the call: the caller
    // changes the record (a new id) right after a removal.
    virtual void reportAdd(const INISectionModel& record, const std::string& pcode) {}
    virtual void reportDelete(const INISectionModel& record, const std::string& pcode) {}
    // Asks the annotation endpoint for the document's annotations; the answer
    // is not used.
    virtual void askAnnotations(const std::string& pcode) {}
    // Asks the client API for the records of one page; `back` gets the
    // answer's records when it has them.
    virtual void askPageAnnotations(const std::string& pcode, int page, PostilListBlock back) {}
};

}  // namespace annotation_file
