#pragma once
#include "prefs/FileSystem.h"

namespace web {

// The preference store's file calls in the browser: the files live in the page's in-memory file
// system, whose folder of saves is backed by the browser's persistent storage (IndexedDB). The
// moment a save is complete (the store syncs the folder after replacing the file) the folder is
// written back to that storage, so closing the tab right after a level ends loses nothing.
class WebFileSystem final : public prefs::FileSystem {
public:
    int OpenForWrite(const std::string& path, prefs::FileHandle& handle) override;
    int Write(prefs::FileHandle handle, std::string_view bytes) override;
    int Flush(prefs::FileHandle handle) override;
    int Close(prefs::FileHandle handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int SyncFolder(const std::string& folder) override;
    int ReadAll(const std::string& path, std::string& bytes, std::size_t maxBytes) override;
    int Remove(const std::string& path) override;
};

} // namespace web
