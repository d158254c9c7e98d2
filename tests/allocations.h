// The unit tests' own operator new: it counts the blocks in use, and fails
// where a test asks, so that memory can run out at any allocation.
#pragma once

// Blocks from operator new not yet deleted.
long allocations_in_use();

// The allocation `n` allocations from now (0: the next) throws
// std::bad_alloc, once; a negative `n` fails none.
void allocations_fail_at(long n);

// Whether an allocation asked to fail has not come yet.
bool allocations_failure_pending();
