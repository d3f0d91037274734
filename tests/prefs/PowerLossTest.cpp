// A power cut between any two steps of a save. The kill tests prove atomicity when the process
// dies, when the kernel still writes out what it was given; here the machine itself stops, and
// only what was synced is sure to be on the disk.
#include "PrefsTestSupport.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <random>
#include <string>

using namespace prefs;
using namespace prefs::test;

namespace {

// A file system in memory that keeps two states: what the running system sees, and what is on
// the disk. Data reaches the disk on Flush (fsync of the file), names on SyncFolder (fsync of the
// folder). After the power is cut every call fails; PowerRestored() is the disk as the next boot
// finds it, where each name and each file's unsynced bytes may or may not have been written,
// in whole, in part or as garbage.
class PowerCutFileSystem final : public FileSystem {
public:
    void CutPowerAfter(int calls) { callsLeft = calls; }
    bool PowerCut() const { return callsLeft == 0; }

    PowerCutFileSystem PowerRestored(std::mt19937& random) const {
        PowerCutFileSystem booted;
        auto coin = [&] { return std::uniform_int_distribution<int>(0, 1)(random) == 1; };
        std::map<std::string, int> names = durableNames;
        for (const auto& [name, inode] : liveNames)
            if (durableNames.count(name) == 0 || durableNames.at(name) != inode)
                if (coin()) names[name] = inode; // the change reached the disk anyway
        for (const auto& [name, inode] : durableNames)
            if (liveNames.count(name) == 0 && coin()) names.erase(name); // the removal did
        for (const auto& [name, inode] : names) {
            const File& file = files.at(inode);
            std::string bytes = file.synced;
            if (file.data != file.synced) {
                switch (std::uniform_int_distribution<int>(0, 3)(random)) {
                case 0: break; // nothing unsynced was written
                case 1: bytes = file.data; break;
                case 2: // written in order up to some point
                    bytes = file.data.substr(0, std::uniform_int_distribution<std::size_t>(0, file.data.size())(random));
                    break;
                case 3: // the unsynced blocks hold garbage
                    bytes = file.data;
                    for (std::size_t i = 0; i < bytes.size(); ++i)
                        if (i >= file.synced.size() || bytes[i] != file.synced[i])
                            bytes[i] = static_cast<char>(random());
                    break;
                }
            }
            booted.files[inode] = {bytes, bytes};
            booted.liveNames[name] = booted.durableNames[name] = inode;
        }
        booted.nextInode = nextInode;
        return booted;
    }

    void Put(const std::string& path, const std::string& bytes) {
        const int inode = nextInode++;
        files[inode] = {bytes, bytes};
        liveNames[path] = durableNames[path] = inode;
    }

    int OpenForWrite(const std::string& path, FileHandle& handle) override {
        if (!Step()) return EIO;
        auto it = liveNames.find(path);
        int inode = it != liveNames.end() ? it->second : nextInode++;
        liveNames[path] = inode;
        files[inode].data.clear(); // O_TRUNC: the old bytes stay on the disk until a sync
        handle = nextHandle++;
        handles[handle] = inode;
        return 0;
    }
    int Write(FileHandle handle, std::string_view bytes) override {
        if (!Step()) return EIO;
        files[handles.at(handle)].data += bytes;
        return 0;
    }
    int Flush(FileHandle handle) override {
        if (!Step()) return EIO;
        File& file = files[handles.at(handle)];
        file.synced = file.data;
        return 0;
    }
    int Close(FileHandle handle) override {
        handles.erase(handle);
        return Step() ? 0 : EIO;
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (!Step()) return EIO;
        auto it = liveNames.find(from);
        if (it == liveNames.end()) return ENOENT;
        liveNames[to] = it->second;
        liveNames.erase(from);
        return 0;
    }
    int SyncFolder(const std::string&) override {
        if (!Step()) return EIO;
        durableNames = liveNames;
        return 0;
    }
    int ReadAll(const std::string& path, std::string& bytes, std::size_t maxBytes) override {
        if (!Step()) return EIO;
        auto it = liveNames.find(path);
        if (it == liveNames.end()) return ENOENT;
        bytes = files[it->second].data.substr(0, maxBytes);
        return files[it->second].data.size() > maxBytes ? EFBIG : 0;
    }
    int Remove(const std::string& path) override {
        if (!Step()) return EIO;
        return liveNames.erase(path) ? 0 : ENOENT;
    }
    void Pause(int) override {}

private:
    struct File {
        std::string data;   // as the running system sees it
        std::string synced; // as far as it is sure to be on the disk
    };

    bool Step() {
        if (callsLeft == 0) return false;
        if (callsLeft > 0) --callsLeft;
        return true;
    }

    std::map<int, File> files;
    std::map<std::string, int> liveNames;       // the folder as the running system sees it
    std::map<std::string, int> durableNames; // the folder as it is sure to be on the disk
    std::map<FileHandle, int> handles;
    int nextInode = 1;
    FileHandle nextHandle = 3;
    int callsLeft = -1; // calls until the power goes; -1: never
};

// Every value depends on the generation, and one key comes and goes, so a mix of two saves shows.
void Apply(PreferenceStore& store, std::int32_t generation) {
    store.SetInt("generation", generation);
    for (int slot = 0; slot < 8; ++slot) store.SetInt("slot " + std::to_string(slot), generation * 31 + slot);
    store.SetFloat("ratio", static_cast<float>(generation) / 7.0f);
    if (generation % 2 == 0) store.SetInt("even", generation);
    else store.DeleteKey("even");
}

ValueMap Generation(std::int32_t generation) {
    PreferenceStore store;
    Apply(store, generation);
    return store.Values();
}

TEST(PowerLoss, ACutBetweenAnyTwoStepsOfASaveKeepsTheLastSyncedValues) {
    const std::string folder = "/saves";
    const std::string file = folder + "/" + std::string(PreferenceStore::FileName);
    std::string first;
    {
        PreferenceStore writer;
        std::string header;
        Apply(writer, 1);
        PreferenceFile::Encode(writer.Values(), header, first);
        first = header + first;
    }
    constexpr int Saves = 4;
    std::mt19937 random(1234);
    int cutsDuringASave = 0;
    core::LogCapture quiet;
    for (int cutAfter = 0;; ++cutAfter) {
        bool ranToTheEnd = false;
        for (int boot = 0; boot < 12; ++boot) {
            PowerCutFileSystem disk;
            disk.Put(file, first);
            disk.CutPowerAfter(cutAfter);
            std::int32_t lastSaved = 1; // the highest generation whose Save() said it was done
            {
                PreferenceStore store(disk);
                store.Open(folder);
                for (std::int32_t generation = 2; generation < 2 + Saves; ++generation) {
                    Apply(store, generation);
                    if (store.Save()) lastSaved = generation;
                }
            }
            ranToTheEnd = !disk.PowerCut();
            if (!ranToTheEnd && lastSaved < 1 + Saves) ++cutsDuringASave;

            PowerCutFileSystem booted = disk.PowerRestored(random);
            PreferenceStore store(booted);
            const LoadResult result = store.Open(folder);
            const std::string what = "power cut after " + std::to_string(cutAfter) + " calls, boot " + std::to_string(boot);
            ASSERT_EQ(result, LoadResult::Loaded) << what;
            const std::int32_t found = store.GetInt("generation");
            // The save under way at the cut may have reached the disk; none later, none earlier.
            ASSERT_GE(found, lastSaved) << what;
            ASSERT_LE(found, std::min(lastSaved + 1, 1 + Saves)) << what;
            ASSERT_EQ(store.Values(), Generation(found)) << what << ": a mix of saves";
        }
        if (ranToTheEnd) break;
    }
    // Every step of every save had the power cut after it.
    EXPECT_GE(cutsDuringASave, Saves * 6 * 12);
}

} // namespace
