#pragma once

#include <cstdint>

// Calls of malloc, calloc and realloc since the program started (operator new and
// Qt's containers both end up there); malloc is wrapped in heapcounter.cpp.
std::uint64_t heapAllocationCount();
// Bytes in use on the heap right now.
std::uint64_t heapBytesInUse();
