#include "levelbot/PlanSearch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <errno.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/PhysicsLayers.h"
#include "game/Shredder.h"
#include "levelbot/StrokeCandidates.h"
#include "scene/GameScene.h"
#include "geometry/LinearCut.h"
#include "slicing/Sliceable2D.h"

namespace levelbot {
namespace {

constexpr float kHuge = 1e30f;
// Frames the field must be at rest for before the outcome counts as certain (the game's rest time).
constexpr int kRestFrames = static_cast<int>(GameManager::kRestSeconds / BotSession::kFrameSeconds + 0.999f);

bool Better(const PlayResult& a, const PlayResult& b) {
    if (a.won != b.won) return a.won;
    if (a.stars != b.stars) return a.stars > b.stars;
    if (std::fabs(a.Estimate() - b.Estimate()) > 1e-3) return a.Estimate() > b.Estimate();
    return a.movesUsed < b.movesUsed;
}

std::string Percent(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

} // namespace

void PlanSearch::Report(const std::string& line) const {
    if (settings.progress) settings.progress(line);
}

Plan PlanSearch::SolutionPlan(const LevelData& data) const {
    Plan plan;
    for (size_t i = 0; i < data.solution.size(); ++i) {
        const StrokeData& s = data.solution[i];
        plan.push_back(MakeStroke(s.a, s.b, i == 0 ? settings.firstStrokeFrames : settings.settleFrames));
    }
    return plan;
}

float PlanSearch::PendingPercent(BotSession& session) {
    // Pieces in the jug (or at its mouth) are the blender's, and so is a piece across one of the
    // shredder's lines (a large half resting on the jug's walls is chopped into it): the shredder
    // and the blender will make them progress. A piece wedged in the funnel above is not on its
    // way anywhere.
    const double total = session.LevelArea();
    if (total <= 0) return 0;
    std::vector<geom::Segment> blades;
    float bladesTop = -kHuge;
    if (const Shredder* shredder = session.world().FindObjectOfType<Shredder>())
        for (const CutPoint& c : shredder->cutPoints)
            if (c.startPoint && c.endPoint) {
                const core::Vec2 a = c.startPoint->position().XY(), b = c.endPoint->position().XY();
                blades.push_back({{a.x, a.y}, {b.x, b.y}});
                bladesTop = std::max({bladesTop, a.y, b.y});
            }
    double pending = 0;
    session.world().ForEachObject([&](core::GameObject* o) {
        if (!o->activeInHierarchy() || o->IsMarkedForDestroy() || !IsPieceLayer(o->layer)) return;
        const Item* item = o->GetComponent<Item>();
        if (!item) return;
        bool reached = o->position().y <= GameScene::kBlenderRimY + 0.3f;
        if (!reached)
            if (const core::Sliceable2D* s = o->GetComponent<core::Sliceable2D>()) {
                const geom::Polygon outline = s->WorldOutline();
                float bottom = kHuge;
                for (const geom::Vec2 v : outline.outer) bottom = std::min(bottom, v.y);
                for (size_t i = 0; i < blades.size() && !reached && bottom <= bladesTop; ++i)
                    reached = geom::LinearCut(outline, blades[i]).HasCut();
            }
        if (reached) pending += item->currentArea;
    });
    return static_cast<float>(pending / total * 100.0);
}

namespace {

void Stroke(BotSession& session, const BotStroke& s, PlayResult& r) {
    const int before = session.State().movesLeft;
    if (!session.WorldStroke(s.a, s.b)) ++r.strokesNotTaken;
    else if (session.State().movesLeft == before) ++r.strokesWithoutCut;
}

} // namespace

void PlanSearch::DrawRandom(BotSession& session, const PlayOptions& options, bool first, int startMoves, PlayResult& r) const {
    std::mt19937_64 random(options.randomSeed);
    // A stroke that cuts nothing costs no move; a few of them may be drawn, not without end.
    const int attempts = options.randomMoves * 2 + 2;
    for (int i = 0; i < attempts; ++i) {
        GameState st = session.State();
        if (st.movesLeft <= 0 || startMoves - st.movesLeft >= options.randomMoves) return;
        const int wait = first && r.drawn.empty() ? settings.firstStrokeFrames : settings.settleFrames;
        session.Frames(wait);
        st = session.State();
        if (st.levelCompleted || st.totalDecided || st.screen != VelaScreenName::GamePlay) return;
        const std::vector<Scored> candidates = CandidateSet(session);
        if (candidates.empty()) return;
        std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
        BotStroke s = candidates[pick(random)].stroke;
        s.framesBefore = wait;
        r.drawn.push_back(s);
        Stroke(session, s, r);
    }
}

bool PlanSearch::Certain(BotSession& session, const GameState& st, int restFrames, PlayResult& r) {
    auto decide = [&r](bool won) {
        r.won = won;
        r.failed = !won;
        return true;
    };
    // The decision check has found the total reached without the stars: the fail sequence runs.
    if (st.totalDecided && st.stars < st.requiredStars) {
        r.failScreen = true;
        return decide(false);
    }
    // Once the moves are spent three stars win at the watch's next tick.
    if (st.stars >= 3 && (st.levelCompleted || st.movesLeft <= 0)) return decide(true);
    // Nothing moves and nothing waits in the jug: no more area will be consumed or lost, so the
    // rules of the decision say what comes.
    const bool still = restFrames >= kRestFrames && PendingPercent(session) <= 0;
    if (!still) return false;
    if (st.levelCompleted) return decide(true);
    if (st.movesLeft > 0) {
        // Below the decision percentage the level waits for the player's next stroke.
        if (st.percentCompleted + st.percentLost < st.decisionPercent) return true;
        r.failScreen = st.stars < st.requiredStars;
        return decide(!r.failScreen);
    }
    if (st.percentCompleted >= st.decisionPercent) return decide(true);
    // The watch opens the offer; its "no thanks" completes the level with the stars held.
    r.outOfMovesOffer = true;
    r.declinedOutOfMoves = st.stars >= st.requiredStars;
    return decide(r.declinedOutOfMoves);
}

PlayResult PlanSearch::PlayIn(BotSession& session, const LevelChoice& choice, const Plan& plan, const PlayOptions& options) const {
    PlayResult r;
    JamWatch jams;
    int startMoves = -1;
    // Stars, the moment of the decision and the jams are read after every frame, so nothing
    // between the frames the watch below looks at is missed.
    session.afterFrame = [&] {
        if (startMoves < 0) return;
        const GameState st = session.State();
        for (int stars = 1; stars <= std::min(st.stars, 3); ++stars)
            if (r.movesAtStars[stars] < 0) r.movesAtStars[stars] = startMoves - st.movesLeft;
        if (r.decisionPercent < 0 && (st.levelCompleted || st.totalDecided || st.screen == VelaScreenName::OutOfMoves))
            r.decisionPercent = st.percentCompleted + st.percentLost;
        if (options.watchJams) jams.Observe(session);
    };
    session.Start(choice);
    startMoves = session.State().movesLeft;
    for (const BotStroke& s : plan) {
        session.Frames(s.framesBefore);
        Stroke(session, s, r);
    }
    if (options.randomMoves > 0) DrawRandom(session, options, plan.empty(), startMoves, r);

    const int captureAt = plan.empty() && r.drawn.empty() ? settings.firstStrokeFrames : settings.settleFrames;
    int watched = 0, restFrames = 0;
    bool certain = false;
    for (;; ++watched) {
        if (options.wantNext && watched == captureAt)
            r.next = RankedCandidates(session, settings.candidatesPerNode, plan.size() + r.drawn.size() + 1);
        const GameState st = session.State();
        if (st.screen == VelaScreenName::LevelComplete) {
            r.won = true;
            break;
        }
        if (st.screen == VelaScreenName::LevelFail) {
            r.failed = r.failScreen = true;
            break;
        }
        if (st.screen == VelaScreenName::OutOfMoves) {
            r.outOfMovesOffer = true;
            // The offer's "no thanks" completes the level when the stars suffice; without them the
            // level starts again, which is a loss for the plan.
            if (st.stars < st.requiredStars) {
                r.failed = true;
                break;
            }
            r.finishLines.push_back("frames " + std::to_string(watched));
            r.finishLines.push_back("click Button_NoThanksClicked");
            r.declinedOutOfMoves = true;
            watched = 0;
            session.Click("Button_NoThanksClicked");
            for (; watched < 120 && session.State().screen != VelaScreenName::LevelComplete; ++watched) session.Frames(1);
            r.won = session.State().screen == VelaScreenName::LevelComplete;
            r.failed = !r.won;
            break;
        }
        if (options.untilCertain && watched >= captureAt && Certain(session, st, restFrames, r)) {
            certain = true;
            break;
        }
        if (watched >= captureAt && watched >= settings.finishFrames) break;
        // With moves left the level waits for the player unless it is about to decide by itself
        // (the win sequence runs, or enough area is gone); then it is watched to its outcome.
        // A measurement play instead waits for certainty (above).
        if (!options.untilCertain && watched >= captureAt && watched >= settings.scoreFrames && st.movesLeft > 0 &&
            !st.levelCompleted && st.percentCompleted + st.percentLost < st.decisionPercent && PendingPercent(session) <= 0)
            break;
        session.Frames(1);
        // Counted only where a certain outcome is looked for.
        if (options.untilCertain && watched + kRestFrames >= captureAt)
            restFrames = JamWatch::PiecesAtRest(session) ? restFrames + 1 : 0;
    }
    if (r.finishLines.empty() || (r.declinedOutOfMoves && !certain))
        r.finishLines.push_back("frames " + std::to_string(std::max(watched, 1)));
    r.decided = r.won || r.failed;

    const GameState end = session.State();
    r.stars = end.stars;
    r.percentCompleted = end.percentCompleted;
    r.percentLost = end.percentLost;
    r.movesUsed = startMoves - end.movesLeft;
    r.pendingPercent = PendingPercent(session);
    r.frames = session.FrameCount();

    if (options.watchJams) {
        // The field is followed past the outcome until it rests and no stuck piece is still being
        // timed, while the clock runs (the fail screen and the offer stop it).
        for (int followed = 0; followed < settings.finishFrames && (!jams.Settled() || jams.Following()); ++followed) {
            const double before = core::Time::time();
            session.Frames(1);
            if (core::Time::time() == before) break;
        }
        r.jams = jams.Figures();
    }
    session.afterFrame = nullptr;
    return r;
}

namespace {

// A play's result through a pipe, as text: numbers on one line, then the lines and strokes.
std::string Serialize(const PlayResult& r) {
    std::string out;
    char text[512];
    std::snprintf(text, sizeof text,
                  "%d %d %d %d %d %d %d %.9g %.9g %.9g %.9g %d %d %d %d %d %d %d %zu %zu %zu %.9g %.9g %d %d %.9g\n", r.won,
                  r.failed, r.decided, r.failScreen, r.outOfMovesOffer, r.declinedOutOfMoves, r.stars,
                  double(r.percentCompleted), double(r.percentLost), double(r.pendingPercent), double(r.decisionPercent),
                  r.movesUsed, r.movesAtStars[1], r.movesAtStars[2], r.movesAtStars[3], r.strokesNotTaken,
                  r.strokesWithoutCut, r.frames, r.finishLines.size(), r.next.size(), r.drawn.size(),
                  double(r.jams.longestRest), double(r.jams.settleSeconds), r.jams.settled, r.jams.cut,
                  double(r.jams.longestWallRest));
    out += text;
    out += r.jams.restPlace + "\n";
    out += r.jams.wallRestPlace + "\n";
    for (const std::string& l : r.finishLines) out += l + "\n";
    for (const std::vector<BotStroke>* list : {&r.next, &r.drawn})
        for (const BotStroke& s : *list) {
            std::snprintf(text, sizeof text, "%.9g %.9g %.9g %.9g %d\n", double(s.a.x), double(s.a.y), double(s.b.x),
                          double(s.b.y), s.framesBefore);
            out += text;
        }
    return out;
}

bool Deserialize(const std::string& text, PlayResult& r) {
    std::istringstream in(text);
    int won, failed, decided, failScreen, offer, declined, settled, cut;
    size_t lines, next, drawn;
    if (!(in >> won >> failed >> decided >> failScreen >> offer >> declined >> r.stars >> r.percentCompleted >>
          r.percentLost >> r.pendingPercent >> r.decisionPercent >> r.movesUsed >> r.movesAtStars[1] >> r.movesAtStars[2] >>
          r.movesAtStars[3] >> r.strokesNotTaken >> r.strokesWithoutCut >> r.frames >> lines >> next >> drawn >>
          r.jams.longestRest >> r.jams.settleSeconds >> settled >> cut >> r.jams.longestWallRest))
        return false;
    r.won = won, r.failed = failed, r.decided = decided, r.failScreen = failScreen, r.outOfMovesOffer = offer;
    r.declinedOutOfMoves = declined, r.jams.settled = settled, r.jams.cut = cut;
    std::string line;
    std::getline(in, line);
    std::getline(in, r.jams.restPlace);
    std::getline(in, r.jams.wallRestPlace);
    for (size_t i = 0; i < lines && std::getline(in, line); ++i) r.finishLines.push_back(line);
    for (auto [list, count] : {std::pair{&r.next, next}, std::pair{&r.drawn, drawn}})
        for (size_t i = 0; i < count; ++i) {
            BotStroke s;
            if (!(in >> s.a.x >> s.a.y >> s.b.x >> s.b.y >> s.framesBefore)) return false;
            list->push_back(s);
        }
    return r.finishLines.size() == lines;
}

} // namespace

PlayResult PlanSearch::Play(const LevelChoice& choice, const Plan& plan, bool wantNext) {
    PlayOptions options;
    options.wantNext = wantNext;
    return Play(choice, plan, options);
}

PlayResult PlanSearch::Play(const LevelChoice& choice, const Plan& plan, const PlayOptions& options) {
    return PlayAll(choice, {plan}, options).front();
}

std::vector<PlayResult> PlanSearch::PlayAll(const LevelChoice& choice, const std::vector<Plan>& plans, bool wantNext) {
    PlayOptions options;
    options.wantNext = wantNext;
    return PlayAll(choice, plans, options);
}

std::vector<PlayResult> PlanSearch::PlayAll(const LevelChoice& choice, const std::vector<Plan>& plans, const PlayOptions& options,
                                            std::chrono::steady_clock::time_point deadline) {
    std::vector<PlayResult> results(plans.size());
    struct Child {
        pid_t pid;
        int fd;
        size_t index;
        std::string text;
    };
    std::vector<Child> running;
    auto finish = [&](const Child& c) {
        close(c.fd);
        int status = 0;
        while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) || !Deserialize(c.text, results[c.index])) {
            // A play that crashed is a loss; the crash itself is the soak's and the tests' to find.
            results[c.index] = PlayResult{};
            results[c.index].failed = results[c.index].decided = true;
            results[c.index].finishLines = {"# the play ended abnormally (status " + std::to_string(status) + ")"};
        }
    };
    // Waits until some play has ended (its pipe closed), whichever it is, and collects it.
    auto collectOne = [&] {
        for (;;) {
            std::vector<pollfd> fds;
            for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                finish(running.front()); // cannot wait on the pipes: read the first to its end
                running.erase(running.begin());
                return;
            }
            for (size_t i = 0; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                char buffer[4096];
                const ssize_t n = read(running[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    running[i].text.append(buffer, static_cast<size_t>(n));
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                finish(running[i]);
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    };
    const size_t jobs = static_cast<size_t>(std::max(1, settings.jobs));
    size_t started = 0;
    for (size_t i = 0; i < plans.size(); ++i) {
        if (std::chrono::steady_clock::now() >= deadline) break;
        ++plays;
        started = i + 1;
        PlayOptions own = options;
        own.randomSeed = options.randomSeed + i;
        std::fflush(nullptr);
        int fds[2];
        const bool piped = pipe(fds) == 0;
        const pid_t pid = piped ? fork() : -1;
        if (pid == 0) {
            close(fds[0]);
            prototype.UseOwnPreferencesFolder();
            const std::string text = Serialize(PlayIn(prototype, choice, plans[i], own));
            size_t off = 0;
            while (off < text.size()) {
                const ssize_t n = write(fds[1], text.data() + off, text.size() - off);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                off += static_cast<size_t>(n);
            }
            close(fds[1]);
            _exit(0); // no destructors: the parent's runtime is not this process's to take down
        }
        if (pid < 0) {
            if (piped) {
                close(fds[0]);
                close(fds[1]);
            }
            // No child process: a runtime of its own for this play.
            BotSession::Options o;
            o.assetsFolder = settings.assetsFolder;
            o.seed = settings.seed;
            o.render = false;
            BotSession fresh(o);
            results[i] = PlayIn(fresh, choice, plans[i], own);
            continue;
        }
        close(fds[1]);
        running.push_back({pid, fds[0], i, {}});
        if (running.size() >= jobs) collectOne();
    }
    while (!running.empty()) collectOne();
    results.resize(started);
    return results;
}

std::vector<PlanSearch::Scored> PlanSearch::CandidateSet(BotSession& session) {
    struct Target {
        core::Sliceable2D* sliceable;
        double fullArea;
    };
    std::vector<Target> targets;
    std::vector<geom::Polygon> outlines;
    session.world().ForEachObject([&](core::GameObject* o) {
        if (!o->activeInHierarchy() || o->IsMarkedForDestroy() || !IsPieceLayer(o->layer)) return;
        core::Sliceable2D* s = o->GetComponent<core::Sliceable2D>();
        if (!s || !s->IsEnabled() || !o->GetComponent<Item>()) return;
        // Pieces in the jug are the shredder's; a piece wedged in the funnel above it is not.
        if (o->position().y < GameScene::kBlenderRimY) return;
        const ItemSizeTracker* size = o->GetComponent<ItemSizeTracker>();
        targets.push_back({s, size && size->fullItemArea > 0 ? size->fullItemArea : s->WorldArea()});
        outlines.push_back(s->WorldOutline());
    });
    const double levelArea = std::max(1e-9, session.LevelArea());

    // Each stroke is cut against the world outlines it can reach: most strokes pass most items by,
    // and the box test says so for a fraction of the cut's price.
    struct Box {
        float minX, minY, maxX, maxY;
    };
    std::vector<Box> boxes;
    for (const geom::Polygon& p : outlines) {
        Box b{kHuge, kHuge, -kHuge, -kHuge};
        for (const geom::Vec2 v : p.outer) b = {std::min(b.minX, v.x), std::min(b.minY, v.y), std::max(b.maxX, v.x), std::max(b.maxY, v.y)};
        boxes.push_back(b);
    }
    std::vector<Scored> scored;
    for (const BotStroke& s : StrokeCandidates::Generate(outlines)) {
        const geom::Segment segment{{s.a.x, s.a.y}, {s.b.x, s.b.y}};
        double cutShare = 0, smallShare = 0;
        std::uint64_t split = 0;
        for (size_t i = 0; i < targets.size(); ++i) {
            const Box& b = boxes[i];
            if (std::max(s.a.x, s.b.x) < b.minX || std::min(s.a.x, s.b.x) > b.maxX || std::max(s.a.y, s.b.y) < b.minY ||
                std::min(s.a.y, s.b.y) > b.maxY)
                continue;
            const geom::CutResult r = geom::LinearCut(outlines[i], segment);
            if (!r.Separated()) continue;
            split |= std::uint64_t{1} << (i % 64);
            for (const geom::Polygon& p : r.pieces) {
                const double a = geom::Area(p);
                cutShare += a / levelArea;
                // The blender takes pieces under a fifth of their item at once.
                if (a < 0.2 * targets[i].fullArea) smallShare += a / levelArea;
            }
        }
        if (!split) continue;
        const float angle = std::atan2(s.b.y - s.a.y, s.b.x - s.a.x) * 180.0f / 3.14159265f;
        const int bucket = static_cast<int>(std::lround((angle < 0 ? angle + 180 : angle) / 20.0f)) % 9;
        scored.push_back({s, cutShare + 0.5 * smallShare, split, bucket});
    }
    return scored;
}

std::vector<BotStroke> PlanSearch::RankedCandidates(BotSession& session, int count, std::uint64_t salt) const {
    std::vector<Scored> scored = CandidateSet(session);
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });

    // The best of each kind of cut first (which items it splits, its direction), a couple of
    // random picks for variety, then the rest by score.
    std::vector<BotStroke> out;
    std::vector<bool> used(scored.size(), false);
    std::set<std::pair<std::uint64_t, int>> kinds;
    const int randomPicks = count >= 6 ? 2 : 0;
    for (size_t i = 0; i < scored.size() && static_cast<int>(out.size()) < count - randomPicks; ++i)
        if (kinds.insert({scored[i].split, scored[i].angleBucket}).second) {
            out.push_back(scored[i].stroke);
            used[i] = true;
        }
    std::mt19937_64 random(settings.seed * 0x9E3779B97F4A7C15ull ^ salt);
    std::vector<size_t> rest;
    for (size_t i = 0; i < scored.size(); ++i)
        if (!used[i]) rest.push_back(i);
    std::shuffle(rest.begin(), rest.end(), random);
    for (size_t k = 0; k < rest.size() && k < static_cast<size_t>(randomPicks); ++k) {
        out.push_back(scored[rest[k]].stroke);
        used[rest[k]] = true;
    }
    for (size_t i = 0; i < scored.size() && static_cast<int>(out.size()) < count; ++i)
        if (!used[i]) out.push_back(scored[i].stroke);
    return out;
}

void PlanSearch::BeamSearch(const LevelChoice& choice, int maxDepth, std::chrono::steady_clock::time_point deadline,
                            const std::function<bool(const Plan&, const PlayResult&)>& visit) {
    auto outOfTime = [&] { return std::chrono::steady_clock::now() >= deadline; };
    // The plays are judged as soon as their outcome is certain: no frame is watched that would
    // not change the verdict.
    PlayOptions options;
    options.untilCertain = true;
    options.wantNext = maxDepth > 0;
    std::vector<Node> beam{Node{{}, Play(choice, {}, options)}};
    bool stop = false;

    for (int depth = 1; depth <= maxDepth && !beam.empty() && !outOfTime() && !stop; ++depth) {
        options.wantNext = depth < maxDepth;
        std::vector<Node> children;
        // Every beam node's candidates, one batch of plays at a time.
        std::vector<std::pair<const Node*, Plan>> pending;
        for (const Node& node : beam)
            for (const BotStroke& candidate : node.result.next) {
                Plan plan = node.plan;
                BotStroke stroke = candidate;
                stroke.framesBefore = depth == 1 ? settings.firstStrokeFrames : settings.settleFrames;
                plan.push_back(stroke);
                pending.push_back({&node, std::move(plan)});
            }
        const size_t batch = static_cast<size_t>(std::max(1, settings.jobs)) * 2;
        for (size_t first = 0; first < pending.size() && !outOfTime() && !stop; first += batch) {
            const size_t last = std::min(pending.size(), first + batch);
            std::vector<Plan> plans;
            for (size_t i = first; i < last; ++i) plans.push_back(pending[i].second);
            std::vector<PlayResult> results = PlayAll(choice, plans, options);
            // Something over the play field took a press: draw those strokes the other way.
            std::vector<size_t> flipped;
            std::vector<Plan> retry;
            for (size_t k = 0; k < plans.size(); ++k)
                if (results[k].strokesNotTaken > pending[first + k].first->result.strokesNotTaken) {
                    std::swap(plans[k].back().a, plans[k].back().b);
                    flipped.push_back(k);
                    retry.push_back(plans[k]);
                }
            if (!retry.empty()) {
                std::vector<PlayResult> again = PlayAll(choice, retry, options);
                for (size_t j = 0; j < flipped.size(); ++j) results[flipped[j]] = std::move(again[j]);
            }
            for (size_t k = 0; k < plans.size(); ++k) {
                const Node& parent = *pending[first + k].first;
                Node child{std::move(plans[k]), std::move(results[k])};
                if (visit(child.plan, child.result)) stop = true;
                // A stroke that cut nothing, or a decided level, is not worth going on from.
                if (child.result.strokesWithoutCut + child.result.strokesNotTaken >
                        parent.result.strokesWithoutCut + parent.result.strokesNotTaken ||
                    child.result.decided)
                    continue;
                children.push_back(std::move(child));
            }
        }
        std::stable_sort(children.begin(), children.end(), [](const Node& a, const Node& b) { return Better(a.result, b.result); });
        if (children.size() > static_cast<size_t>(settings.beamWidth)) children.resize(static_cast<size_t>(settings.beamWidth));
        beam = std::move(children);
        if (!beam.empty())
            Report("  depth " + std::to_string(depth) + " best " + Percent(beam.front().result.Estimate()) + " % (" +
                   std::to_string(plays) + " plays)");
    }
}

LevelOutcome PlanSearch::Solve(const LevelChoice& choice, const LevelData& data) {
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::milliseconds(static_cast<long long>(settings.budgetSeconds * 1000));
    plays = 0;

    LevelOutcome outcome;
    outcome.choice = choice;
    outcome.file = data.name;
    outcome.title = data.title;
    outcome.movesAllowed = choice.bonus ? 0 : data.movesAllowed;
    outcome.requiredStars = data.requiredStarsForLevel;
    outcome.source = "none";
    auto finish = [&]() -> LevelOutcome& {
        outcome.plays = plays;
        outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return outcome;
    };
    auto consider = [&](const Plan& plan, const PlayResult& result, const char* source) {
        if (outcome.source == "none" || Better(result, outcome.result)) {
            outcome.plan = plan;
            outcome.result = result;
            outcome.source = source;
        }
    };

    if (!data.solution.empty()) {
        Plan plan = SolutionPlan(data);
        PlayOptions watch;
        watch.watchJams = true;
        PlayResult r = Play(choice, plan, watch);
        outcome.hasSolution = true;
        outcome.solution = r;
        Report(data.name + ": stored solution " + (r.won ? "wins" : "does not win") + " (" + Percent(r.percentCompleted) +
               " %, " + std::to_string(r.stars) + " stars, " + std::to_string(r.movesUsed) + " moves" +
               (r.outOfMovesOffer ? ", through the out-of-moves offer" : "") + ")");
        consider(plan, r, "solution");
        if ((outcome.StarsMet() && !settings.searchAlways) || !settings.search) return finish();
    }
    if (!settings.search) return finish();

    const int maxDepth = choice.bonus ? settings.maxBonusStrokes : data.movesAllowed;
    BeamSearch(choice, maxDepth, deadline, [&](const Plan& plan, const PlayResult& r) {
        consider(plan, r, "search");
        return outcome.StarsMet() && outcome.source == "search";
    });
    if (outcome.source == "search") {
        // The search stopped watching each play once its outcome was certain; the plan's replay
        // script needs the play watched to its screen.
        outcome.result = Play(choice, outcome.plan);
        Report(data.name + ": search " + (outcome.StarsMet() ? "won" : "found no win") + " after " + std::to_string(plays) +
               " plays");
    }
    return finish();
}

std::vector<std::string> ReplayScriptLines(const LevelOutcome& o, std::uint64_t seed) {
    std::vector<std::string> lines;
    lines.push_back("# " + o.file + " \"" + o.title + "\": " + (o.StarsMet() ? "won" : "not won") + ", " +
                    std::to_string(o.result.stars) + " stars, " + std::to_string(o.result.movesUsed) + " moves (" +
                    o.source + ")");
    lines.push_back("seed " + std::to_string(seed));
    if (o.choice.bonus) lines.push_back("pref int _bonusLevelFlagIndex " + std::to_string(o.choice.number - 1));
    else lines.push_back("pref int currentLevel " + std::to_string(o.choice.number));
    lines.push_back("start");
    for (const std::string& l : PlanScriptLines(o.plan)) lines.push_back(l);
    for (const std::string& l : o.result.finishLines) lines.push_back(l);
    lines.push_back("state");
    return lines;
}

} // namespace levelbot
