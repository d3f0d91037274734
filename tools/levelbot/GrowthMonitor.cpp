/*
 * Keeps the samples in run order and judges them in two ways. Add compares a level with its first
 * visit after the warm-up and records a finding at once, while Findings appends the whole-run
 * trends, which Trend fits afresh from the stored samples.
 */
#include "levelbot/GrowthMonitor.h"

#include <cstdio>

namespace levelbot {

void GrowthMonitor::Add(const std::string& levelKey, const ResourceSample& sample) {
    samples.push_back(sample);
    keys.push_back(levelKey);
    if (static_cast<int>(samples.size()) <= settings.warmupLevels) return;
    // emplace leaves an existing entry alone, so the base stays the first visit and slow growth
    // over many visits adds up.
    auto [it, first] = firstVisit.emplace(levelKey, sample);
    if (first) return;
    const ResourceSample& base = it->second;
    for (const auto& [name, field] : {std::pair{"scene objects", &ResourceSample::objects},
                                      std::pair{"live handles", &ResourceSample::handles}}) {
        // With a slack of 4, a base of 100 lets 104 pass and reports 105.
        if (sample.*field > base.*field + settings.objectSlack)
            revisitFindings.push_back(levelKey + ": " + name + " at level start grew from " + std::to_string(base.*field) +
                                      " to " + std::to_string(sample.*field) + " between visits (level " +
                                      std::to_string(samples.size()) + " of the run)");
    }
}

double GrowthMonitor::Trend(size_t ResourceSample::*field) const {
    const size_t begin = static_cast<size_t>(settings.warmupLevels);
    if (samples.size() < begin + 2) return 0;
    const double n = static_cast<double>(samples.size() - begin);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = begin; i < samples.size(); ++i) {
        const double x = static_cast<double>(i - begin), y = static_cast<double>(samples[i].*field);
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double denom = n * sxx - sx * sx;
    if (denom <= 0) return 0;
    const double slope = (n * sxy - sx * sy) / denom;
    // The slope is per level and n samples span n - 1 steps: 10 samples rising by 5 each give 45.
    return slope * (n - 1);
}

std::vector<std::string> GrowthMonitor::Findings() const {
    std::vector<std::string> out = revisitFindings;
    // With the default settings trends are judged from the 11th sample on; revisit findings are
    // returned regardless.
    if (static_cast<int>(samples.size()) - settings.warmupLevels < settings.minTrendSamples) return out;
    char text[256];
    const struct {
        const char* name;
        size_t ResourceSample::*field;
        double slack;
    } measures[] = {{"scene objects", &ResourceSample::objects, settings.trendObjects},
                    {"live handles", &ResourceSample::handles, settings.trendObjects},
                    {"heap bytes", &ResourceSample::heapBytes, settings.trendHeapBytes}};
    for (const auto& m : measures) {
        const double trend = Trend(m.field);
        if (trend > m.slack) {
            std::snprintf(text, sizeof text, "%s trend upward over %zu levels: %+.0f (tolerated %.0f)", m.name,
                          samples.size() - static_cast<size_t>(settings.warmupLevels), trend, m.slack);
            out.push_back(text);
        }
    }
    return out;
}

} // namespace levelbot
