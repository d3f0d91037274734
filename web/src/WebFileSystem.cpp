#include "WebFileSystem.h"

#include <emscripten.h>

#include "prefs/PosixFileSystem.h"

namespace {

// Writes the saves folder back to IndexedDB (web/site/pre.js); a write asked for while one is
// under way runs right after it, so the last save always reaches the storage.
EM_JS(void, PersistSaves, (), {
    if (Module.persistSaves) Module.persistSaves();
});

prefs::PosixFileSystem& Files() { return prefs::PosixFileSystem::Instance(); }

} // namespace

namespace web {

int WebFileSystem::OpenForWrite(const std::string& path, prefs::FileHandle& handle) { return Files().OpenForWrite(path, handle); }
int WebFileSystem::Write(prefs::FileHandle handle, std::string_view bytes) { return Files().Write(handle, bytes); }
int WebFileSystem::Flush(prefs::FileHandle handle) { return Files().Flush(handle); }
int WebFileSystem::Close(prefs::FileHandle handle) { return Files().Close(handle); }
int WebFileSystem::Rename(const std::string& from, const std::string& to) { return Files().Rename(from, to); }
int WebFileSystem::ReadAll(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    return Files().ReadAll(path, bytes, maxBytes);
}

int WebFileSystem::Remove(const std::string& path) {
    const int error = Files().Remove(path);
    if (error == 0) PersistSaves(); // a removed damaged copy or temporary file stays removed
    return error;
}

int WebFileSystem::SyncFolder(const std::string& folder) {
    const int error = Files().SyncFolder(folder);
    if (error == 0) PersistSaves();
    return error;
}

} // namespace web
