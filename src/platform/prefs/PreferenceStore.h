#pragma once
#include "prefs/FileSystem.h"
#include "prefs/PreferenceFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace prefs {

enum class LoadResult {
    Missing,    // no file yet (first run): the store is empty
    Loaded,     // the file was read and verified in full
    Recovered,  // the file was damaged: every entry that verified was kept, the rest dropped
    Unreadable, // the file exists but could not be read: the store is empty
};

// The game's persistent state: int32 and float values by key, in memory, backed by one file.
//
// Reads and writes are memory operations. Save() writes the whole store atomically (temporary
// file in the same folder, fsync, rename over the old file, fsync of the folder), so after a
// crash at any point the file holds either the previous or the new values, never a mix.
// SaveIfChanged() is meant to be called every frame and on pause/quit: it costs a flag test
// when nothing changed, and a failed save keeps the changes pending for the next call.
//
// Reading a key with the other type returns the default (an int read as float and vice
// versa). Stored booleans are ints, true exactly when the value is 1.
// Not thread-safe: use it from the game's main thread.
class PreferenceStore {
public:
    static constexpr std::string_view FileName = "prefs.dat";
    // The store is a handful of values; anything far larger is not a file we wrote.
    static constexpr std::size_t MaxFileBytes = 16u << 20;
    // Damaged files kept for a look: "prefs.dat.damaged" (the newest), ".damaged.1", ".damaged.2".
    static constexpr int DamagedCopies = 3;

    explicit PreferenceStore(FileSystem& fileSystem);
    PreferenceStore(); // uses the POSIX file system
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Binds the store to `folder` (which must exist; the game passes its per-user data folder)
    // and replaces the in-memory values with the file's. Removes a temporary file left by an
    // interrupted save. A damaged file keeps what verifies, logs one line naming the file,
    // keeps a copy of it as "prefs.dat.damaged" (the copies before move to ".damaged.1" and
    // ".damaged.2") and marks the store changed so the next save writes a clean file. A file
    // with junk past MaxFileBytes is read up to there like a damaged one. A read that fails for
    // a passing reason is retried after short waits; a file that still cannot be read is moved
    // aside to "prefs.dat.damaged" the same way.
    LoadResult Open(std::string_view folder);
    bool IsOpen() const { return !filePath.empty(); }
    const std::string& FilePath() const { return filePath; }

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value);
    // Booleans stored as ints: reads true exactly when the stored int is 1; writes 1 or 0.
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    void SetBool(std::string_view key, bool value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    std::size_t Count() const { return values.size(); }
    const ValueMap& Values() const { return values; }

    // Writes the store now. Returns false (and logs one warning per run of failures) when the
    // store is not open or any step failed; the old file is then untouched and the changes
    // stay pending. Never throws.
    [[nodiscard]] bool Save();
    // Saves only when something changed since the last successful save; true when nothing is
    // pending afterwards.
    [[nodiscard]] bool SaveIfChanged();
    bool HasUnsavedChanges() const { return dirty; }

private:
    void Store(std::string_view key, StoredValue value);
    // Writes parts to `target` through a temporary file; on failure names the failed step.
    int WriteReplacing(const std::string& target, std::string_view first, std::string_view second,
                       const char*& failedStep);
    void ReportSaveFailure(std::string_view reason);
    std::string DamagedCopyPath(int age) const;
    void MakeRoomForDamagedCopy();
    void KeepDamagedCopy(std::string_view bytes, std::string& note);
    void MoveUnreadableAside(std::string& note);

    FileSystem& fs;
    ValueMap values;
    std::string folderPath;
    std::string filePath;
    std::string tempPath;
    std::string header; // reused between saves
    std::string body;
    bool dirty = false;
    bool failing = false; // inside a run of failed saves: warn once, not every frame
};

} // namespace prefs
