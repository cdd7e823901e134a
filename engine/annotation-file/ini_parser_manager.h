#pragma once
// The in-memory annotation file of one open document: its records in file
// order and the file they belong to. One manager per document tab, shared
// by pointer and never copied, so an operation in one tab never reaches
// another document's records or file.

#include "engine/annotation-file/ini_section_model.h"

#include <map>
#include <memory>
#include <string>

namespace annotation_file {

class INIParserManager {
public:
    INIParserManager() = default;
    INIParserManager(const INIParserManager&) = delete;
    INIParserManager& operator=(const INIParserManager&) = delete;

    PageList& sections() { return sections_; }
    const PageList& sections() const { return sections_; }
    void setSections(PageList sections) { sections_ = std::move(sections); }

    // Empty for a manager that has no file (a document number that cannot
    // name a folder): it keeps records in memory only.
    const std::string& filePath() const { return filePath_; }
    void setFilePath(std::string path) { filePath_ = std::move(path); }

    // File-level keys; nothing fills or reads them.
    const std::map<std::string, std::string>& headSection() const { return headSection_; }
    void setHeadSection(std::map<std::string, std::string> head) { headSection_ = std::move(head); }

    // The document kind the manager was loaded for ("local", "web",
    // "local-xdf"; empty when not known). A "local" document never reports
    // to the service, even in a folder whose name is a number.
    const std::string& documentKind() const { return documentKind_; }
    void setDocumentKind(std::string kind) { documentKind_ = std::move(kind); }

    // Set when the file existed but could not be read at load: rewriting it
    // from memory would throw away records the user still has on disk, so
    // rewrites are refused while it is set.
    bool fileUnreadable() const { return fileUnreadable_; }
    void setFileUnreadable(bool unreadable) { fileUnreadable_ = unreadable; }

private:
    PageList sections_;
    std::string filePath_;
    std::map<std::string, std::string> headSection_;
    std::string documentKind_;
    bool fileUnreadable_ = false;
};

using ManagerPtr = std::shared_ptr<INIParserManager>;

}  // namespace annotation_file
