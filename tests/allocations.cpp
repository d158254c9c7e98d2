/*
 * Replaces the global operator new and delete, so that a test can count the blocks in use and make
 * a chosen allocation throw.
 */
#include "allocations.h"

#include <cstdlib>
#include <new>

namespace {

struct allocation_state {
    long in_use;
    long fail_in;  // allocations until the one that fails; negative for none
};

allocation_state &state()
{
    static allocation_state s{0, -1};
    return s;
}

}  // namespace

long allocations_in_use()
{
    return state().in_use;
}

void allocations_fail_at(long n)
{
    state().fail_in = n;
}

bool allocations_failure_pending()
{
    return state().fail_in >= 0;
}

void *operator new(std::size_t size)
{
    allocation_state &s = state();
    // At 0 this allocation fails and the count drops to -1, so later ones succeed; 2 lets two
    // through first.
    if (s.fail_in >= 0 && s.fail_in-- == 0)
        throw std::bad_alloc();
    // malloc(0) may return null, which would pass for lack of memory.
    void *block = std::malloc(size > 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    s.in_use++;
    return block;
}

void operator delete(void *block) noexcept
{
    if (block == nullptr)
        return;
    state().in_use--;
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    operator delete(block);
}
