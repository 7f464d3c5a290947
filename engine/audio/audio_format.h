// The one sample format the mixer works in. Clips are converted to it once, when they load, so
// mixing never converts anything.
#pragma once

namespace engine {

constexpr int kAudioRate = 48000; // frames per second
constexpr int kAudioChannels = 2; // interleaved left, right
using AudioSample = float;        // nominal range [-1, 1]

} // namespace engine
