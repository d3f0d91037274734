#include "levelbot/PlanSearch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "core/GameObject.h"
#include "core/World.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/PhysicsLayers.h"
#include "levelbot/StrokeCandidates.h"
#include "scene/GameScene.h"
#include "slicing/Slicer.h"

namespace levelbot {
namespace {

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

bool PlanSearch::OutOfTime() const { return std::chrono::steady_clock::now() >= deadline; }

Plan PlanSearch::SolutionPlan(const LevelData& data) const {
    Plan plan;
    for (size_t i = 0; i < data.solution.size(); ++i) {
        const StrokeData& s = data.solution[i];
        plan.push_back(MakeStroke(s.a, s.b, i == 0 ? settings.firstStrokeFrames : settings.settleFrames));
    }
    return plan;
}

float PlanSearch::PendingPercent(BotSession& session) {
    // Pieces in the jug (or at its mouth) are the blender's: the shredder and the blender will
    // make them progress. A piece wedged in the funnel above is not on its way anywhere.
    const double total = session.LevelArea();
    if (total <= 0) return 0;
    double pending = 0;
    session.world().ForEachObject([&](core::GameObject* o) {
        if (!o->activeInHierarchy() || o->IsMarkedForDestroy() || !IsPieceLayer(o->layer)) return;
        if (o->position().y > GameScene::kBlenderRimY + 0.3f) return;
        if (const Item* item = o->GetComponent<Item>()) pending += item->currentArea;
    });
    return static_cast<float>(pending / total * 100.0);
}

PlayResult PlanSearch::PlayIn(BotSession& session, const LevelChoice& choice, const Plan& plan, bool wantNext) const {
    session.Start(choice);

    PlayResult r;
    const int startMoves = session.State().movesLeft;
    for (const BotStroke& s : plan) {
        session.Frames(s.framesBefore);
        const int before = session.State().movesLeft;
        if (!session.WorldStroke(s.a, s.b)) ++r.strokesNotTaken;
        else if (session.State().movesLeft == before) ++r.strokesWithoutCut;
    }

    const int captureAt = plan.empty() ? settings.firstStrokeFrames : settings.settleFrames;
    int watched = 0;
    for (;; ++watched) {
        if (wantNext && watched == captureAt) r.next = RankedCandidates(session, settings.candidatesPerNode, plan.size() + 1);
        const GameState st = session.State();
        if (st.screen == VelaScreenName::LevelComplete) {
            r.won = true;
            break;
        }
        if (st.screen == VelaScreenName::LevelFail) {
            r.failed = true;
            break;
        }
        if (st.screen == VelaScreenName::OutOfMoves) {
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
        // With moves left the level waits for the player unless it is about to decide by itself
        // (the win sequence runs, or enough area is gone); then it is watched to its outcome.
        const bool deciding = st.levelCompleted || st.percentCompleted + st.percentLost >= st.decisionPercent ||
                              (watched >= settings.scoreFrames && PendingPercent(session) > 0);
        const bool waitsForPlayer = st.movesLeft > 0 && !deciding;
        if (watched >= captureAt && ((waitsForPlayer && watched >= settings.scoreFrames) || watched >= settings.finishFrames)) break;
        session.Frames(1);
    }
    if (r.finishLines.empty() || r.declinedOutOfMoves) r.finishLines.push_back("frames " + std::to_string(std::max(watched, 1)));
    r.decided = r.won || r.failed;

    const GameState end = session.State();
    r.stars = end.stars;
    r.percentCompleted = end.percentCompleted;
    r.percentLost = end.percentLost;
    r.movesUsed = startMoves - end.movesLeft;
    r.pendingPercent = PendingPercent(session);
    r.frames = session.FrameCount();
    return r;
}

namespace {

// A play's result through a pipe, as text: numbers on one line, then the lines and strokes.
std::string Serialize(const PlayResult& r) {
    std::string out;
    char text[256];
    std::snprintf(text, sizeof text, "%d %d %d %d %.9g %.9g %.9g %d %d %d %d %d %zu %zu\n", r.won, r.failed, r.decided, r.stars,
                  double(r.percentCompleted), double(r.percentLost), double(r.pendingPercent), r.movesUsed,
                  r.strokesNotTaken, r.strokesWithoutCut, r.declinedOutOfMoves, r.frames, r.finishLines.size(), r.next.size());
    out += text;
    for (const std::string& l : r.finishLines) out += l + "\n";
    for (const BotStroke& s : r.next) {
        std::snprintf(text, sizeof text, "%.9g %.9g %.9g %.9g\n", double(s.a.x), double(s.a.y), double(s.b.x), double(s.b.y));
        out += text;
    }
    return out;
}

bool Deserialize(const std::string& text, PlayResult& r) {
    std::istringstream in(text);
    int won, failed, decided, declined;
    size_t lines, strokes;
    if (!(in >> won >> failed >> decided >> r.stars >> r.percentCompleted >> r.percentLost >> r.pendingPercent >>
          r.movesUsed >> r.strokesNotTaken >> r.strokesWithoutCut >> declined >> r.frames >> lines >> strokes))
        return false;
    r.won = won, r.failed = failed, r.decided = decided, r.declinedOutOfMoves = declined;
    std::string line;
    std::getline(in, line);
    for (size_t i = 0; i < lines && std::getline(in, line); ++i) r.finishLines.push_back(line);
    for (size_t i = 0; i < strokes; ++i) {
        BotStroke s;
        if (!(in >> s.a.x >> s.a.y >> s.b.x >> s.b.y)) return false;
        r.next.push_back(s);
    }
    return r.finishLines.size() == lines;
}

} // namespace

PlayResult PlanSearch::Play(const LevelChoice& choice, const Plan& plan, bool wantNext) {
    return PlayAll(choice, {plan}, wantNext).front();
}

std::vector<PlayResult> PlanSearch::PlayAll(const LevelChoice& choice, const std::vector<Plan>& plans, bool wantNext) {
    std::vector<PlayResult> results(plans.size());
    struct Child {
        pid_t pid;
        int fd;
        size_t index;
        std::string text;
    };
    std::vector<Child> running;
    auto reap = [&](Child& c) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(c.fd, buffer, sizeof buffer)) > 0) c.text.append(buffer, static_cast<size_t>(n));
        close(c.fd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) || !Deserialize(c.text, results[c.index])) {
            // A play that crashed is a loss; the crash itself is the soak's and the tests' to find.
            results[c.index] = PlayResult{};
            results[c.index].failed = results[c.index].decided = true;
            results[c.index].finishLines = {"# the play ended abnormally (status " + std::to_string(status) + ")"};
        }
    };
    const size_t jobs = static_cast<size_t>(std::max(1, settings.jobs));
    for (size_t i = 0; i < plans.size(); ++i) {
        ++plays;
        std::fflush(nullptr);
        int fds[2];
        const pid_t pid = pipe(fds) == 0 ? fork() : -1;
        if (pid == 0) {
            close(fds[0]);
            const std::string text = Serialize(PlayIn(prototype, choice, plans[i], wantNext));
            size_t off = 0;
            while (off < text.size()) {
                const ssize_t n = write(fds[1], text.data() + off, text.size() - off);
                if (n <= 0) break;
                off += static_cast<size_t>(n);
            }
            close(fds[1]);
            _exit(0); // no destructors: the parent's runtime is not this process's to take down
        }
        if (pid < 0) {
            // No child process: a runtime of its own for this play.
            BotSession::Options o;
            o.assetsFolder = settings.assetsFolder;
            o.seed = settings.seed;
            o.render = false;
            BotSession fresh(o);
            results[i] = PlayIn(fresh, choice, plans[i], wantNext);
            continue;
        }
        close(fds[1]);
        running.push_back({pid, fds[0], i, {}});
        if (running.size() >= jobs) {
            reap(running.front());
            running.erase(running.begin());
        }
    }
    for (Child& c : running) reap(c);
    return results;
}

std::vector<BotStroke> PlanSearch::RankedCandidates(BotSession& session, int count, std::uint64_t salt) const {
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

    struct Scored {
        BotStroke stroke;
        double score;
        std::uint64_t split; // which targets the stroke splits
        int angleBucket;
    };
    std::vector<Scored> scored;
    for (const BotStroke& s : StrokeCandidates::Generate(outlines)) {
        const geom::Segment segment{{s.a.x, s.a.y}, {s.b.x, s.b.y}};
        double cutShare = 0, smallShare = 0;
        std::uint64_t split = 0;
        for (size_t i = 0; i < targets.size(); ++i) {
            const core::SliceResult r = core::Slicer::LinearCut(*targets[i].sliceable, segment, false);
            if (r.polygons.size() < 2) continue;
            split |= std::uint64_t{1} << (i % 64);
            for (const geom::Polygon& p : r.polygons) {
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

LevelOutcome PlanSearch::Solve(const LevelChoice& choice, const LevelData& data) {
    const auto started = std::chrono::steady_clock::now();
    deadline = started + std::chrono::milliseconds(static_cast<long long>(settings.budgetSeconds * 1000));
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
        PlayResult r = Play(choice, plan);
        Report(data.name + ": stored solution " + (r.won ? "wins" : "does not win") + " (" + Percent(r.percentCompleted) +
               " %, " + std::to_string(r.stars) + " stars, " + std::to_string(r.movesUsed) + " moves)");
        consider(plan, r, "solution");
        if ((outcome.StarsMet() && !settings.searchAlways) || !settings.search) return finish();
    }
    if (!settings.search) return finish();

    const int maxDepth = choice.bonus ? settings.maxBonusStrokes : data.movesAllowed;
    std::vector<Node> beam{Node{{}, Play(choice, {}, true)}};
    bool searchWon = false;

    for (int depth = 1; depth <= maxDepth && !beam.empty() && !OutOfTime() && !searchWon; ++depth) {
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
        for (size_t first = 0; first < pending.size() && !OutOfTime() && !searchWon; first += batch) {
            const size_t last = std::min(pending.size(), first + batch);
            std::vector<Plan> plans;
            for (size_t i = first; i < last; ++i) plans.push_back(pending[i].second);
            std::vector<PlayResult> results = PlayAll(choice, plans, depth < maxDepth);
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
                std::vector<PlayResult> again = PlayAll(choice, retry, depth < maxDepth);
                for (size_t j = 0; j < flipped.size(); ++j) results[flipped[j]] = std::move(again[j]);
            }
            for (size_t k = 0; k < plans.size(); ++k) {
                const Node& parent = *pending[first + k].first;
                Node child{std::move(plans[k]), std::move(results[k])};
                consider(child.plan, child.result, "search");
                if (outcome.StarsMet() && outcome.source == "search") searchWon = true;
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
            Report(data.name + ": depth " + std::to_string(depth) + " best " + Percent(beam.front().result.Estimate()) +
                   " % (" + std::to_string(plays) + " plays)");
    }
    if (outcome.source == "search") Report(data.name + ": search " + (outcome.StarsMet() ? "won" : "found no win") + " after " +
                                           std::to_string(plays) + " plays");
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
