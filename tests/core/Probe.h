#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "core/World.h"

// A component that writes every lifecycle call into a shared journal ("name:Awake") and can run
// a test's action from inside any of its callbacks.
struct Journal {
    std::vector<std::string> lines;
    bool Has(const std::string& line) const {
        for (auto& l : lines)
            if (l == line) return true;
        return false;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
    // Index of the first line, or -1.
    int IndexOf(const std::string& line) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i);
        return -1;
    }
};

class Probe : public core::Behaviour<Probe> {
public:
    Journal* journal = nullptr;
    std::string label;
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onDestroy;

    Probe(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
    void Awake() override { Note("Awake"); if (onAwake) onAwake(*this); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); if (onStart) onStart(*this); }
    void Update() override { Note("Update"); if (onUpdate) onUpdate(*this); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); if (onDestroy) onDestroy(*this); }

    void Note(const char* what) {
        if (journal) journal->lines.push_back(label + ":" + what);
    }
};
