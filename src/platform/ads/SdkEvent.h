#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace core {

// One event of an outside SDK: handlers are added and removed by id and called in the order they
// were added. Raising works on a snapshot, so a handler may add or remove handlers (its own
// included) while the event is being raised; a handler removed during the raise is not called.
template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove; 0 is never returned.
    uint64_t Add(Handler handler) {
        const uint64_t id = nextId++;
        handlers.push_back({id, std::move(handler)});
        return id;
    }
    void Remove(uint64_t id) {
        std::erase_if(handlers, [id](const Entry& e) { return e.id == id; });
    }
    size_t HandlerCount() const { return handlers.size(); }

    void Raise(Args... args) const {
        const std::vector<Entry> snapshot = handlers;
        for (const Entry& e : snapshot) {
            if (!Contains(e.id)) continue;
            if (e.handler) e.handler(args...);
        }
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    bool Contains(uint64_t id) const {
        for (const Entry& e : handlers)
            if (e.id == id) return true;
        return false;
    }

    std::vector<Entry> handlers;
    uint64_t nextId = 1;
};

} // namespace core
