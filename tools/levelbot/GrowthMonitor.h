#pragma once
#include <map>
#include <string>
#include <vector>

#include "levelbot/ResourceProbe.h"

namespace levelbot {

// Watches the soak's per-level samples for growth without bound. Two tests, after a warm-up of
// a few levels (pools, caches and the allocator settle):
//  - the same level at the same moment must hold the same number of objects every time it is
//    played (a small slack for pieces still in flight);
//  - over the whole run the objects, handles and heap bytes must show no steady upward trend
//    (least-squares slope over the run beyond a slack).
// Peak resident memory is reported, not judged: under the address sanitizer it grows with the
// sanitizer's quarantine until that is full.
class GrowthMonitor {
public:
    struct Settings {
        int warmupLevels = 3;
        size_t objectSlack = 4;      // per-level revisit: extra objects tolerated
        double trendObjects = 40;    // whole-run trend: growth tolerated over the run
        double trendHeapBytes = 24.0 * 1024 * 1024;
        int minTrendSamples = 8;
    };

    GrowthMonitor() = default;
    explicit GrowthMonitor(const Settings& s) : settings(s) {}

    void Add(const std::string& levelKey, const ResourceSample& sample);

    // One line per finding; empty when nothing grew.
    std::vector<std::string> Findings() const;

    size_t Count() const { return samples.size(); }
    const std::vector<ResourceSample>& Samples() const { return samples; }
    // The fitted growth over the run of one measure (slope times the span), for the report.
    double Trend(size_t ResourceSample::*field) const;

private:
    Settings settings;
    std::vector<ResourceSample> samples;
    std::vector<std::string> keys;
    std::map<std::string, ResourceSample> firstVisit; // after warm-up
    std::vector<std::string> revisitFindings;
};

} // namespace levelbot
