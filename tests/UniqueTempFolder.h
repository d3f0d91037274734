#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

// A new, empty folder under the system's temporary folder with a name no other folder has. A
// name made of the process id alone can meet the leftovers of an earlier run whose process had
// the same id (a run that was killed before it cleaned up), and a test would then find files it
// did not write. Empty when the folder could not be made.
inline std::filesystem::path UniqueTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}
