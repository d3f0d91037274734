/*
 * Exercises a preference store through its public calls: typed reads with defaults, change
 * tracking, and round trips in which one store saves into a temporary folder and a second one
 * opens it. Several load tests alter the file between those two steps, then check the load result,
 * the values, the log and what is kept under the .damaged name. The typed reads are tested on a
 * store that was never opened, so no file is involved. The last two tests use the static Prefs
 * calls, which work on the store installed in the current world.
 */
#include "PrefsTestSupport.h"

#include "core/Log.h"
#include "core/World.h"
#include "prefs/Prefs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

using namespace prefs;
using namespace prefs::test;

namespace {

// Gives the raw bits, since == treats 0.0f and -0.0f as equal and a NaN as unequal to itself.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(PreferenceStore, MissingKeysAndWrongTypesReadAsTheDefault) {
    PreferenceStore store;
    EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
    EXPECT_EQ(store.GetFloat("currentBonusLevelPercentageCompleted", 0.25f), 0.25f);
    EXPECT_FALSE(store.HasKey("currentLevel"));

    store.SetInt("count", 3);
    store.SetFloat("ratio", 0.5f);
    EXPECT_EQ(store.GetInt("count", -1), 3);
    EXPECT_EQ(store.GetFloat("ratio", -1.0f), 0.5f);
    // A key of the other type is not converted.
    EXPECT_EQ(store.GetFloat("count", -1.0f), -1.0f);
    EXPECT_EQ(store.GetInt("ratio", -1), -1);
    EXPECT_TRUE(store.HasKey("count"));
    EXPECT_TRUE(store.HasKey("ratio"));

    // Writing the other type replaces the value and its type.
    store.SetFloat("count", 2.0f);
    // One key holds one value: the integer 3 is gone, not kept beside the float, so the int read
    // falls back to -1.
    EXPECT_EQ(store.GetInt("count", -1), -1);
    EXPECT_EQ(store.GetFloat("count", -1.0f), 2.0f);
}

// A boolean is kept as the integer 1 or 0, and reading it back does not follow the C++ rule that
// any nonzero number is true: a stored 2 reads as false even with a default of true. The default
// applies when the key is absent or holds a float.
TEST(PreferenceStore, StoredBooleansAreTrueOnlyForOne) {
    PreferenceStore store;
    EXPECT_TRUE(store.GetBool("IsSoundEnabled", true));
    EXPECT_FALSE(store.GetBool("IsSoundEnabled", false));
    store.SetBool("IsSoundEnabled", true);
    EXPECT_EQ(store.GetInt("IsSoundEnabled", -1), 1);
    store.SetBool("IsSoundEnabled", false);
    EXPECT_EQ(store.GetInt("IsSoundEnabled", -1), 0);
    store.SetInt("IsSoundEnabled", 2);
    EXPECT_FALSE(store.GetBool("IsSoundEnabled", true));
    store.SetFloat("IsSoundEnabled", 1.0f); // not an integer: the default applies
    EXPECT_TRUE(store.GetBool("IsSoundEnabled", true));
    EXPECT_FALSE(store.GetBool("IsSoundEnabled", false));
}

TEST(PreferenceStore, OnlyRealChangesMarkTheStoreChanged) {
    PreferenceStore store;
    EXPECT_FALSE(store.HasUnsavedChanges());
    store.DeleteKey("absent");
    store.DeleteAll();
    EXPECT_FALSE(store.HasUnsavedChanges()) << "deleting nothing is not a change";

    store.SetInt("a", 1);
    store.SetFloat("f", 0.0f);
    EXPECT_TRUE(store.HasUnsavedChanges());

    TempFolder folder;
    ASSERT_EQ(store.Open(folder.Path()), LoadResult::Missing);
    // These are the values on disk after the save below, so writing the same ones again must leave
    // the store unchanged.
    store.SetInt("a", 1);
    store.SetFloat("f", 0.0f);
    ASSERT_TRUE(store.Save());
    store.SetInt("a", 1);
    store.SetFloat("f", 0.0f);
    EXPECT_FALSE(store.HasUnsavedChanges()) << "rewriting the same value is not a change";

    // 0.0f == -0.0f is true, so a store that compared its values as floats would miss this change.
    store.SetFloat("f", -0.0f); // a different bit pattern is a different value
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_TRUE(store.Save());
    // Both kinds of removal start from a freshly saved store; otherwise the flag left by the step
    // before would hide a removal that fails to set it.
    store.DeleteKey("a");
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_TRUE(store.Save());
    store.DeleteAll();
    EXPECT_TRUE(store.HasUnsavedChanges());
}

using Value = std::variant<std::int32_t, float>;
// One key with its value; the alternative held by the variant decides whether the int or the float
// calls are used.
struct Entry {
    std::string key;
    Value value;
};

// Keys and values that are hard on a text file of one record per line: quotes, backslashes, line
// breaks, bytes that are not UTF-8, an empty key, and keys that imitate a record with its
// checksum. The key with a NUL is built with its length, 3 + 1 + 4 = 8 bytes, since a plain C
// string would end after "nul". Keys must stay distinct, because the restart test compares the
// store's count with the size of this list.
std::vector<Entry> OddEntries() {
    // The exponent bits are all ones and the mantissa is not zero, which makes this a NaN; the low
    // bits are the payload that a load yielding just any NaN would lose.
    std::uint32_t nanPayload = 0x7fc12345u;
    return {
        {"currentLevel", 7},
        {"currentBonusLevelPercentageCompleted", 0.37f},
        {"_bonusLevelFlagIndex", -1},
        {"IsBonusProgressed12", 1},
        {"", 42},
        {"with space", 1},
        {" leading and trailing ", 2},
        {"quote\"inside\"", 3},
        {"back\\slash\\", 4},
        {"new\nline\r\n", 5},
        {"tab\tstop", 6},
        {std::string("nul\0byte", 8), 8},
        {"\x01\x7f\xff\xfe invalid utf-8", 9},
        {"unicode \xc3\xbc" "n\xc3\xaf" "c\xc3\xb8" "d\xc3\xa9 \xf0\x9f\x8e\xae", 10},
        {"looks like a record\" 5 crc=00000000", 11},
        {"i \"fake\" 1 crc=12345678\n", 12},
        {std::string(5000, 'k'), 13},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"negative zero", -0.0f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"minus infinity", -std::numeric_limits<float>::infinity()},
        {"nan with payload", std::bit_cast<float>(nanPayload)},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"max float", std::numeric_limits<float>::max()},
        {"third", 1.0f / 3.0f},
    };
}

// The ASSERT leaves only this function, so the caller's loop still checks the remaining entries.
// Reads pass a default that differs from the expected value, so falling back to it cannot pass for
// a hit: an integer entry of 0 is read with default 1, any other with 0.
void ExpectHolds(const PreferenceStore& store, const Entry& entry) {
    SCOPED_TRACE("key \"" + entry.key + "\"");
    ASSERT_TRUE(store.HasKey(entry.key));
    if (auto* number = std::get_if<std::int32_t>(&entry.value)) {
        EXPECT_EQ(store.GetInt(entry.key, *number == 0 ? 1 : 0), *number);
    } else {
        float expected = std::get<float>(entry.value);
        // Compare the bits: NaN payloads and the sign of zero must survive.
        EXPECT_EQ(Bits(store.GetFloat(entry.key, 12345.0f)), Bits(expected));
    }
}

TEST(PreferenceStore, ValuesAndOddKeysSurviveARestart) {
    TempFolder folder;
    auto entries = OddEntries();
    {
        // This store is gone before the reload, so only the file can carry the values over.
        PreferenceStore store;
        ASSERT_EQ(store.Open(folder.Path()), LoadResult::Missing);
        for (const auto& entry : entries) {
            if (auto* number = std::get_if<std::int32_t>(&entry.value)) store.SetInt(entry.key, *number);
            else store.SetFloat(entry.key, std::get<float>(entry.value));
        }
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    // The capture starts after the save, so the empty log expected below speaks for the load
    // alone.
    core::LogCapture log;
    PreferenceStore reloaded;
    ASSERT_EQ(reloaded.Open(folder.Path()), LoadResult::Loaded);
    EXPECT_EQ(reloaded.Count(), entries.size());
    for (const auto& entry : entries) ExpectHolds(reloaded, entry);
    EXPECT_FALSE(reloaded.HasUnsavedChanges());
    EXPECT_EQ(log.Text(), "") << "a clean load says nothing";
}

// The second save must also drop what the first one wrote. Four keys go in, then one is
// overwritten, one deleted, one changes type and one is left alone, so three must come back.
TEST(PreferenceStore, OverwritesDeletionsAndTypeChangesSurviveARestart) {
    TempFolder folder;
    {
        PreferenceStore store;
        store.Open(folder.Path());
        store.SetInt("currentLevel", 3);
        store.SetInt("rateClicked", 1);
        store.SetInt("mixed", 5);
        store.SetFloat("kept", 1.5f);
        ASSERT_TRUE(store.Save());
        store.SetInt("currentLevel", 4);
        store.DeleteKey("rateClicked");
        store.SetFloat("mixed", 5.5f);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store;
    ASSERT_EQ(store.Open(folder.Path()), LoadResult::Loaded);
    EXPECT_EQ(store.GetInt("currentLevel", 1), 4);
    EXPECT_FALSE(store.HasKey("rateClicked"));
    EXPECT_EQ(store.GetInt("mixed", -1), -1);
    EXPECT_EQ(store.GetFloat("mixed", -1.0f), 5.5f);
    EXPECT_EQ(store.GetFloat("kept", -1.0f), 1.5f);
    EXPECT_EQ(store.Count(), 3u);

    // Saving an emptied store still leaves a file, so the next open reports Loaded with no
    // entries, not Missing.
    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    PreferenceStore emptied;
    EXPECT_EQ(emptied.Open(folder.Path()), LoadResult::Loaded);
    EXPECT_EQ(emptied.Count(), 0u);
}

TEST(PreferenceStore, OpenReplacesWhatTheStoreHeld) {
    TempFolder folder;
    {
        PreferenceStore writer;
        writer.Open(folder.Path());
        writer.SetInt("currentLevel", 9);
        ASSERT_TRUE(writer.Save());
    }
    PreferenceStore store;
    // This value is not in the file: opening has to discard it, not merge it with what is read.
    store.SetInt("stale", 1);
    ASSERT_EQ(store.Open(folder.Path() + "/"), LoadResult::Loaded) << "a trailing separator is fine";
    EXPECT_FALSE(store.HasKey("stale"));
    EXPECT_EQ(store.GetInt("currentLevel", 1), 9);
    // The path is the same string as for a folder given without the trailing slash.
    EXPECT_EQ(store.FilePath(), folder.PrefsFile());
}

TEST(PreferenceStore, FirstRunIsQuietAndEmpty) {
    TempFolder folder;
    core::LogCapture log;
    PreferenceStore store;
    EXPECT_EQ(store.Open(folder.Path()), LoadResult::Missing);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(log.Text(), "");
    // With nothing to write the call still reports success, so true does not mean that a file
    // exists.
    EXPECT_TRUE(store.SaveIfChanged());
    EXPECT_FALSE(Exists(folder.PrefsFile())) << "nothing changed, nothing written";
}

TEST(PreferenceStore, LeftoverTemporaryFileIsIgnoredAndRemoved) {
    TempFolder folder;
    {
        PreferenceStore writer;
        writer.Open(folder.Path());
        writer.SetInt("currentLevel", 5);
        ASSERT_TRUE(writer.Save());
    }
    // What an interrupted save leaves: a half-written newer file beside the real one.
    std::string temp = folder.PrefsFile() + ".tmp";
    // The header announces 40 bytes but only 18 follow, and the record has no checksum. Its level
    // 6 against the 5 in the real file shows which of the two was read.
    WriteBytes(temp, "prefs 1 entries=1 bytes=40 crc=00000000\ni \"currentLevel\" 6");
    core::LogCapture log;
    PreferenceStore store;
    EXPECT_EQ(store.Open(folder.Path()), LoadResult::Loaded);
    EXPECT_EQ(store.GetInt("currentLevel", 1), 5);
    EXPECT_FALSE(Exists(temp));
    // The leftover is named in the log although the load itself counts as an ordinary Loaded.
    EXPECT_TRUE(log.Contains(temp));
}

TEST(PreferenceStore, FileIsReadableText) {
    TempFolder folder;
    PreferenceStore store;
    store.Open(folder.Path());
    store.SetInt("currentLevel", 7);
    store.SetFloat("currentBonusLevelPercentageCompleted", 0.5f);
    ASSERT_TRUE(store.Save());
    std::string text = ReadBytes(folder.PrefsFile());
    // rfind from position 0 can match only at the very start, which makes this a starts-with
    // check.
    EXPECT_EQ(text.rfind("prefs 1 entries=2 ", 0), 0u) << text;
    EXPECT_NE(text.find("\ni \"currentLevel\" 7 crc="), std::string::npos) << text;
    EXPECT_NE(text.find("\nf \"currentBonusLevelPercentageCompleted\" 3f000000 0.5 crc="), std::string::npos)
        << text;
}

TEST(PreferenceStore, SavingIntoAMissingFolderFailsWithAWarningAndKeepsTheValues) {
    TempFolder folder;
    std::string gone = folder.Path() + "/not-created";
    core::LogCapture log;
    PreferenceStore store;
    // A folder that does not exist gives the same result as a first run.
    EXPECT_EQ(store.Open(gone), LoadResult::Missing);
    store.SetInt("currentLevel", 2);
    EXPECT_FALSE(store.SaveIfChanged());
    // The store still counts as changed after the failure, so a later SaveIfChanged tries again.
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("currentLevel", 1), 2);
    EXPECT_TRUE(log.Contains(gone + "/prefs.dat could not be saved")) << log.Text();
    EXPECT_TRUE(log.Contains("No such file or directory")) << log.Text();
}

TEST(PreferenceStore, AnUnreadableFileIsMovedAsideNotOverwritten) {
    TempFolder folder;
    {
        PreferenceStore writer;
        writer.Open(folder.Path());
        writer.SetInt("currentLevel", 40);
        ASSERT_TRUE(writer.Save());
    }
    std::string before = ReadBytes(folder.PrefsFile());

    FaultyFileSystem fs;
    // Every read from the first one on fails. A fault that struck once would be overcome by the
    // retry, and the file would load.
    fs.FailNth(FsOp::ReadAll, 1, true, EIO);
    core::LogCapture log;
    PreferenceStore store(fs);
    EXPECT_EQ(store.Open(folder.Path()), LoadResult::Unreadable);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(log.Contains(folder.PrefsFile() + " could not be read")) << log.Text();
    EXPECT_GT(fs.Calls(FsOp::ReadAll), 1) << "a failed read is retried before giving up";

    // The store came up empty, so saving level 1 would wipe out level 40 unless the old file had
    // been moved to another name.
    store.SetInt("currentLevel", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes(folder.PrefsFile() + ".damaged"), before) << "the old progress is still on disk";
}

TEST(PreferenceStore, JunkAppendedPastTheBoundKeepsEveryValue) {
    TempFolder folder;
    ValueMap saved;
    {
        PreferenceStore writer;
        writer.Open(folder.Path());
        writer.SetInt("currentLevel", 40);
        writer.SetFloat("currentBonusLevelPercentageCompleted", 0.75f);
        ASSERT_TRUE(writer.Save());
        saved = writer.Values();
    }
    // Junk of every byte, newlines included, well past the bound.
    std::string bytes = ReadBytes(folder.PrefsFile());
    bytes.reserve(PreferenceStore::MaxFileBytes + (1u << 20));
    // 131 and 251 share no factor, so the expression takes each value from 0 to 250 once in every
    // 251 steps: 0, 131, 11, 142 and so on. The value 10 is a newline, so the junk falls into many
    // lines that are no records.
    for (std::size_t i = 0; bytes.size() < PreferenceStore::MaxFileBytes + (1u << 20); ++i)
        bytes.push_back(static_cast<char>(i * 131 % 251));
    WriteBytes(folder.PrefsFile(), bytes);

    core::LogCapture log;
    PreferenceStore store;
    // No value is lost, yet the result is Recovered and not Loaded: extra data alone is enough for
    // that.
    EXPECT_EQ(store.Open(folder.Path()), LoadResult::Recovered);
    EXPECT_EQ(store.Values(), saved);
    EXPECT_TRUE(log.Contains(folder.PrefsFile() + ": file has extra data")) << log.Text().substr(0, 500);
    EXPECT_TRUE(log.Contains("larger than 16 MiB")) << log.Text().substr(0, 500);
    // Nothing was set since the open, but the file must still be rewritten, so a recovered store
    // has to count as changed. Otherwise the open below would meet the junk again.
    ASSERT_TRUE(store.SaveIfChanged());

    PreferenceStore reloaded;
    EXPECT_EQ(reloaded.Open(folder.Path()), LoadResult::Loaded) << "rewritten clean";
    EXPECT_EQ(reloaded.Values(), saved);
}

TEST(PreferenceStore, AnOversizedFileOfNoValuesIsReportedAndKeptAside) {
    TempFolder folder;
    // One byte past the bound, the smallest size that is too large.
    WriteBytes(folder.PrefsFile(), std::string(PreferenceStore::MaxFileBytes + 1, 'x'));
    core::LogCapture log;
    PreferenceStore store;
    EXPECT_EQ(store.Open(folder.Path()), LoadResult::Recovered);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(log.Contains(folder.PrefsFile())) << log.Text();
    // The kept copy is one byte shorter than the file was, because it holds the bytes read up to
    // the bound.
    EXPECT_EQ(ReadBytes(folder.PrefsFile() + ".damaged").size(), PreferenceStore::MaxFileBytes) << "what was read";
}

TEST(PreferenceStore, AValidFileOfExactlyTheBoundLoads) {
    TempFolder folder;
    PreferenceStore writer;
    writer.Open(folder.Path());
    // One key long enough to bring the file to the bound exactly.
    std::string key(PreferenceStore::MaxFileBytes, 'k');
    // A trial save to measure the overhead: the key alone fills the bound, so whatever the format
    // adds around it comes out as excess.
    writer.SetInt(key, 1);
    ASSERT_TRUE(writer.Save());
    // Each k takes one byte in the file, so shortening the key by the excess lands exactly on the
    // bound. This relies on the header keeping its length: the byte count in it has eight digits
    // both times.
    const std::size_t over = ReadBytes(folder.PrefsFile()).size() - PreferenceStore::MaxFileBytes;
    key.resize(key.size() - over);
    // The shortened key is a different key. If the long one stayed, the file would hold both and
    // be about twice the bound.
    writer.DeleteAll();
    writer.SetInt(key, 1);
    ASSERT_TRUE(writer.Save());
    ASSERT_EQ(ReadBytes(folder.PrefsFile()).size(), PreferenceStore::MaxFileBytes);

    PreferenceStore store;
    // The bound itself is still allowed; only a larger file is cut off.
    EXPECT_EQ(store.Open(folder.Path()), LoadResult::Loaded);
    EXPECT_EQ(store.GetInt(key), 1);
}

TEST(Prefs, GameCodeReachesTheInstalledStore) {
    core::World world; // the store is installed in the current world
    TempFolder folder;
    PreferenceStore store;
    store.Open(folder.Path());
    Prefs::SetCurrent(&store);
    EXPECT_EQ(&Prefs::Current(), &store);
    EXPECT_EQ(Prefs::GetInt("currentLevel", 1), 1);
    Prefs::SetInt("currentLevel", 3);
    Prefs::SetFloat("currentBonusLevelPercentageCompleted", 0.75f);
    Prefs::SetBool("IsVibrationEnabled", false);
    EXPECT_EQ(store.GetInt("currentLevel", 1), 3);
    EXPECT_EQ(Prefs::GetFloat("currentBonusLevelPercentageCompleted", 0.0f), 0.75f);
    EXPECT_FALSE(Prefs::GetBool("IsVibrationEnabled", true));
    // Every read goes to the store: a change made directly shows at once.
    store.SetInt("currentLevel", 4);
    EXPECT_EQ(Prefs::GetInt("currentLevel", 1), 4);
    EXPECT_TRUE(Prefs::SaveIfChanged());
    Prefs::DeleteKey("currentLevel");
    EXPECT_FALSE(Prefs::HasKey("currentLevel"));
    Prefs::DeleteAll();
    EXPECT_EQ(store.Count(), 0u);
    // The store is destroyed before the world, so it is uninstalled first. Current() still returns
    // a reference afterwards, to some other store.
    Prefs::SetCurrent(nullptr);
    EXPECT_NE(&Prefs::Current(), &store);
}

TEST(Prefs, WithoutAnInstalledStoreValuesStayInMemoryAndSavingSaysSo) {
    core::World world;
    core::LogCapture log;
    // No store was installed, so this value lands in the one that Prefs falls back to.
    Prefs::SetInt("prefsSet", 1);
    EXPECT_EQ(Prefs::GetInt("prefsSet", 0), 1);
    EXPECT_FALSE(Prefs::SaveIfChanged());
    EXPECT_FALSE(Prefs::SaveIfChanged());
    EXPECT_TRUE(log.Contains("in memory only")) << log.Text();
    // Both saves must fail, but the first and last positions of the text coincide, so the warning
    // was not repeated.
    EXPECT_EQ(log.Text().find("could not be saved"), log.Text().rfind("could not be saved")) << "warned once";
    Prefs::DeleteAll();
}

} // namespace
