// The fuzz targets linked into the replay program, by name.
#pragma once

#include <cstddef>
#include <cstdint>

struct ZvFuzzTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

extern const ZvFuzzTarget kZvFuzzTargets[];
extern const size_t kZvFuzzTargetCount;
