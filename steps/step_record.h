// The record of a run's actions: for each action of the operator-precedence
// algorithm, what it was and on what, with both stacks as they stood before
// it; the expression's text kept once. Plain data, nothing formatted: the
// renderers (step_text.h, step_page.h) make it into tables and the page's
// drawing, and step_words.h says each action in words for all of them.
#pragma once

#include "events.h"
#include "iobuf.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A table keeps its first rows and its last (the result or the fault);
// the ones between are only counted, so that a long input cannot take all
// memory.
constexpr size_t step_rows_max = 1000;

// A stack in a row keeps at most this many of its top entries: more stand
// only in a last row past the others.
constexpr size_t step_stack_max = 1000;

// The textbook's tables: the one-pass evaluation (the advanced
// calculator), and the conversion to postfix form and its evaluation (the
// basic calculator).
enum class step_pass : uint8_t { one_pass, conversion, evaluation };

// An entry of a postfix form: an operator, or an operand.
struct step_entry {
    int32_t op;    // 0 for an operand
    double value;  // the operand
    char letter;   // an operand that is a letter, which has no value (--letters); else 0
};

// Where a row's action rests on how two symbols stand: θ1, the operator
// on the stack, against θ2, the symbol read (an end of input as the end
// mark '#', and so the advanced calculator's '='), and how they stand, as
// operator_precedence says: '<' (θ2 goes onto the stack), '>' (θ1 leaves
// it), '=' (a pair of parentheses, or the end mark and the bottom), or 0
// where the two cannot meet and the expression stops. `on_stack` is 0 in a
// row that compares nothing.
struct step_comparison {
    int32_t on_stack, read;
    char relation;
};

template <typename T>
struct step_stack {
    std::vector<T> entries;  // bottom to top: the top ones
    uint64_t below;          // entries under them, left out
};

struct step_row {
    uint64_t number;     // of the step: rows left out count too
    action_kind kind;
    expression_end fault;   // for a fault, and for a division by zero in integers
    int32_t symbol;      // the operator or parenthesis acted on, or the end mark
    uint64_t at;         // the current symbol's first byte in the record's text
    uint32_t bytes_read; // of a number, and of what a fault read
    bool found_heard;    // for a fault: the calculator said where and what it wanted
    fault_found found;   // so (its place in the record's text)
    double value;        // an operand, or the result returned
    double a, b, result; // an application's operands and value
    bool has_result;     // an application gave a value
    uint64_t postfix;    // the entries of the record's postfix form before it
    step_comparison compared;
    step_stack<int32_t> ops;
    step_stack<double> operands;
};

struct step_record {
    step_pass pass;
    bool integers;       // operands are 32-bit integers
    // What the rows read: the expression's text, from its first byte to
    // the last one read; in an evaluation, the postfix form, its entries
    // spaced as the conversion's cells show them.
    std::string text;
    // The postfix form made: the conversion's whole; the one pass's, as
    // far as the kept rows go (its last row, past left-out ones, has no
    // more of it).
    std::vector<step_entry> postfix;
    std::vector<step_row> rows; // the first step_rows_max, then the last
    uint64_t left_out;          // rows between those, only counted
    bool ended;                 // `end` is known: the table's last line says it
    expression_end end;
    double result;
};

// Where a recorder hands each finished record: a plain function on a
// context (the console writes it, step_console.h; the page keeps it).
struct step_sink {
    // Takes the record, which it may move from; may throw std::bad_alloc.
    void (*take)(void *context, step_record *record);
    void *context;
};

// The listener that keeps the record: a table for each expression of the
// advanced calculator, a conversion and an evaluation for the basic one.
struct step_recorder {
    const step_sink *sink;
    reader *in;             // whose text it keeps
    step_pass first;        // of an expression's tables
    bool integers;
    step_record record;     // being made
    step_record conversion; // finished, shown with its evaluation
    uint64_t start;         // the place of the expression's first byte in the input
    uint64_t steps;         // rows so far, left out or not
    step_row last;          // the newest row past the kept ones
    bool has_last;
    const link_stack<int32_t> *operands;  // an evaluation's, for `last`
    std::vector<uint64_t> entry_at;  // an evaluation's: where each entry stands in its text
    bool found_heard;       // a fault_found waits for the fault's row
    fault_found found;
};

// `first`: one_pass for the advanced calculator's method, conversion for
// the basic's.
void step_recorder_start(step_recorder *r, step_pass first, bool integers, reader *in,
                         const step_sink *sink);

void listen(step_recorder *r, const expression_started &event);
void listen(step_recorder *r, const action_taken<int32_t> &event);
void listen(step_recorder *r, const action_taken<double> &event);
void listen(step_recorder *r, const number_read<int32_t> &event);
void listen(step_recorder *r, const number_read<double> &event);
void listen(step_recorder *r, const operator_emitted &event);
void listen(step_recorder *r, const operator_applied<int32_t> &event);
void listen(step_recorder *r, const operator_applied<double> &event);
void listen(step_recorder *r, const fault_found &event);
void listen(step_recorder *r, const conversion_ended &event);
void listen(step_recorder *r, const expression_ended<int32_t> &event);
void listen(step_recorder *r, const expression_ended<double> &event);
