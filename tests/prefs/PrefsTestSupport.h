#pragma once
#include "prefs/FileSystem.h"
#include "prefs/PosixFileSystem.h"
#include "prefs/PreferenceStore.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace prefs::test {

// A fresh folder under the system temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }
    std::string File(std::string_view name) const { return path + "/" + std::string(name); }
    std::string PrefsFile() const { return File(PreferenceStore::FileName); }

private:
    std::string path;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);
bool Exists(const std::string& path);

// Heap allocations made so far by this test program (global operator new is counted).
long AllocationCount();

enum class FsOp { OpenForWrite, Write, Flush, Close, Rename, SyncFolder, ReadAll, Remove, Count };
const char* FsOpName(FsOp op);

// Passes every call to the real file system, counting calls and failing the chosen one: the
// Nth call (counted from when the fault was armed) fails once, or fails and keeps failing.
class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& inner = PosixFileSystem::Instance()) : inner(inner) {}

    void FailNth(FsOp op, int nth, bool everyTimeAfter, int error = EIO);
    // The next `times` calls of op fail, the ones after pass.
    void FailNext(FsOp op, int times, int error);
    void ClearFault() { faultOp = FsOp::Count; }
    int Calls(FsOp op) const { return calls[static_cast<std::size_t>(op)]; }
    int TotalCalls() const;
    int Failures() const { return failures; }
    void ResetCounts();
    // Skips fsync for tests that load thousands of files and do not test durability.
    bool skipSync = false;

    int OpenForWrite(const std::string& path, FileHandle& handle) override;
    int Write(FileHandle handle, std::string_view bytes) override;
    int Flush(FileHandle handle) override;
    int Close(FileHandle handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int SyncFolder(const std::string& folder) override;
    int ReadAll(const std::string& path, std::string& bytes, std::size_t maxBytes) override;
    int Remove(const std::string& path) override;
    // Records the wait instead of waiting.
    void Pause(int milliseconds) override { pauses.push_back(milliseconds); }
    std::vector<int> pauses;

private:
    // Counts the call; returns the injected error, or 0 to let it through.
    int Enter(FsOp op);

    FileSystem& inner;
    std::array<int, static_cast<std::size_t>(FsOp::Count)> calls{};
    FsOp faultOp = FsOp::Count;
    int faultAt = 0;      // call number (of faultOp) that fails first
    int faultLast = 0;    // and the last one, unless sticky
    bool faultSticky = false;
    int faultError = EIO;
    int failures = 0;
};

} // namespace prefs::test
