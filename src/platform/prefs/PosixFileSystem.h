#pragma once
#include "prefs/FileSystem.h"

namespace prefs {

// FileSystem on POSIX calls (open/write/fsync/close/rename/read/unlink), retrying EINTR and
// short writes.
class PosixFileSystem final : public FileSystem {
public:
    // The process-wide instance; it has no state, so sharing it is safe.
    static PosixFileSystem& Instance();

    int OpenForWrite(const std::string& path, FileHandle& handle) override;
    int Write(FileHandle handle, std::string_view bytes) override;
    int Flush(FileHandle handle) override;
    int Close(FileHandle handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int SyncFolder(const std::string& folder) override;
    int ReadAll(const std::string& path, std::string& bytes, std::size_t maxBytes) override;
    int Remove(const std::string& path) override;
};

} // namespace prefs
