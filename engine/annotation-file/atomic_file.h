#pragma once
// Whole-file reads and crash-safe replacement of the annotation file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace annotation_file {

enum class ReadStatus { Ok, Missing, Unreadable };

struct FileBytes {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::string error;  // why it could not be read
};

// The file's bytes as they are (never decoded). Missing: nothing is at the
// path. Unreadable: something is there (a folder, a file without read
// permission, an I/O error) and must not be replaced.
FileBytes readWholeFile(const std::string& path);

// The same for reading in place: the file mapped into memory (large
// annotation files load without a copy). `bytes` stays valid while the object
// lives.
class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ReadStatus status() const { return status_; }
    std::string_view bytes() const { return bytes_; }

private:
    ReadStatus status_ = ReadStatus::Missing;
    std::string_view bytes_;
    void* map_ = nullptr;
    std::size_t length_ = 0;
    std::string fallback_;  // what could not be mapped, read normally
};

// Writes the bytes to a temporary file in the same folder, syncs it, renames
// it over `path` and syncs the folder, so that at every moment the path holds
// either the old or the new text. Gives the failure's description, or
// nothing on success; on failure the old file is untouched and the temporary
// file is removed.
std::optional<std::string> replaceFileAtomically(const std::string& path, std::string_view bytes);

namespace test_hooks {
// Runs right before the rename (tests end the process there to show that a
// crash leaves the old file).
void setBeforeRenameHook(std::function<void()> hook);
}  // namespace test_hooks

}  // namespace annotation_file
