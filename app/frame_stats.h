// Frame times over the last second, for the developer overlay: the average and the worst.
// A fixed ring of samples, so recording a frame never allocates.
#pragma once

#include <array>
#include <cstddef>

namespace app {

class FrameStats {
public:
    // One frame that took `seconds` and ended at `end_time` (seconds on any steady clock).
    void record(double end_time, double seconds);
    // Over the frames that ended within the second before `now`; 0 when there are none.
    double average(double now) const;
    double worst(double now) const;
    size_t count(double now) const;

    // More frames than this a second are summed over the latest ones only.
    static constexpr size_t kCapacity = 512;

private:
    struct Sample {
        double end_time = 0.0, seconds = 0.0;
    };
    template <typename F> void for_each_recent(double now, F&& f) const;
    std::array<Sample, kCapacity> samples_{};
    size_t next_ = 0, size_ = 0;
};

} // namespace app
