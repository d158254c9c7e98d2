// Why an expression went wrong, in words a learner can act on. A
// calculator tells where it went wrong and what it wanted there
// (fault_found, core/events.h); here the fault and the character at that
// place are sorted into a kind (fault_classify), and each kind has one
// sentence (fault_why), with the texts in texts.cpp. The console's
// diagnostics, the tables of steps and the page all take their sentence
// from here, so that a fault is explained the same way everywhere.
#pragma once

#include "events.h"
#include "texts.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class calculator_kind { basic, advanced };

enum class fault_kind {
    second_digit,          // the basic calculator: a digit right after a digit
    full_width,            // a full-width （ ） ＋ － ＊ ／ or digit, where the
                           // half-width one has a meaning
    times_sign,            // ×, where '*' has a meaning
    division_sign,         // ÷, where '/' has a meaning
    punctuation,           // 。 · —, which a Chinese input method types for . * -
    wrong_end_mark,        // '#' in the advanced calculator, '=' in the basic one
    operator_for_operand,  // + - * / where an operand must come
    missing_operand,       // ')' or the end mark where an operand must come
    missing_operator,      // an operand or a '(' right after an operand
    bad_number,            // the advanced calculator: a number not written right
    unmatched_close,       // a ')' without its '('
    unclosed_open,         // a '(' left open at the end (the fault's place is the '(')
    end_of_input,          // the input ended inside the expression
    unknown_symbol,        // any other symbol, a letter in the advanced calculator
    letter,                // the basic calculator without --letters: a letter
                           // (is_operand_letter), unknown as any other symbol
};

struct fault_case {
    fault_kind kind;
    char half_width;  // for a look-alike of the calculator's own: the character to type
    bool letters = false;  // a letter was an operand there (--letters)
};

// `symbol` is what the calculator read at the fault's place, in `encoding`:
// the whole character (or the advanced calculator's number text), empty at
// the end of input.
fault_case fault_classify(calculator_kind calculator, const fault_found &fault,
                          std::string_view symbol, text_encoding encoding);

// The sentence for the case, in the texts' encoding, without a line feed.
// `symbol` as for fault_classify, in the texts' encoding.
std::string fault_why(calculator_kind calculator, fault_case fault, std::string_view symbol,
                      const text_set *texts);

// The symbol as a learner should see it quoted: control characters and
// bytes that make no character shown by their code.
std::string fault_symbol_shown(std::string_view symbol, text_encoding encoding);

// Where a fault is, as the diagnostics and the tables of steps both tell
// it: the place `at` of an expression's `text`, with the text after it
// that is already read but not taken (`pending`) for the rest of its line;
// its line and column, and its place in the whole text, from 1 and in
// characters, and the symbol that stands there.
struct fault_place {
    uint64_t line;
    uint64_t column;
    uint64_t character;     // in the whole text, line breaks counted as characters
    std::string line_text;  // the whole line, control characters as spaces
    int mark_column;        // display columns before the symbol in line_text
    std::string symbol;     // the whole character there (for a bad number, its text)
};

fault_place fault_locate(std::string_view text, std::string_view pending, uint64_t at,
                         bool bad_number, text_encoding encoding);
