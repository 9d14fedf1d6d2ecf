#pragma once

#include <cstdint>

// Calls of malloc, calloc and realloc by the calling thread since it started (operator
// new and Qt's containers both end up there); malloc is wrapped in heapcounter.cpp.
std::uint64_t heapAllocationCount();
// Bytes in use on the heap right now, by every thread.
std::uint64_t heapBytesInUse();
