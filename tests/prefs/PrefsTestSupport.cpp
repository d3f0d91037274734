/*
 * Helpers for the preference tests: a temporary folder, whole-file reads and writes, and a file
 * system that fails on demand. Its file calls first go through Enter, which counts the call and
 * compares it with the armed fault; zero lets the call go on, anything else is returned as its
 * error. There is one set of fault fields, so arming a fault replaces the one before.
 */
#include "PrefsTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace prefs::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, which then holds
    // the real name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A missing file and an empty one both give an empty string.
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

const char* FsOpName(FsOp op) {
    switch (op) {
    case FsOp::OpenForWrite: return "open";
    case FsOp::Write: return "write";
    case FsOp::Flush: return "flush";
    case FsOp::Close: return "close";
    case FsOp::Rename: return "rename";
    case FsOp::SyncFolder: return "sync-folder";
    case FsOp::ReadAll: return "read";
    case FsOp::Remove: return "remove";
    case FsOp::Count: break;
    }
    return "?";
}

void FaultyFileSystem::FailNth(FsOp op, int nth, bool everyTimeAfter, int error) {
    faultOp = op;
    // Counted from now: after 3 calls, nth = 1 makes call 4 fail.
    faultAt = faultLast = Calls(op) + nth;
    faultSticky = everyTimeAfter;
    faultError = error;
}

void FaultyFileSystem::FailNext(FsOp op, int times, int error) {
    faultOp = op;
    faultAt = Calls(op) + 1;
    // After 3 calls, times = 2 makes calls 4 and 5 fail and lets call 6 pass.
    faultLast = Calls(op) + times;
    faultSticky = false;
    faultError = error;
}

int FaultyFileSystem::TotalCalls() const {
    int total = 0;
    for (int count : calls) total += count;
    return total;
}

void FaultyFileSystem::ResetCounts() {
    calls = {};
    failures = 0;
    // A fault is stored as an absolute call number, so after the counts restart it would strike at
    // the wrong call.
    ClearFault();
}

int FaultyFileSystem::Enter(FsOp op) {
    int count = ++calls[static_cast<std::size_t>(op)];
    // With no fault armed faultOp is FsOp::Count, which matches no real call.
    if (op != faultOp) return 0;
    if (count >= faultAt && (faultSticky || count <= faultLast)) {
        ++failures;
        return faultError;
    }
    return 0;
}

int FaultyFileSystem::OpenForWrite(const std::string& path, FileHandle& handle) {
    if (int error = Enter(FsOp::OpenForWrite)) return error;
    return inner.OpenForWrite(path, handle);
}

int FaultyFileSystem::Write(FileHandle handle, std::string_view bytes) {
    if (int error = Enter(FsOp::Write)) {
        // A failing disk usually takes part of the data first.
        inner.Write(handle, bytes.substr(0, bytes.size() / 2));
        return error;
    }
    return inner.Write(handle, bytes);
}

int FaultyFileSystem::Flush(FileHandle handle) {
    if (int error = Enter(FsOp::Flush)) return error;
    // Enter comes first, so a skipped sync is still counted and can still be made to fail.
    return skipSync ? 0 : inner.Flush(handle);
}

int FaultyFileSystem::Close(FileHandle handle) {
    if (int error = Enter(FsOp::Close)) {
        inner.Close(handle); // a failed close still releases the descriptor
        return error;
    }
    return inner.Close(handle);
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    if (int error = Enter(FsOp::Rename)) return error;
    return inner.Rename(from, to);
}

int FaultyFileSystem::SyncFolder(const std::string& folder) {
    if (int error = Enter(FsOp::SyncFolder)) return error;
    return skipSync ? 0 : inner.SyncFolder(folder);
}

int FaultyFileSystem::ReadAll(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    if (int error = Enter(FsOp::ReadAll)) return error;
    return inner.ReadAll(path, bytes, maxBytes);
}

int FaultyFileSystem::Remove(const std::string& path) {
    if (int error = Enter(FsOp::Remove)) return error;
    return inner.Remove(path);
}

} // namespace prefs::test
