#include "heapcounter.h"

#include <malloc.h>

#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
}

namespace {
// Per thread, so that what another thread allocates (the log file's writer, the network's
// threads) never lands on the painting thread's count. Static TLS of the program itself:
// reaching it allocates nothing, so malloc may use it.
thread_local std::uint64_t t_allocations = 0;
} // namespace

extern "C" void* malloc(std::size_t size)
{
    ++t_allocations;
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    ++t_allocations;
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size)
{
    ++t_allocations;
    return __libc_realloc(pointer, size);
}

std::uint64_t heapAllocationCount()
{
    return t_allocations;
}

std::uint64_t heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
