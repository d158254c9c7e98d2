// Where a run's faults are told: on standard error, each on a line of its
// own, after the output so far.
#pragma once

#include "encoding.h"
#include "iobuf.h"
#include "texts.h"

// Flushes `out` and returns `status`, or 1 after saying on standard error
// that the output could not be written, unless a fault was reported
// before: a run tells its first fault only.
int output_finish(writer *out, int status, const text_set *texts);

// Flushes `out`, so that the two streams keep their order, then says on
// standard error what went wrong, on a line of its own; returns 1.
int report_fault(writer *out, text_id id, const text_set *texts);

// Memory that ran out while a table of steps was drawn: thrown in place of
// std::bad_alloc, so that the one catch tells it apart.
struct steps_out_of_memory {};

// Flushes `out`, if there is one, then says on standard error that memory
// ran out (`id`: text_out_of_memory, or text_steps_out_of_memory); returns
// 1. Takes no memory, so the message comes out even when the texts could
// not be loaded.
int report_out_of_memory(writer *out, text_encoding encoding,
                         text_id id = text_out_of_memory);
