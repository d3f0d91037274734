#pragma once
#include <map>
#include <string>

namespace core {

// A push message as it reaches the app.
struct PushMessage {
    std::string from;      // the sender ("/topics/all" for a topic message)
    std::string messageId;
    std::string notificationTitle;
    std::string notificationBody;
    std::map<std::string, std::string> data;
};

} // namespace core
