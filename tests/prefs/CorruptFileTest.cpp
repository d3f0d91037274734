/*
 * Damages a valid preferences file by cutting, bit flips, random edits and replacement, and checks
 * what PreferenceStore makes of it. SetUp saves a known store for each test and keeps its values
 * and bytes; LoadBytes then puts damaged bytes in the file's place and opens a new store on them.
 * Two shared checks judge the result: nothing loaded may differ from what was stored, and the
 * damage must be reported. How many entries survive is checked apart, where the damage makes it
 * predictable.
 */
#include "PrefsTestSupport.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace prefs;
using namespace prefs::test;

namespace {

// A saved store of typical and awkward entries, and its file's bytes, to damage in many ways.
class CorruptFile : public ::testing::Test {
protected:
    void SetUp() override {
        fs.skipSync = true; // thousands of loads; durability is tested elsewhere
        PreferenceStore writer;
        writer.Open(folder.Path());
        writer.SetInt("currentLevel", 12);
        writer.SetInt("currentBonusLevel", 3);
        writer.SetFloat("currentBonusLevelPercentageCompleted", 0.62f);
        writer.SetInt("_bonusLevelFlagIndex", -1);
        writer.SetInt("IsBonusProgressed4", 1);
        writer.SetInt("IsSoundEnabled", 1);
        writer.SetInt("IsVibrationEnabled", 0);
        writer.SetInt("prefsSet", 1);
        // A quote, a newline and a four-byte UTF-8 character in this key, and the empty key below,
        // exercise the escaping: a raw newline would split the record.
        writer.SetFloat("odd \"key\"\n\xf0\x9f\x8d\x89", -3.5e-7f);
        writer.SetInt("", 77);
        ASSERT_TRUE(writer.Save());
        truth = writer.Values();
        original = ReadBytes(folder.PrefsFile());
        // Where each record line ends (one past its newline); the first line is the header.
        for (std::size_t at = original.find('\n'); at != std::string::npos; at = original.find('\n', at + 1))
            lineEnds.push_back(at + 1);
        // One line for each of the 10 entries and one for the header, so lineEnds[0] ends the
        // header and lineEnds[n] ends record n.
        ASSERT_EQ(lineEnds.size(), truth.size() + 1);
    }

    struct Load {
        LoadResult result;
        ValueMap values;
        std::string log;
    };

    // Opens a new store on each call, so no value carries over from the last damage. The capture
    // has to start before Open to catch its report.
    Load LoadBytes(std::string_view bytes) {
        WriteBytes(folder.PrefsFile(), bytes);
        core::LogCapture capture;
        PreferenceStore store(fs);
        Load load;
        load.result = store.Open(folder.Path());
        load.values = store.Values();
        load.log = capture.Text();
        return load;
    }

    // Everything loaded was really stored, with exactly the stored value and type.
    void ExpectOnlyTrueValues(const Load& load, const std::string& what) {
        // Works one way: an entry that was lost passes, so callers that know how many should
        // survive compare the count themselves.
        for (const auto& [key, value] : load.values) {
            auto it = truth.find(key);
            ASSERT_NE(it, truth.end()) << what << ": invented key \"" << key << "\"";
            ASSERT_EQ(it->second, value) << what << ": wrong value for \"" << key << "\"";
        }
    }

    void ExpectReported(const Load& load, const std::string& what) {
        EXPECT_EQ(load.result, LoadResult::Recovered) << what;
        ASSERT_NE(load.log.find("preferences file " + folder.PrefsFile() + ": "), std::string::npos)
            << what << "\n" << load.log;
        // The first newline being the last character means exactly one line. An empty log would
        // pass, since both sides become npos, but the assertion above has ruled it out.
        EXPECT_EQ(load.log.find('\n'), load.log.size() - 1) << what << ": one line\n" << load.log;
    }

    TempFolder folder;
    FaultyFileSystem fs;
    ValueMap truth;
    std::string original;
    std::vector<std::size_t> lineEnds;
};

TEST_F(CorruptFile, TruncationAtEveryLengthKeepsEveryCompleteEntry) {
    for (std::size_t length = 0; length < original.size(); ++length) {
        std::string what = "truncated to " + std::to_string(length);
        Load load = LoadBytes(std::string_view(original).substr(0, length));
        ExpectOnlyTrueValues(load, what);
        ExpectReported(load, what);
        // Counts from 1 to leave out the header. A record whose line ends at 60 has its newline at
        // 59, so it counts from a length of 59 on.
        std::size_t complete = 0;
        for (std::size_t i = 1; i < lineEnds.size(); ++i)
            if (lineEnds[i] - 1 <= length) ++complete; // a record missing only its newline is whole
        EXPECT_EQ(load.values.size(), complete) << what;
        if (length >= lineEnds[0]) {
            EXPECT_NE(load.log.find("file is truncated"), std::string::npos) << load.log;
        }
    }
    Load whole = LoadBytes(original);
    EXPECT_EQ(whole.result, LoadResult::Loaded);
    EXPECT_EQ(whole.values, truth);
    EXPECT_EQ(whole.log, "");
}

TEST_F(CorruptFile, EverySingleBitFlipIsDetectedAndCostsAtMostTwoEntries) {
    for (std::size_t at = 0; at < original.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = original;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            std::string what = "byte " + std::to_string(at) + " bit " + std::to_string(bit);
            Load load = LoadBytes(damaged);
            ExpectOnlyTrueValues(load, what);
            ExpectReported(load, what);
            // One flip spoils one line, or joins two lines by hitting a newline.
            EXPECT_GE(load.values.size() + 2, truth.size()) << what;
        }
    }
}

TEST_F(CorruptFile, RandomDamageNeverYieldsAWrongValue) {
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 3000; ++trial) {
        std::string damaged = original;
        int edits = std::uniform_int_distribution<int>(1, 6)(random);
        // Erasing can empty the string, and size() - 1 would then wrap round to a huge upper
        // bound.
        for (int e = 0; e < edits && !damaged.empty(); ++e) {
            std::size_t at = std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random);
            char byte = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0: damaged[at] = byte; break;
            case 1: damaged.insert(at, 1, byte); break;
            case 2: damaged.erase(at, std::uniform_int_distribution<std::size_t>(1, 40)(random)); break;
            case 3: damaged.insert(at, damaged.substr(at / 2, 30)); break; // duplicated span
            case 4: damaged[at] = byte == '\n' ? ' ' : '\n'; break;
            }
        }
        // An edit can write the byte that was already there; the undamaged file would load without
        // a report and fail the check below.
        if (damaged == original) continue;
        std::string what = "trial " + std::to_string(trial);
        Load load = LoadBytes(damaged);
        ExpectOnlyTrueValues(load, what);
        ExpectReported(load, what);
    }
}

TEST_F(CorruptFile, ForeignAndMalformedFilesAreReportedNotTrusted) {
    // Gives a line a correct checksum, so the load cannot refuse it for that and has to judge the
    // content. The buffer holds eight hex digits and the ending zero.
    auto record = [](std::string content) {
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", PreferenceFile::Crc32(content));
        return content + " crc=" + crc + "\n";
    };
    std::mt19937 random(7);
    std::string noise(1500, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string firstRecord = original.substr(lineEnds[0], lineEnds[1] - lineEnds[0]);

    struct Case {
        const char* name;
        std::string bytes;
        std::size_t expectedKept;
    };
    // 2147483648 is one above the largest 32-bit int. The cases that add to the good records or
    // drop just the header keep all 10 entries, and the repeated record adds no second one.
    std::vector<Case> cases = {
        {"empty file", "", 0},
        {"text from elsewhere", "hello world\nsecond line\n", 0},
        {"random binary", noise, 0},
        {"unknown format version", "prefs 2 entries=0 bytes=0 crc=00000000\n", 0},
        {"valid checksum, unknown type", record("x \"currentLevel\" 5"), 0},
        {"valid checksum, int out of range", record("i \"currentLevel\" 2147483648"), 0},
        {"valid checksum, bad escape", record("i \"a\\qb\" 5"), 0},
        {"valid checksum, unterminated key", record("i \"currentLevel 5"), 0},
        {"valid checksum, float without bits", record("f \"ratio\" 0.5"), 0},
        {"upper-case checksum", "i \"currentLevel\" 12 crc=ABCDEF12\n", 0},
        {"trailing garbage", original + "zz", truth.size()},
        {"appended duplicate record", original + firstRecord, truth.size()},
        {"header only count damaged", "prefs 1 entries=5 bytes=0 crc=00000000\n", 0},
        {"no header, records intact", original.substr(lineEnds[0]), truth.size()},
    };
    for (const auto& c : cases) {
        Load load = LoadBytes(c.bytes);
        ExpectOnlyTrueValues(load, c.name);
        ExpectReported(load, c.name);
        EXPECT_EQ(load.values.size(), c.expectedKept) << c.name << "\n" << load.log;
    }
}

TEST_F(CorruptFile, ReportCountsTheDamagedEntries) {
    std::string damaged = original;
    // Counting back from the line's end, 1 is the newline and 2 the last checksum digit, so 3 is
    // the digit before it.
    damaged[lineEnds[2] - 3] ^= 0x01; // inside the checksum of record 2
    damaged[lineEnds[5] - 12] ^= 0x20;
    Load load = LoadBytes(damaged);
    EXPECT_NE(load.log.find(folder.PrefsFile() + ": file checksum does not match; 2 damaged entries skipped; " +
                            std::to_string(truth.size() - 2) + " entries kept"),
              std::string::npos)
        << load.log;
}

TEST_F(CorruptFile, DamagedFileIsKeptAsideAndRewrittenClean) {
    // Keeps the header, four whole records and five bytes of the fifth, hence the count of 4 at
    // the end.
    std::string damaged = original.substr(0, lineEnds[4] + 5);
    Load first = LoadBytes(damaged);
    ASSERT_EQ(first.result, LoadResult::Recovered);
    EXPECT_EQ(ReadBytes(folder.PrefsFile() + ".damaged"), damaged);
    EXPECT_NE(first.log.find(folder.PrefsFile() + ".damaged"), std::string::npos) << first.log;

    // LoadBytes never saves, so the damaged file is still in place and this store recovers from it
    // again.
    PreferenceStore store(fs);
    {
        core::LogCapture quiet;
        ASSERT_EQ(store.Open(folder.Path()), LoadResult::Recovered);
    }
    EXPECT_TRUE(store.HasUnsavedChanges()) << "a damaged file is rewritten at the next save";
    ASSERT_TRUE(store.SaveIfChanged());

    core::LogCapture log;
    PreferenceStore reloaded(fs);
    EXPECT_EQ(reloaded.Open(folder.Path()), LoadResult::Loaded);
    EXPECT_EQ(reloaded.Values(), first.values);
    EXPECT_EQ(reloaded.Count(), 4u);
    EXPECT_EQ(log.Text(), "");
}

} // namespace
