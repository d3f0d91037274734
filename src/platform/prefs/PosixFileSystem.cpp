#include "prefs/PosixFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prefs {

namespace {
// Closes a descriptor that was only used for reading or syncing; the result does not matter.
void CloseQuietly(int fd) { ::close(fd); }
} // namespace

PosixFileSystem& PosixFileSystem::Instance() {
    static PosixFileSystem instance;
    return instance;
}

int PosixFileSystem::OpenForWrite(const std::string& path, FileHandle& handle) {
    int fd;
    do {
        // Not waiting: a pipe in the temporary file's place fails the save instead of hanging it.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    handle = fd;
    return 0;
}

int PosixFileSystem::Write(FileHandle handle, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(handle, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

int PosixFileSystem::Flush(FileHandle handle) {
    int result;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int PosixFileSystem::Close(FileHandle handle) {
    // close() must not be retried on EINTR: the descriptor is released either way.
    return ::close(handle) == 0 ? 0 : (errno == EINTR ? 0 : errno);
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::SyncFolder(const std::string& folder) {
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    int result = Flush(fd);
    CloseQuietly(fd);
    return result;
}

int PosixFileSystem::ReadAll(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    int fd;
    do {
        // A pipe named like the file would block a plain open until something writes to it.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;

    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        CloseQuietly(fd);
        return error;
    }
    if (!S_ISREG(info.st_mode)) {
        CloseQuietly(fd);
        return EISDIR;
    }
    // The size is a hint; read to the end in case the file changed meanwhile, one byte past the
    // bound to tell a file of exactly maxBytes from a longer one.
    bytes.resize(std::min(static_cast<std::size_t>(info.st_size), maxBytes + 1));
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() >= maxBytes + 1) break;
            bytes.resize(std::min(maxBytes + 1, bytes.size() + 4096));
        }
        ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            CloseQuietly(fd);
            bytes.clear();
            return error;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    CloseQuietly(fd);
    bytes.resize(std::min(used, maxBytes));
    return used > maxBytes ? EFBIG : 0;
}

int PosixFileSystem::Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

} // namespace prefs
