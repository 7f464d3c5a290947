// Float to integer by truncation toward zero, as the animation parameters store integers;
// saturating instead of undefined for values beyond the 32-bit range, and 0 for NaN.
#pragma once

#include <cmath>
#include <cstdint>

namespace TarkelVoxel {

inline int32_t truncate_to_int(float v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

} // namespace TarkelVoxel
