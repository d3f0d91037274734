#include "PrefsTestSupport.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace prefs;
using namespace prefs::test;

namespace {

std::size_t Occurrences(const std::string& text, std::string_view needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// What a freshly started game would find on disk.
int RoundOnDisk(const TempFolder& folder) {
    PreferenceStore fresh;
    LoadResult result = fresh.Open(folder.Path());
    EXPECT_TRUE(result == LoadResult::Loaded || result == LoadResult::Missing);
    EXPECT_EQ(fresh.GetInt("currentLevel", -1), fresh.GetInt("round", 0) + 100) << "a consistent pair";
    return fresh.GetInt("round", 0);
}

struct FaultCase {
    FsOp op;
    int nth;
    int opsPerSave;        // how often one save calls op
    const char* logPhrase; // how the warning names the failed step
};

class SaveFault : public ::testing::TestWithParam<std::tuple<FaultCase, bool>> {};

// Arms a fault, then saves rounds 1, 2, 3, ... The first save that reaches the failing call
// must report failure and leave the previous round on disk; while the fault persists nothing
// is lost and the warning is said once; once it clears the next SaveIfChanged catches up.
TEST_P(SaveFault, FailedSaveKeepsTheOldFileAndALaterSaveSucceeds) {
    auto [fault, everyTime] = GetParam();
    TempFolder folder;
    FaultyFileSystem fs;
    PreferenceStore store(fs);
    ASSERT_EQ(store.Open(folder.Path()), LoadResult::Missing);
    store.SetInt("round", 0);
    store.SetInt("currentLevel", 100);
    ASSERT_TRUE(store.Save());

    core::LogCapture log;
    fs.FailNth(fault.op, fault.nth, everyTime);
    int failingRound = (fault.nth + fault.opsPerSave - 1) / fault.opsPerSave;
    int lastGood = 0;
    for (int round = 1; round < failingRound; ++round) {
        store.SetInt("round", round);
        store.SetInt("currentLevel", round + 100);
        ASSERT_TRUE(store.SaveIfChanged()) << "round " << round;
        lastGood = round;
    }
    store.SetInt("round", failingRound);
    store.SetInt("currentLevel", failingRound + 100);
    EXPECT_FALSE(store.SaveIfChanged());
    EXPECT_EQ(fs.Failures(), 1);
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_FALSE(Exists(folder.PrefsFile() + ".tmp")) << "a failed save cleans up after itself";
    EXPECT_TRUE(log.Contains(folder.PrefsFile() + " could not be saved")) << log.Text();
    EXPECT_TRUE(log.Contains(fault.logPhrase)) << log.Text();
    EXPECT_TRUE(log.Contains("Input/output error")) << log.Text();

    // Only a failed folder sync comes after the new file is in place.
    int expectedOnDisk = fault.op == FsOp::SyncFolder ? failingRound : lastGood;
    EXPECT_EQ(RoundOnDisk(folder), expectedOnDisk);

    if (everyTime) {
        // The runtime keeps calling every frame; the warning is not repeated.
        for (int frame = 0; frame < 30; ++frame) EXPECT_FALSE(store.SaveIfChanged());
        EXPECT_EQ(Occurrences(log.Text(), "could not be saved"), 1u) << log.Text();
        EXPECT_EQ(RoundOnDisk(folder), expectedOnDisk);
        fs.ClearFault();
    }
    EXPECT_TRUE(store.SaveIfChanged());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_TRUE(log.Contains("saved again after earlier failures")) << log.Text();
    EXPECT_EQ(RoundOnDisk(folder), failingRound);
    EXPECT_FALSE(Exists(folder.PrefsFile() + ".tmp"));

    // A new failure streak is reported again.
    fs.FailNth(fault.op, 1, false);
    store.SetInt("round", failingRound + 1);
    store.SetInt("currentLevel", failingRound + 101);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Occurrences(log.Text(), "could not be saved"), 2u) << log.Text();
}

// Per save: one open, two writes (header, body), one flush, one close, one rename, one sync.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, SaveFault,
    ::testing::Combine(::testing::Values(FaultCase{FsOp::Write, 1, 2, "writing failed"},
                                         FaultCase{FsOp::Write, 2, 2, "writing failed"},
                                         FaultCase{FsOp::Write, 5, 2, "writing failed"},
                                         FaultCase{FsOp::Write, 6, 2, "writing failed"},
                                         FaultCase{FsOp::Flush, 1, 1, "flushing to disk failed"},
                                         FaultCase{FsOp::Flush, 3, 1, "flushing to disk failed"},
                                         FaultCase{FsOp::Rename, 1, 1, "replacing the old file failed"},
                                         FaultCase{FsOp::Rename, 4, 1, "replacing the old file failed"},
                                         FaultCase{FsOp::OpenForWrite, 2, 1, "creating the temporary file failed"},
                                         FaultCase{FsOp::Close, 1, 1, "closing failed"},
                                         FaultCase{FsOp::SyncFolder, 2, 1, "syncing the folder failed"}),
                       ::testing::Bool()),
    [](const auto& info) {
        const FaultCase& fault = std::get<0>(info.param);
        std::string name = FsOpName(fault.op);
        for (char& c : name)
            if (c == '-') c = '_';
        return name + "_" + std::to_string(fault.nth) + (std::get<1>(info.param) ? "_EveryTime" : "_Once");
    });

TEST(SaveIfChanged, DoesNoFileWorkAndNoAllocationWhenNothingChanged) {
    TempFolder folder;
    FaultyFileSystem fs;
    PreferenceStore store(fs);
    store.Open(folder.Path());
    store.SetInt("currentLevel", 2);
    store.SetFloat("currentBonusLevelPercentageCompleted", 0.5f);
    ASSERT_TRUE(store.SaveIfChanged());

    fs.ResetCounts();
    long before = AllocationCount();
    for (int frame = 0; frame < 1000; ++frame) {
        ASSERT_TRUE(store.SaveIfChanged());
        store.SetInt("currentLevel", 2); // same value again: not a change
        store.SetFloat("currentBonusLevelPercentageCompleted", 0.5f);
        (void)store.GetInt("currentLevel", 1);
        (void)store.HasKey("missing");
    }
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_EQ(fs.TotalCalls(), 0);

    // One change: exactly one save's worth of calls, then quiet again.
    store.SetInt("currentLevel", 3);
    for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(store.SaveIfChanged());
    EXPECT_EQ(fs.Calls(FsOp::OpenForWrite), 1);
    EXPECT_EQ(fs.Calls(FsOp::Rename), 1);
    EXPECT_EQ(fs.Calls(FsOp::Flush), 1);
    EXPECT_EQ(fs.Calls(FsOp::SyncFolder), 1);
    EXPECT_EQ(fs.Calls(FsOp::ReadAll), 0);
}

TEST(SaveIfChanged, ACleanLoadLeavesNothingToSave) {
    TempFolder folder;
    {
        PreferenceStore writer;
        writer.Open(folder.Path());
        writer.SetInt("currentLevel", 2);
        ASSERT_TRUE(writer.Save());
    }
    FaultyFileSystem fs;
    PreferenceStore store(fs);
    ASSERT_EQ(store.Open(folder.Path()), LoadResult::Loaded);
    fs.ResetCounts();
    EXPECT_TRUE(store.SaveIfChanged());
    EXPECT_EQ(fs.TotalCalls(), 0);
}

} // namespace
