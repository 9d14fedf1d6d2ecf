#pragma once

#include <cstdint>

// Heap allocations made through operator new since the program started; the program's
// operator new is replaced in allocationcounter.cpp.
std::uint64_t allocationCount();
