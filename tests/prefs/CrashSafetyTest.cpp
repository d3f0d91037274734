#include "PrefsTestSupport.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace prefs;
using namespace prefs::test;

namespace {

constexpr int Slots = 40;

// The whole store as save number `generation` leaves it: every value depends on the
// generation, and one key comes and goes, so any mix of two saves is visible.
void Apply(PreferenceStore& store, std::int32_t generation) {
    store.SetInt("generation", generation);
    for (int slot = 0; slot < Slots; ++slot)
        store.SetInt("slot " + std::to_string(slot), generation * 31 + slot);
    store.SetFloat("ratio", static_cast<float>(generation) / 7.0f);
    if (generation % 2 == 0) store.SetInt("even", generation);
    else store.DeleteKey("even");
}

void ExpectIsGeneration(const PreferenceStore& store, std::int32_t generation, int round) {
    PreferenceStore expected;
    Apply(expected, generation);
    EXPECT_EQ(store.Values(), expected.Values()) << "round " << round << ": a mix of saves";
}

// Child: loads what is there and keeps saving the next generation, reporting each completed
// save through the pipe, until it is killed.
[[noreturn]] void RunChild(const std::string& folder, int reportFd) {
    core::LogCapture quiet;
    PreferenceStore store;
    store.Open(folder);
    std::int32_t generation = store.GetInt("generation", 0);
    for (;;) {
        ++generation;
        Apply(store, generation);
        if (!store.Save()) _exit(3);
        if (::write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
    }
}

// Returns the highest generation the child reported, or `previous`.
std::int32_t DrainReports(int fd, std::int32_t previous) {
    std::int32_t best = previous, value;
    for (;;) {
        ssize_t got = ::read(fd, &value, sizeof value);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof value)) break; // pipe writes of 4 bytes are atomic
        best = std::max(best, value);
    }
    return best;
}

TEST(CrashSafety, KillingTheGameMidSaveNeverLosesACompletedSave) {
    TempFolder folder;
    std::mt19937 random(424242);
    std::int32_t lastCompleted = 0; // highest save the child saw finish, over all rounds
    int roundsWithProgress = 0;
    constexpr int Rounds = 200;

    for (int round = 0; round < Rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunChild(folder.Path(), fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 6000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": child stopped by itself, status " << status;
        std::int32_t reported = DrainReports(fds[0], lastCompleted);
        ::close(fds[0]);

        core::LogCapture log;
        PreferenceStore store;
        LoadResult result = store.Open(folder.Path());
        std::int32_t generation = store.GetInt("generation", 0);
        if (generation == 0) {
            ASSERT_EQ(result, LoadResult::Missing) << "round " << round << "\n" << log.Text();
            ASSERT_EQ(reported, 0) << "round " << round << ": a reported save is gone";
            continue;
        }
        ASSERT_EQ(result, LoadResult::Loaded) << "round " << round << "\n" << log.Text();
        // The save in flight at the kill may have landed without being reported, no later one.
        ASSERT_GE(generation, reported) << "round " << round;
        ASSERT_LE(generation, reported + 1) << "round " << round;
        ExpectIsGeneration(store, generation, round);
        if (generation > lastCompleted) ++roundsWithProgress;
        lastCompleted = generation;
    }
    // Guards against a run that never let the child save anything (about 170 rounds make
    // progress here; the bar is low so a loaded machine does not fail it).
    EXPECT_GT(roundsWithProgress, Rounds / 10);
}

} // namespace
