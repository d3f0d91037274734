/*
 * Checks what opening a store does when its file on disk cannot be used as it is: cut short,
 * failing to read, or replaced by a folder or a pipe. The fixture first saves a good file and
 * remembers its values and exact bytes. The tests then spoil that file, open a new store on the
 * same folder and compare the result, the log and the numbered ".damaged" copies with what was
 * remembered. Some go on to save, which shows that the file's place is usable again.
 */
#include "PrefsTestSupport.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace prefs;
using namespace prefs::test;

namespace {

// A folder holding a saved store of a few values.
class SavedStore : public ::testing::Test {
protected:
    void SetUp() override {
        PreferenceStore writer;
        writer.Open(folder.Path());
        writer.SetInt("currentLevel", 17);
        writer.SetInt("IsSoundEnabled", 0);
        ASSERT_TRUE(writer.Save());
        saved = writer.Values();
        original = ReadBytes(folder.PrefsFile());
    }

    // Age 0 is the newest copy and carries no number: Copy(0) ends in ".damaged", Copy(1) in
    // ".damaged.1".
    std::string Copy(int age) const {
        return folder.PrefsFile() + ".damaged" + (age > 0 ? "." + std::to_string(age) : std::string());
    }

    // Damages the file (the first `cut` bytes only), opens a store on it and saves it clean.
    void DamageAndReopen(std::size_t cut) {
        // The cuts are original.size() minus up to 30. A file shorter than that would wrap the
        // unsigned subtraction, substr would return the whole file, and Open would find no damage.
        WriteBytes(folder.PrefsFile(), original.substr(0, cut));
        core::LogCapture quiet;
        PreferenceStore store;
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_EQ(store.Open(folder.Path()), LoadResult::Recovered);
        ASSERT_TRUE(store.Save());
    }

    TempFolder folder;
    ValueMap saved;
    std::string original;
};

TEST_F(SavedStore, TheLastFewDamagedCopiesAreKeptNewestFirst) {
    // The lengths differ so that each damage has its own bytes; identical damage would be kept
    // once and the count would not reach the limit.
    const std::vector<std::size_t> cuts = {original.size() - 3, original.size() - 9, original.size() - 20,
                                           original.size() - 30};
    for (std::size_t cut : cuts) DamageAndReopen(cut);
    // Four damages, three copies: the oldest went.
    EXPECT_EQ(ReadBytes(Copy(0)), original.substr(0, cuts[3]));
    EXPECT_EQ(ReadBytes(Copy(1)), original.substr(0, cuts[2]));
    EXPECT_EQ(ReadBytes(Copy(2)), original.substr(0, cuts[1]));
    EXPECT_FALSE(Exists(Copy(3)));
}

TEST_F(SavedStore, TheSameDamageFoundAgainIsKeptOnce) {
    // An older, different damage comes first. If each repeat below made a copy, three launches
    // would push it out of the three places.
    DamageAndReopen(original.size() - 9);
    const std::string damage = original.substr(0, original.size() - 3);
    for (int launch = 0; launch < 3; ++launch) {
        // The clean file was never written (say the game was killed first): the same damage again.
        WriteBytes(folder.PrefsFile(), damage);
        core::LogCapture log;
        PreferenceStore store;
        ASSERT_EQ(store.Open(folder.Path()), LoadResult::Recovered);
        EXPECT_TRUE(log.Contains("kept as " + Copy(0))) << log.Text();
    }
    EXPECT_EQ(ReadBytes(Copy(0)), damage);
    EXPECT_EQ(ReadBytes(Copy(1)), original.substr(0, original.size() - 9)) << "the older damage is still there";
    EXPECT_FALSE(Exists(Copy(2)));
}

TEST_F(SavedStore, AReadThatFailsForAPassingReasonIsRetriedAfterAWait) {
    for (int error : {EACCES, EIO, EAGAIN}) {
        SCOPED_TRACE(error);
        FaultyFileSystem fs;
        // The first two reads fail and the third succeeds, hence three calls and two pauses below.
        fs.FailNext(FsOp::ReadAll, 2, error);
        core::LogCapture log;
        PreferenceStore store(fs);
        EXPECT_EQ(store.Open(folder.Path()), LoadResult::Loaded);
        EXPECT_EQ(store.Values(), saved);
        EXPECT_EQ(fs.Calls(FsOp::ReadAll), 3);
        // An ASSERT, because the next lines index both pauses.
        ASSERT_EQ(fs.pauses.size(), 2u);
        EXPECT_GT(fs.pauses[0], 0);
        EXPECT_GT(fs.pauses[1], fs.pauses[0]) << "each wait longer than the one before";
        EXPECT_FALSE(Exists(Copy(0))) << "nothing moved aside";
        EXPECT_EQ(ReadBytes(folder.PrefsFile()), original);
        EXPECT_EQ(log.Text(), "");
    }
}

TEST_F(SavedStore, AFileThatStaysUnreadableIsMovedAsideAfterTheRetriesBesideOlderCopies) {
    DamageAndReopen(original.size() - 9);
    const std::string olderDamage = ReadBytes(Copy(0));
    // This is the clean file saved after the recovery, so its bytes differ from olderDamage and
    // the two copies can be told apart.
    const std::string before = ReadBytes(folder.PrefsFile());
    FaultyFileSystem fs;
    fs.FailNth(FsOp::ReadAll, 1, true, EIO);
    core::LogCapture log;
    PreferenceStore store(fs);
    EXPECT_EQ(store.Open(folder.Path()), LoadResult::Unreadable);
    EXPECT_GE(fs.pauses.size(), 2u);
    EXPECT_TRUE(log.Contains(folder.PrefsFile() + " could not be read (Input/output error)")) << log.Text();
    EXPECT_TRUE(log.Contains("moved to " + Copy(0))) << log.Text();
    fs.ClearFault();
    EXPECT_EQ(ReadBytes(Copy(0)), before) << "the unreadable file, whole";
    EXPECT_EQ(ReadBytes(Copy(1)), olderDamage);
}

TEST_F(SavedStore, AFolderInTheFilesPlaceIsNotRetriedAndIsMovedAside) {
    ASSERT_EQ(std::remove(folder.PrefsFile().c_str()), 0);
    ASSERT_EQ(::mkdir(folder.PrefsFile().c_str(), 0755), 0);
    FaultyFileSystem fs;
    core::LogCapture log;
    PreferenceStore store(fs);
    EXPECT_EQ(store.Open(folder.Path()), LoadResult::Unreadable);
    // One read and no pause: waiting does not turn a folder into a file.
    EXPECT_EQ(fs.Calls(FsOp::ReadAll), 1);
    EXPECT_TRUE(fs.pauses.empty());
    EXPECT_TRUE(log.Contains(folder.PrefsFile() + " could not be read (it is a folder or a special file")) << log.Text();
    store.SetInt("currentLevel", 2);
    // A file cannot be renamed over a folder, so a successful save shows that the folder has left
    // the name free.
    EXPECT_TRUE(store.Save());
}

TEST_F(SavedStore, APipeInTheFilesPlaceDoesNotHoldUpTheStart) {
    // A plain open of a pipe waits until something writes to it: start-up would hang for good.
    ASSERT_EQ(::rename(folder.PrefsFile().c_str(), Copy(0).c_str()), 0);
    ASSERT_EQ(::mkfifo(folder.PrefsFile().c_str(), 0644), 0);
    core::LogCapture log;
    PreferenceStore store;
    EXPECT_EQ(store.Open(folder.Path()), LoadResult::Unreadable);
    EXPECT_TRUE(log.Contains(folder.PrefsFile() + " could not be read (it is a folder or a special file")) << log.Text();
    // The good file was renamed to Copy(0) above to act as an older copy; moving the pipe aside
    // shifts it to Copy(1).
    EXPECT_EQ(ReadBytes(Copy(1)), original) << "the copy that was there is kept";
    store.SetInt("currentLevel", 3);
    ASSERT_TRUE(store.Save());

    // A pipe where the save writes its temporary file fails that save instead of hanging it.
    ASSERT_EQ(::mkfifo((folder.PrefsFile() + ".tmp").c_str(), 0644), 0);
    store.SetInt("currentLevel", 4);
    EXPECT_FALSE(store.Save());
    PreferenceStore reloaded;
    EXPECT_EQ(reloaded.Open(folder.Path()), LoadResult::Loaded) << "and removes it at the next start";
    // The value 4 belonged to the failed save, so the file still holds 3.
    EXPECT_EQ(reloaded.GetInt("currentLevel"), 3);
}

} // namespace
