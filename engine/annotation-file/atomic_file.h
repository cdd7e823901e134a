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
