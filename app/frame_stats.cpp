// The ring of frame samples and the sums over its last second.
#include "app/frame_stats.h"

#include <algorithm>

namespace app {

namespace {
constexpr double kWindow = 1.0; // seconds
}

void FrameStats::record(double end_time, double seconds) {
    samples_[next_] = Sample{end_time, seconds};
    next_ = (next_ + 1) % kCapacity;
    size_ = std::min(size_ + 1, kCapacity);
}

template <typename F> void FrameStats::for_each_recent(double now, F&& f) const {
    // Newest first; stop at the first sample older than the window.
    for (size_t i = 0; i < size_; ++i) {
        const Sample& s = samples_[(next_ + kCapacity - 1 - i) % kCapacity];
        if (now - s.end_time > kWindow)
            break;
        f(s.seconds);
    }
}

double FrameStats::average(double now) const {
    double sum = 0.0;
    size_t n = 0;
    for_each_recent(now, [&](double s) {
        sum += s;
        ++n;
    });
    return n == 0 ? 0.0 : sum / double(n);
}

double FrameStats::worst(double now) const {
    double w = 0.0;
    for_each_recent(now, [&](double s) { w = std::max(w, s); });
    return w;
}

size_t FrameStats::count(double now) const {
    size_t n = 0;
    for_each_recent(now, [&](double) { ++n; });
    return n;
}

} // namespace app
