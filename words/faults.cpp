/*
 * Turns the place where a calculator stopped into something a person can act on. fault_locate
 * works on the bytes read so far and yields the line, the column, the shown text and the symbol at
 * fault. fault_classify takes such a symbol, with what the calculator wanted there, and picks one
 * kind of fault; fault_why turns that kind into a sentence from the text set. Nothing is kept
 * between calls: the fault_case carries what the wording needs from the classification, and the
 * same encoding has to be used throughout so that characters are cut alike.
 */
#include "faults.h"

#include "iobuf.h"

#include <algorithm>
#include <cstdio>

namespace {

// Compares plain characters rather than calling std::isspace, which depends on the locale and is
// undefined for a negative char such as a UTF-8 byte.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char end_mark(calculator_kind calculator)
{
    return calculator == calculator_kind::basic ? '#' : '=';
}

// The mark that ends an expression in the other calculator.
char other_end_mark(calculator_kind calculator)
{
    return calculator == calculator_kind::basic ? '=' : '#';
}

// The characters a Chinese input method types in place of the
// calculators' own, what to type instead, and what they are.
struct look_alike {
    const char *typed;  // UTF-8
    char half;
    fault_kind kind;
};

// No entry may have 0 as its half, since classify uses 0 for "no look-alike". The kind given for ＝
// and ＃ counts only in the calculator that ends with that mark; in the other one classify answers
// wrong_end_mark first.
constexpr look_alike look_alikes[] = {
    {"（", '(', fault_kind::full_width}, {"）", ')', fault_kind::full_width},
    {"＋", '+', fault_kind::full_width}, {"－", '-', fault_kind::full_width},
    {"＊", '*', fault_kind::full_width}, {"／", '/', fault_kind::full_width},
    {"＝", '=', fault_kind::full_width}, {"＃", '#', fault_kind::full_width},
    {"．", '.', fault_kind::full_width},
    {"０", '0', fault_kind::full_width}, {"１", '1', fault_kind::full_width},
    {"２", '2', fault_kind::full_width}, {"３", '3', fault_kind::full_width},
    {"４", '4', fault_kind::full_width}, {"５", '5', fault_kind::full_width},
    {"６", '6', fault_kind::full_width}, {"７", '7', fault_kind::full_width},
    {"８", '8', fault_kind::full_width}, {"９", '9', fault_kind::full_width},
    {"×", '*', fault_kind::times_sign}, {"÷", '/', fault_kind::division_sign},
    {"。", '.', fault_kind::punctuation}, {"·", '*', fault_kind::punctuation},
    {"—", '-', fault_kind::punctuation},
};

// The look-alike that `code_point` is, or null.
const look_alike *look_alike_of(uint32_t code_point)
{
    for (const look_alike &pair : look_alikes) {
        size_t size;
        // Code points are compared, not bytes, so the table can stay in UTF-8 while the input is
        // in another encoding.
        if (utf8_decode(pair.typed, &size) == code_point)
            return &pair;
    }
    return nullptr;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether `c` means something to the calculator at all.
bool known_here(calculator_kind calculator, char c)
{
    // The other calculator's end mark is not known here, so classify has to test for it
    // separately.
    return is_digit(c) || is_arithmetic_operator(c) || c == '(' || c == ')' || c == ' ' ||
           c == end_mark(calculator) || (calculator == calculator_kind::advanced && c == '.');
}

// The kind of the fault, for fault_classify.
fault_case classify(calculator_kind calculator, const fault_found &fault,
                    std::string_view symbol, text_encoding encoding)
{
    // The order of these tests is the rule: how the expression ended outranks the symbol found
    // there, so an unclosed bracket is reported as such even when the input has ended.
    if (fault.how == expression_end::unclosed_open)
        return {fault_kind::unclosed_open, 0};
    // The test for an empty symbol also guards the read of symbol[0] below.
    if (fault.end_of_input || symbol.empty())
        return {fault_kind::end_of_input, 0};
    if (fault.how == expression_end::unmatched_close)
        return {fault_kind::unmatched_close, 0};
    if (fault.bad_number)
        return {fault_kind::bad_number, 0};
    char c = symbol[0];
    bool wants_operand = fault.want == fault_want::operand;
    // The cast matters where char is signed: a byte such as 0xEF would be negative and never reach
    // 0x80.
    if (static_cast<unsigned char>(c) >= 0x80) {
        const look_alike *alike = look_alike_of(text_code_point(symbol, encoding));
        char half = alike != nullptr ? alike->half : 0;
        if (half == other_end_mark(calculator))
            return {fault_kind::wrong_end_mark, half};
        // A look-alike helps only if its half-width form would be accepted. The basic calculator
        // has no '.', so ．gives unknown_symbol there and full_width in the advanced one.
        if (half != 0 && known_here(calculator, half))
            return {alike->kind, half};
        return {fault_kind::unknown_symbol, 0};
    }
    if (c == other_end_mark(calculator))
        return {fault_kind::wrong_end_mark, 0};
    if (wants_operand) {
        if (is_arithmetic_operator(c))
            return {fault_kind::operator_for_operand, 0};
        if (c == ')' || c == end_mark(calculator))
            return {fault_kind::missing_operand, 0};
    } else if (is_digit(c) || c == '(' || c == '.' || (fault.letters && is_operand_letter(c))) {
        // In the basic calculator, the 2 of "12" is a second digit when the calculator wanted an
        // operator after a number; with any other want, a digit here means a missing operator.
        if (calculator == calculator_kind::basic && is_digit(c) &&
            fault.want == fault_want::operator_after_number)
            return {fault_kind::second_digit, 0};
        return {fault_kind::missing_operator, 0};
    }
    if (calculator == calculator_kind::basic && !fault.letters && is_operand_letter(c))
        return {fault_kind::letter, 0};
    return {fault_kind::unknown_symbol, 0};
}

}  // namespace

fault_case fault_classify(calculator_kind calculator, const fault_found &fault,
                          std::string_view symbol, text_encoding encoding)
{
    // The returns in classify fill only the kind and the half-width form, so letters is copied
    // here once for all of them; fault_why chooses its wording by it.
    fault_case fault_at = classify(calculator, fault, symbol, encoding);
    fault_at.letters = fault.letters;
    return fault_at;
}

std::string fault_symbol_shown(std::string_view symbol, text_encoding encoding)
{
    std::string shown;
    for (size_t at = 0; at < symbol.size();) {
        text_char ch = text_char_at(symbol.substr(at), encoding);
        unsigned char lead = static_cast<unsigned char>(symbol[at]);
        // Printable ASCII and valid multibyte characters stay as they are; a tab becomes \x09, and
        // each byte of an invalid sequence gets its own escape.
        if (ch.valid && (ch.size > 1 || (lead >= 0x20 && lead < 0x7F))) {
            shown.append(symbol.substr(at, ch.size));
        } else {
            for (char byte : symbol.substr(at, ch.size)) {
                char code[8];
                // Without the cast, a negative char would be widened to an int and print as more
                // than two digits.
                std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(byte));
                shown += code;
            }
        }
        at += ch.size;
    }
    return shown;
}

std::string fault_why(calculator_kind calculator, fault_case fault, std::string_view symbol,
                      const text_set *texts)
{
    std::string mark(1, end_mark(calculator));
    const std::string &operand =
        text_get(texts, calculator == calculator_kind::advanced ? text_advanced_operand
                        : fault.letters                         ? text_letters_operand
                                                                : text_basic_operand);
    std::string shown = fault_symbol_shown(symbol, texts->encoding);
    auto fill = [texts](text_id id, std::initializer_list<std::string_view> values) {
        return text_fill(text_get(texts, id), values);
    };
    switch (fault.kind) {
    case fault_kind::second_digit: return fill(text_why_second_digit, {});
    case fault_kind::full_width:
        // The temporary string lives until the whole return expression is done, so the view of it
        // in the list holds while text_fill runs.
        return fill(text_why_full_width, {shown, std::string(1, fault.half_width)});
    case fault_kind::times_sign: return fill(text_why_times_sign, {});
    case fault_kind::division_sign: return fill(text_why_division_sign, {});
    case fault_kind::punctuation:
        return fill(text_why_punctuation, {shown, std::string(1, fault.half_width)});
    case fault_kind::wrong_end_mark: return fill(text_why_end_mark, {mark, shown, mark});
    case fault_kind::operator_for_operand:
        return fill(text_why_operator_for_operand, {shown, operand});
    case fault_kind::missing_operand: return fill(text_why_missing_operand, {shown, operand});
    case fault_kind::missing_operator: return fill(text_why_missing_operator, {shown});
    case fault_kind::bad_number: return fill(text_why_bad_number, {shown});
    case fault_kind::unmatched_close: return fill(text_why_unmatched_close, {});
    case fault_kind::unclosed_open: return fill(text_why_unclosed_open, {});
    case fault_kind::end_of_input: return fill(text_why_end_of_input, {mark});
    case fault_kind::unknown_symbol:
    case fault_kind::letter:
        return fill(calculator == calculator_kind::advanced ? text_why_unknown_advanced
                    : fault.letters                         ? text_why_unknown_letters
                                                            : text_why_unknown_basic,
                    {shown});
    }
    return {};
}

fault_place fault_locate(std::string_view text, std::string_view pending, uint64_t at,
                         bool bad_number, text_encoding encoding)
{
    // The minimum is taken in 64 bits, before the cast, so a large offset is not cut short where
    // size_t has 32 bits.
    size_t pos = static_cast<size_t>(std::min<uint64_t>(at, text.size()));
    // The input ended at the start of a line: the mark goes after the end
    // of the line before, the last that was typed.
    if (pos == text.size() && pos > 0 && text[pos - 1] == '\n' && pending.empty())
        pos--;
    // The search starts at the byte before pos, so a line end at pos itself still belongs to this
    // line. For "1+\n2*" and pos 4 it finds 2, and the line starts at 3.
    size_t line_start = pos == 0 ? 0 : text.find_last_of("\r\n", pos - 1);
    line_start = line_start == std::string_view::npos || pos == 0 ? 0 : line_start + 1;
    fault_place place{1, 1, 1, {}, 0, {}};
    for (size_t i = 0; i < at && i < text.size(); i += text_char_at(text.substr(i), encoding).size)
        place.character++;
    bool cr = false;
    place.line += count_line_ends(text.substr(0, line_start), &cr);
    for (size_t i = line_start; i < pos; i += text_char_at(text.substr(i), encoding).size)
        place.column++;
    std::string raw(text.substr(line_start));
    // If the text stops within the line, the rest comes from pending, up to its line end: "1+*"
    // with "2=\n" pending shows "1+*2=".
    if (size_t end = raw.find_first_of("\r\n"); end != std::string::npos)
        raw.resize(end);
    else
        raw.append(pending.substr(0, pending.find_first_of("\r\n")));
    while (!raw.empty() && raw.back() == '\r')
        raw.pop_back();
    // The line as a terminal can show it: control characters as spaces,
    // bytes that make no character as their escapes; the mark under the
    // symbol in the columns of what is shown.
    std::string line;
    bool marked = false;
    for (size_t i = 0; i < raw.size();) {
        // The width is that of the line as shown so far, so a bad byte before the symbol, written
        // as \xFF, moves the mark by four columns. The test is >=, so a pos inside a character
        // still gets its mark, at the next one.
        if (!marked && i >= pos - line_start) {
            place.mark_column = text_width(line, encoding);
            marked = true;
        }
        std::string_view rest = std::string_view(raw).substr(i);
        text_char ch = text_char_at(rest, encoding);
        unsigned char lead = static_cast<unsigned char>(rest[0]);
        if (!ch.valid)
            line += fault_symbol_shown(rest.substr(0, ch.size), encoding);
        else if (ch.size == 1 && (lead < 0x20 || lead == 0x7F))
            line += ' ';
        else
            line.append(rest.substr(0, ch.size));
        i += ch.size;
    }
    // The fault lies at or after the end of the line, so the mark goes just behind the last
    // character shown.
    if (!marked)
        place.mark_column = text_width(line, encoding);
    place.line_text = std::move(line);
    // At the end of the text or on a line feed the symbol stays empty, which fault_classify takes
    // as the end of input unless a bracket was left open.
    if (pos < text.size() && text[pos] != '\n') {
        std::string_view rest = text.substr(pos);
        size_t size = text_char_at(rest, encoding).size;
        // A bad number is shown whole, up to the next blank or the end of the text: from "1.2.3+4
        // " the symbol is "1.2.3+4".
        if (bad_number)
            size = std::find_if(rest.begin(), rest.end(), is_blank) - rest.begin();
        place.symbol = rest.substr(0, size);
    }
    return place;
}
