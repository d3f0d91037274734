#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

namespace prefs {

using FileHandle = int;

// The few file-system calls the preference store makes. Everything goes through this seam so
// tests can make any single step fail. Every call returns 0 on success or an errno value
// (ENOENT, EIO, ENOSPC, ...) describing the failure; none of them throws.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Creates (or truncates) a file for writing.
    virtual int OpenForWrite(const std::string& path, FileHandle& handle) = 0;
    // Writes all of bytes or fails; a partial write is a failure.
    virtual int Write(FileHandle handle, std::string_view bytes) = 0;
    // Forces the file's data to stable storage (fsync).
    virtual int Flush(FileHandle handle) = 0;
    // Releases the handle; it is released even when an error is returned.
    virtual int Close(FileHandle handle) = 0;
    // Atomically replaces `to` with `from` (both in the same folder).
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    // Makes a rename in the folder durable (fsync of the folder itself).
    virtual int SyncFolder(const std::string& folder) = 0;
    // Reads a whole regular file, without waiting on anything that is not one. ENOENT when it
    // does not exist, EISDIR when it is a folder or not a regular file (a pipe, a device), and
    // EFBIG when it is larger than maxBytes: `bytes` then holds its first maxBytes bytes.
    virtual int ReadAll(const std::string& path, std::string& bytes, std::size_t maxBytes) = 0;
    // Deletes a file; ENOENT when there was none.
    virtual int Remove(const std::string& path) = 0;
    // Waits before a read is tried again, so that a passing fault has time to pass.
    virtual void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

} // namespace prefs
