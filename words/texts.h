// The calculators' own texts, written once here in UTF-8 and handed out in
// the console's encoding.
#pragma once

#include "encoding.h"
#include "events.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

enum text_id {
    text_basic_result,      // then the result, "%d"
    text_division_by_zero,
    text_basic_wrong_symbol,
    text_basic_parentheses,
    text_basic_incomplete,
    text_basic_converted,   // an expression with letters
    text_basic_hint,        // on standard error, at a terminal
    text_banner,
    text_prompt,
    text_label,
    text_continuation,     // before a line that goes on with an expression, at a terminal
    text_converted,
    text_advanced_result,   // then the result, "%f"
    text_unmatched_close,
    text_wrong_symbol,
    text_unclosed_open,
    text_incomplete,
    text_write_failed,
    text_read_failed,
    text_out_of_memory,
    text_steps_out_of_memory,  // while a table of steps is drawn, after the result
    text_usage,            // then the program's name and its help, from its options on
    text_basic_help,
    text_advanced_help,
    text_unrecognized_option,  // "%s": the program's name, the argument, the name
    text_unknown_steps_format, // "%s": the program's name, the format, the name
    text_extra_operand,        // "%s": the program's name, the argument after "--", the name
    text_steps_format_apart,   // "%s": the program's name, the format, the format, the name
    text_unknown_method,       // "%s": the program's name, the method, the name
    text_letters_for_advanced, // "%s": the program's name, the name
    text_letters_with_two_stacks, // "%s": the program's name, the name
    text_steps_conversion,   // the titles and headings of the tables of steps
    text_steps_evaluation,
    text_steps_step,
    text_steps_operator_stack,
    text_steps_operand_stack,
    text_steps_postfix,
    text_steps_input,
    text_steps_unread,
    text_steps_action,
    text_precedence_title,     // the table of the relation between operators (--precedence)
    text_precedence_corner,    // its corner: θ1 down, θ2 across
    text_precedence_end_mark,  // the line under it: the advanced calculator's '='
    text_words_operand_pushed,  // the words of each action; "%s": a symbol, an operation
    text_words_operand_emitted,
    text_words_operator_pushed,
    text_words_operator_applied,
    text_words_operator_applied_fault,  // "%s": the symbol, the operation, why it has no value
    text_words_operator_emitted,
    text_words_operator_evaluated,
    text_words_parentheses_removed,
    text_words_end_met,
    text_words_end_of_input,
    text_words_result_returned,
    text_words_fault,           // "%s": the place, what stands there, why
    text_words_fault_at_end,    // "%s": why
    text_words_fault_operation, // "%s": the operation, why
    text_words_step,            // "%s": the step's number, its words
    text_words_compared,        // the page's drawing: "%s": θ1, θ2, θ1, the relation, θ2
    text_words_compared_none,   // "%s": θ1, θ2, which cannot meet
    text_practice_fault,        // the page's practice: the answer that the expression stops
    text_practice_ask,          // "%s": the step's number, the question's, how many
    text_practice_wrong,        // "%s": why the right answer is right
    text_practice_right,        // "%s": the step's number, its words
    text_practice_score,        // "%s": how many steps, how many right the first time
    text_practice_no_mark,
    text_practice_no_steps,
    text_practice_about_advanced,  // "%s": the expression
    text_practice_about_basic,
    text_page_link_copied,         // the page's link to what it shows, copied
    text_page_link_selected,       // the clipboard refused: the link selected instead
    text_page_link_from_file,      // the page opened from a file: its links work on this computer
    text_page_link_too_long,
    text_practice_verb_emitted,    // what an operator that leaves the stack does
    text_practice_verb_applied,
    text_practice_ask_stacks,      // "%s": the step's number, the lists, the question's, how many
    text_practice_stacks_hint,
    text_practice_stacks_right,    // "%s": the step's number
    text_practice_place_stack,     // where an entry stands; "%s": its place from the bottom
    text_practice_place_form,      // in the postfix form, from the left
    text_practice_entry_wrong,     // "%s": the list and the place, the entry, the one typed, why
    text_practice_entry_missing,   // "%s": the list, how many, the place, the entry, why
    text_practice_entry_extra,     // "%s": the list, how many, the place, the one typed, why
    text_practice_because_new,     // why an entry is so; "%s": the step's number, its words
    text_practice_because_kept,    // "%s": the step's number
    text_practice_because_taken,   // "%s": the step's number, its words
    text_practice_because_never,   // "%s": the step's number
    text_practice_score_questions, // "%s": how many questions, how many right the first time
    text_practice_set_at,          // "%s": the exercise's number, how many in the set
    text_practice_set_item,        // "%s": the exercise's number, its expression, its score
    text_practice_set_total,       // "%s": how many exercises, questions, right the first time
    text_practice_about_two_stacks,  // "%s": the expression
    text_practice_about_postfix,
    text_practice_about_letters,
    text_practice_random,          // "%s": how many, the level, the seed
    text_practice_link_unknown,    // a part of the practice's link; "%s": the part
    text_practice_link_no_mark,    // "%s": an expression of the link or typed
    text_practice_link_bad,        // "%s": the part, the values it may have
    text_practice_values_method,
    text_practice_values_ask,
    text_practice_values_seed,
    text_practice_values_level,
    text_practice_values_n,
    text_why_operand_pushed,       // why an action is the right one; "%s": the symbol read
    text_why_operand_emitted,
    text_why_open_pushed,
    text_why_pushed_after_open,    // "%s": the symbol read
    text_why_pushed_on_bottom,     // "%s": the symbol read
    text_why_pushed_outranks,      // "%s": the symbol read, the top, the symbol, the top
    text_why_let_out_by_close,     // "%s": the top, the verb
    text_why_let_out_by_end,       // "%s": the end mark, the top, the verb
    text_why_let_out_by_rank,      // "%s": the top, the symbol, the top, the verb, the symbol
    text_why_parentheses_removed,
    text_why_operator_evaluated,   // "%s": the operator
    text_why_end_met,              // "%s": the end mark
    text_why_result_returned,      // "%s": the value
    text_why_fault,                // "%s": the row's words
    text_steps_result,       // then the result in its shortest form
    text_steps_unmatched,
    text_steps_wrong_symbol,
    text_steps_unclosed,
    text_steps_parentheses,
    text_steps_incomplete,
    text_steps_division_by_zero,
    text_steps_end_of_input,
    text_steps_converted,
    text_steps_left_out,     // then how many rows were left out
    text_steps_left_out_steps,  // "%s": the first and the last step left out
    text_steps_ellipsis,
    text_steps_line_break,   // a line break in the input, in one character
    // Why an expression went wrong (console/faults.h), each one sentence;
    // "%s" as each says.
    text_why_second_digit,
    text_why_full_width,       // the character typed, the one to type
    text_why_times_sign,
    text_why_division_sign,
    text_why_punctuation,      // the character typed, the one to type
    text_why_end_mark,         // the end mark here, the character typed, the end mark
    text_why_operator_for_operand,  // the operator, what an operand is here
    text_why_missing_operand,  // the symbol, what an operand is here
    text_why_missing_operator, // the symbol
    text_why_bad_number,       // the text read
    text_why_unmatched_close,
    text_why_unclosed_open,
    text_why_end_of_input,     // the end mark
    text_why_unknown_basic,    // the symbol
    text_why_unknown_advanced, // the symbol
    text_why_unknown_letters,  // the symbol: the basic calculator with --letters
    text_basic_operand,        // what an operand is, in each calculator
    text_advanced_operand,
    text_letters_operand,      // so in the basic calculator with --letters
    text_letters_option,       // after why a letter is refused, where --letters would take it
    // Where, on a pipe or in a file: the line and the column in characters.
    text_where_symbol,         // the line, the column, the symbol
    text_where_end,            // the line, the column
    // Values that are right but may surprise (on standard error).
    text_note_infinity,        // the operation, the value
    text_note_nan,             // the operation
    text_note_wrapped,         // the operation, its exact value, the value it wrapped to
    text_note_no_quotient,     // the operation: the basic calculator's division by zero
    text_note_rest,            // how many notes of the expression were not told
    text_count
};

// How an expression ended, in words, in each place it is told: the basic
// calculator's line, the advanced calculator's, and the line under a table
// of steps (text_count where there is none). The one table of them.
struct end_texts {
    text_id basic, advanced, steps;
};

inline end_texts end_texts_of(expression_end how)
{
    // In the order of expression_end.
    constexpr end_texts table[] = {
        {text_basic_result, text_advanced_result, text_steps_result},
        {text_division_by_zero, text_count, text_steps_division_by_zero},
        {text_basic_wrong_symbol, text_wrong_symbol, text_steps_wrong_symbol},
        {text_basic_parentheses, text_unmatched_close, text_steps_unmatched},
        {text_basic_parentheses, text_unclosed_open, text_steps_unclosed},
        {text_basic_parentheses, text_unmatched_close, text_steps_parentheses},
        {text_basic_incomplete, text_incomplete, text_steps_incomplete},
        {text_count, text_count, text_count},
        {text_basic_converted, text_count, text_steps_converted},
    };
    static_assert(std::size(table) == static_cast<size_t>(expression_end::converted) + 1);
    return table[static_cast<int>(how)];
}


// Room enough for text_out_of_memory and text_steps_out_of_memory in any
// encoding, which are written where no memory is left to take.
constexpr size_t text_out_of_memory_room = 64;

// The texts as UTF-8, in the order of text_id.
const char *text_utf8(text_id id);

struct text_set {
    std::string text[text_count];
    text_encoding encoding;
};

// The texts, but for those of the tables of steps (text_steps_conversion
// to text_steps_line_break), which cost a run without --steps nothing:
// texts_load_steps loads them.
void texts_load(text_set *texts, text_encoding encoding);
void texts_load_steps(text_set *texts);

// `text` with each "%s" replaced by the next of `values`.
std::string text_fill(const std::string &text, std::initializer_list<std::string_view> values);

inline const std::string &text_get(const text_set *texts, text_id id)
{
    return texts->text[id];
}
