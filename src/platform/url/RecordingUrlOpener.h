#pragma once
#include <string>
#include <vector>

#include "url/UrlOpener.h"

namespace core {

// Records every address it is asked to open, and opens nothing (tests, headless runs).
class RecordingUrlOpener : public UrlOpener {
public:
    const std::vector<std::string>& Opened() const { return opened; }
    void Clear() { opened.clear(); }

protected:
    bool OpenWithPlatform(const std::string& url) override {
        opened.push_back(url);
        return true;
    }

private:
    std::vector<std::string> opened;
};

} // namespace core
