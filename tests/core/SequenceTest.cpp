/*
 * Checks how coroutines started on a component wait, resume, stop and end with their owner. The
 * fixture gives a test its own world with one Runner, whose sequences write a tag into the log
 * after a wait; the test then advances frames of a fixed length and compares the log with the
 * expected tags. Game waits follow the scaled clock, real-time waits do not. The later tests start
 * sequences from sequences and hold arrays of different sizes across a wait.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Probe.h"
#include "core/World.h"

using namespace core;

namespace {

class Runner : public Behaviour<Runner> {
public:
    std::vector<std::string>* log = nullptr;
    // The tag is taken by value so that the suspended sequence owns it; a reference would point to
    // the caller's temporary, gone by the time the wait ends.
    Sequence GameWait(float s, std::string tag) {
        co_await WaitForSeconds(s);
        log->push_back(tag);
    }
    Sequence RealWait(float s, std::string tag) {
        co_await WaitForSecondsRealtime(s);
        log->push_back(tag);
    }
    Sequence Steps(std::string tag, int count, float each) {
        for (int i = 0; i < count; ++i) {
            co_await WaitForSeconds(each);
            log->push_back(tag + std::to_string(i));
        }
    }
};

struct Fixture : ::testing::Test {
    // Declared before the world, so it is destroyed after it and runner->log stays valid through
    // the shutdown.
    std::vector<std::string> log;
    World w;
    Runner* runner = nullptr;
    void SetUp() override {
        runner = w.CreateObject("R")->AddComponent<Runner>();
        runner->log = &log;
    }
};

using Sequences = Fixture;

TEST_F(Sequences, GameTimeWaitNeverEndsAtTimeScaleZeroRealTimeWaitDoes) {
    runner->StartCoroutine(runner->GameWait(0.5f, "game"));
    runner->StartCoroutine(runner->RealWait(0.5f, "real"));
    Time::SetTimeScale(0);
    w.RunFor(3.0f, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1);
    // The 3 s at scale 0 added nothing to the game wait: after 0.49 s it is still short of 0.5 s,
    // and 0.03 s more takes it to 0.52 s.
    w.RunFor(0.49f, 0.01f);
    EXPECT_EQ(log.size(), 1u) << "the game wait counts only scaled time";
    w.RunFor(0.03f, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(Sequences, WaitEndsInTheFirstFrameWhoseClockHasPassedIt) {
    runner->StartCoroutine(runner->GameWait(0.15f, "done"));
    w.RunFrames(7, 0.02f); // 0.14 s
    EXPECT_TRUE(log.empty());
    w.RunFrames(1, 0.02f); // 0.16 s
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Sequences, ZeroWaitResumesNextFrameNotTheSameOne) {
    runner->StartCoroutine(runner->GameWait(0, "zero"));
    EXPECT_TRUE(log.empty());
    w.Step(0.016f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Sequences, OwnerDestroyedMidWaitEndsTheSequence) {
    runner->StartCoroutine(runner->GameWait(0.1f, "late"));
    w.RunFrames(2, 0.02f);
    w.Destroy(runner->gameObject());
    w.RunFrames(20, 0.02f);
    EXPECT_TRUE(log.empty());
    // The sequence is gone, not just waiting for an owner that will not come back.
    EXPECT_EQ(w.RunningSequenceCount(), 0u);
}

TEST_F(Sequences, DestroyedInTheFrameTheWaitEndsDoesNotResume) {
    runner->StartCoroutine(runner->GameWait(0.04f, "late"));
    // A component updated before the sequence pass destroys the owner in the frame the wait ends.
    auto* killer = w.CreateObject("K")->AddComponent<Probe>(nullptr, "K");
    Ref<GameObject> owner = runner->gameObject();
    killer->onUpdate = [&](Probe&) {
        // The second frame reaches 0.04 s; the slightly lower limit allows for rounding. Destroy
        // only marks the owner, which still exists until the frame ends, so the mark must be
        // enough to keep the sequence from resuming.
        if (Time::time() >= 0.039) w.Destroy(owner.Get());
    };
    w.RunFrames(5, 0.02f);
    EXPECT_TRUE(log.empty());
}

TEST_F(Sequences, ManyInterleavedSequencesRunInTheirOwnTime) {
    runner->StartCoroutine(runner->Steps("a", 3, 0.1f));
    runner->StartCoroutine(runner->Steps("b", 2, 0.2f));
    runner->StartCoroutine(runner->Steps("c", 1, 0.25f));
    w.RunFor(0.6f, 0.01f);
    // b0 and a1 are both due near 0.2 s, but a1 needs two waits in a row, the second counted from
    // the frame that ended the first, so b0 is expected first.
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "c0", "a2", "b1"}));
}

TEST_F(Sequences, StopCoroutineAndStopAllFromOutside) {
    auto h = runner->StartCoroutine(runner->GameWait(0.1f, "stopped"));
    runner->StartCoroutine(runner->GameWait(0.1f, "kept"));
    runner->StopCoroutine(h);
    w.RunFrames(10, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
    runner->StartCoroutine(runner->GameWait(0.1f, "x"));
    runner->StartCoroutine(runner->GameWait(0.1f, "y"));
    runner->StopAllCoroutines();
    w.RunFrames(10, 0.02f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Sequences, ThousandsOfSequencesStartedFromSequences) {
    // Sequences started while the pass runs are appended and begin waiting from now.
    int finished = 0;
    struct Spawner : Behaviour<Spawner> {
        int* finished = nullptr;
        Sequence Chain(int depth) {
            co_await NextFrame();
            // The new sequence resumes in the next frame, not later in this pass. Depth 3 gives
            // four generations of 1000, hence 4000 after four frames.
            if (depth > 0) StartCoroutine(Chain(depth - 1));
            ++*finished;
        }
    };
    auto* s = w.CreateObject("S")->AddComponent<Spawner>();
    s->finished = &finished;
    for (int i = 0; i < 1000; ++i) s->StartCoroutine(s->Chain(3));
    w.RunFrames(1);
    EXPECT_EQ(finished, 1000) << "one generation per frame";
    w.RunFrames(3);
    EXPECT_EQ(finished, 4000);
    EXPECT_EQ(w.RunningSequenceCount(), 0u);
}

// Holds an array of N ints across a wait and logs whether it came back unchanged.
struct FrameWorker : Behaviour<FrameWorker> {
    std::vector<std::string>* log = nullptr;
    // The array is used after the wait, so it lives in the coroutine frame and N sets that frame's
    // size: with 4-byte ints, 4, 200 and 600 of them take 16, 800 and 2400 bytes.
    template <size_t N>
    Sequence Hold(char tag, int id, float seconds) {
        std::array<int, N> mine;
        mine.fill(id);
        co_await WaitForSeconds(seconds);
        const bool intact = std::all_of(mine.begin(), mine.end(), [id](int v) { return v == id; });
        log->push_back((intact ? std::string(1, tag) : std::string("broken ")) + std::to_string(id));
    }
};

TEST_F(Sequences, EverySequenceKeepsItsOwnStateAcrossOverlappingRounds) {
    // Frames of three sizes (small, about 800 bytes, past 2 KiB) are made and freed in rounds that
    // overlap, some stopped half way: a sequence must find exactly its own locals when it resumes,
    // however its frame was obtained and whatever frame it once was.
    auto* worker = w.CreateObject("W")->AddComponent<FrameWorker>();
    worker->log = &log;
    std::vector<std::string> expected;
    for (int round = 0; round < 30; ++round) {
        worker->StartCoroutine(worker->Hold<4>('s', round, 0.0f));
        const SequenceHandle medium = worker->StartCoroutine(worker->Hold<200>('m', round, 0.05f));
        worker->StartCoroutine(worker->Hold<600>('l', round, 0.03f));
        expected.push_back("s" + std::to_string(round));
        expected.push_back("l" + std::to_string(round));
        if (round % 3 == 1) worker->StopCoroutine(medium);
        else expected.push_back("m" + std::to_string(round));
        w.RunFrames(2, 0.02f); // the medium ones of this round are still waiting when the next starts
    }
    w.RunFrames(5, 0.02f);
    EXPECT_EQ(w.RunningSequenceCount(), 0u);
    // Sequences of different rounds finish interleaved, so the sorted logs are compared. Ten of
    // the 30 rounds stop their medium one, which leaves 30 + 30 + 20 = 80 lines; a lost, doubled
    // or broken one shows as a difference.
    std::sort(log.begin(), log.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(log, expected);
}

} // namespace
