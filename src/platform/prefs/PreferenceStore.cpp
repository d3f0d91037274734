#include "prefs/PreferenceStore.h"

#include "core/Log.h"
#include "core/Trace.h"
#include "prefs/PosixFileSystem.h"

#include <bit>
#include <cerrno>
#include <system_error>

namespace prefs {

namespace {

constexpr std::string_view TempSuffix = ".tmp";
constexpr std::string_view DamagedSuffix = ".damaged";
// A read that failed for a passing reason (a permission being restored, an I/O error of a busy
// card) is tried again after waits that grow, about half a second in all.
constexpr int ReadAttempts = 4;
constexpr int FirstPauseMilliseconds = 20;

std::string ErrorText(int error) {
    if (error == EISDIR) return "it is a folder or a special file, not a regular file";
    return std::error_code(error, std::generic_category()).message();
}

// Faults that another try cannot mend.
bool Lasting(int error) {
    return error == ENOENT || error == EISDIR || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

} // namespace

PreferenceStore::PreferenceStore(FileSystem& fileSystem) : fs(fileSystem) {}

PreferenceStore::PreferenceStore() : PreferenceStore(PosixFileSystem::Instance()) {}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values.find(key);
    if (it == values.end() || it->second.type != StoredValue::Type::Int) return defaultValue;
    return static_cast<std::int32_t>(it->second.bits);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values.find(key);
    if (it == values.end() || it->second.type != StoredValue::Type::Float) return defaultValue;
    return std::bit_cast<float>(it->second.bits);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Store(key, {StoredValue::Type::Int, static_cast<std::uint32_t>(value)});
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Store(key, {StoredValue::Type::Float, std::bit_cast<std::uint32_t>(value)});
}

bool PreferenceStore::GetBool(std::string_view key, bool defaultValue) const {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PreferenceStore::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

bool PreferenceStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    dirty = true;
}

void PreferenceStore::DeleteAll() {
    if (values.empty()) return;
    values.clear();
    dirty = true;
}

void PreferenceStore::Store(std::string_view key, StoredValue value) {
    if (core::Trace::Enabled())
        core::Trace::Emit("pref", {{"key", key}, {"value", value.type == StoredValue::Type::Float
                                                              ? core::TraceValue(std::bit_cast<float>(value.bits))
                                                              : core::TraceValue(static_cast<std::int32_t>(value.bits))}});
    auto it = values.find(key);
    if (it != values.end()) {
        // Writing the value already held (compared bit for bit) is not a change: no save.
        if (it->second == value) return;
        it->second = value;
    } else {
        values.emplace(std::string(key), value);
    }
    dirty = true;
}

LoadResult PreferenceStore::Open(std::string_view folder) {
    values.clear();
    dirty = false;
    failing = false;
    folderPath = folder.empty() ? std::string(".") : std::string(folder);
    filePath = folderPath;
    if (filePath.back() != '/') filePath += '/';
    filePath += FileName;
    tempPath = filePath + std::string(TempSuffix);

    // A temporary file is only ever a save that did not finish; the real file is intact.
    if (fs.Remove(tempPath) == 0)
        core::Log::Info("preferences: removed " + tempPath + " left by an interrupted save");

    std::string bytes;
    int error = 0;
    for (int attempt = 0, pause = FirstPauseMilliseconds; attempt < ReadAttempts; ++attempt, pause *= 4) {
        if (attempt > 0) fs.Pause(pause);
        error = fs.ReadAll(filePath, bytes, MaxFileBytes);
        if (error == 0 || error == EFBIG || Lasting(error)) break;
    }
    if (error == ENOENT) return LoadResult::Missing;
    // A file with more than the bound appended still starts with what was saved: its first part
    // is read like any damaged file.
    const bool cut = error == EFBIG;
    if (error != 0 && !cut) {
        // Saving over a file we could not read would destroy whatever it holds: move it aside.
        std::string note;
        MoveUnreadableAside(note);
        core::Log::Error("preferences file " + filePath + " could not be read (" + ErrorText(error) +
                         "); starting with default values" + note);
        return LoadResult::Unreadable;
    }

    DecodeReport report = PreferenceFile::Decode(bytes, values);
    if (report.Clean() && !cut) return LoadResult::Loaded;

    std::string note;
    if (cut) note = "; the file is larger than " + std::to_string(MaxFileBytes >> 20) + " MiB and only its start was read";
    KeepDamagedCopy(bytes, note);
    core::Log::Warning("preferences file " + filePath + ": " + report.Describe() + note);
    // Rewrite a clean file with what was kept at the next save.
    dirty = true;
    return LoadResult::Recovered;
}

std::string PreferenceStore::DamagedCopyPath(int age) const {
    std::string path = filePath + std::string(DamagedSuffix);
    if (age > 0) path += "." + std::to_string(age);
    return path;
}

void PreferenceStore::MakeRoomForDamagedCopy() {
    // Newest first: prefs.dat.damaged, then .damaged.1, .damaged.2; the oldest goes.
    fs.Remove(DamagedCopyPath(DamagedCopies - 1));
    for (int age = DamagedCopies - 1; age > 0; --age) fs.Rename(DamagedCopyPath(age - 1), DamagedCopyPath(age));
}

void PreferenceStore::KeepDamagedCopy(std::string_view bytes, std::string& note) {
    const std::string copyPath = DamagedCopyPath(0);
    // The same damage found again (a launch before the clean file was written) is kept once,
    // so that it does not push out older copies.
    std::string newest;
    if (fs.ReadAll(copyPath, newest, MaxFileBytes) == 0 && newest == bytes) {
        note += "; a copy of the damaged file is kept as " + copyPath;
        return;
    }
    MakeRoomForDamagedCopy();
    const char* step = nullptr;
    if (WriteReplacing(copyPath, bytes, {}, step) == 0) note += "; a copy of the damaged file was kept as " + copyPath;
}

void PreferenceStore::MoveUnreadableAside(std::string& note) {
    MakeRoomForDamagedCopy();
    const std::string asidePath = DamagedCopyPath(0);
    if (fs.Rename(filePath, asidePath) == 0) note = "; the file was moved to " + asidePath;
}

int PreferenceStore::WriteReplacing(const std::string& target, std::string_view first,
                                    std::string_view second, const char*& failedStep) {
    FileHandle handle = -1;
    int error = fs.OpenForWrite(tempPath, handle);
    if (error != 0) {
        failedStep = "creating the temporary file";
        return error;
    }
    if ((error = fs.Write(handle, first)) != 0) failedStep = "writing";
    else if (!second.empty() && (error = fs.Write(handle, second)) != 0) failedStep = "writing";
    else if ((error = fs.Flush(handle)) != 0) failedStep = "flushing to disk";
    int closeError = fs.Close(handle);
    if (error == 0 && closeError != 0) {
        error = closeError;
        failedStep = "closing";
    }
    if (error == 0 && (error = fs.Rename(tempPath, target)) != 0) failedStep = "replacing the old file";
    if (error != 0) {
        fs.Remove(tempPath);
        return error;
    }
    // The new file is in place; until the folder is synced the rename may not survive a power
    // cut, so this counts as a failure and the save is repeated.
    if ((error = fs.SyncFolder(folderPath)) != 0) failedStep = "syncing the folder";
    return error;
}

bool PreferenceStore::Save() {
    if (!IsOpen()) {
        ReportSaveFailure("no folder was set; the values are kept in memory only");
        return false;
    }
    try {
        PreferenceFile::Encode(values, header, body);
        const char* step = nullptr;
        int error = WriteReplacing(filePath, header, body, step);
        if (error != 0) {
            ReportSaveFailure(std::string(step) + " failed (" + ErrorText(error) +
                              "); the changes are kept and saving will be retried");
            return false;
        }
    } catch (...) {
        // Out of memory while encoding; the values are still in memory.
        ReportSaveFailure("out of memory; saving will be retried");
        return false;
    }
    if (failing) core::Log::Info("preferences file " + filePath + " saved again after earlier failures");
    failing = false;
    dirty = false;
    return true;
}

bool PreferenceStore::SaveIfChanged() {
    if (!dirty) return true;
    return Save();
}

void PreferenceStore::ReportSaveFailure(std::string_view reason) {
    if (failing) return;
    failing = true;
    std::string name = IsOpen() ? filePath : std::string(FileName);
    core::Log::Warning("preferences file " + name + " could not be saved: " + std::string(reason));
}

} // namespace prefs
