#include "faults.h"

#include <cstdio>

namespace {

char end_mark(calculator_kind calculator)
{
    return calculator == calculator_kind::basic ? '#' : '=';
}

// The mark that ends an expression in the other calculator.
char other_end_mark(calculator_kind calculator)
{
    return calculator == calculator_kind::basic ? '=' : '#';
}

// The half-width character for a full-width one, or 0.
char half_width_of(uint32_t code_point)
{
    for (const full_width_pair *pair = full_width_marks; pair->full != nullptr; pair++) {
        size_t size;
        if (utf8_decode(pair->full, &size) == code_point)
            return pair->half;
    }
    return 0;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether `c` means something to the calculator at all.
bool known_here(calculator_kind calculator, char c)
{
    return is_digit(c) || is_arithmetic_operator(c) || c == '(' || c == ')' || c == ' ' ||
           c == end_mark(calculator) || (calculator == calculator_kind::advanced && c == '.');
}

}  // namespace

fault_case fault_classify(calculator_kind calculator, const fault_found &fault,
                          std::string_view symbol, text_encoding encoding)
{
    if (fault.how == expression_end::unclosed_open)
        return {fault_kind::unclosed_open, 0};
    if (fault.end_of_input || symbol.empty())
        return {fault_kind::end_of_input, 0};
    if (fault.how == expression_end::unmatched_close)
        return {fault_kind::unmatched_close, 0};
    if (fault.bad_number)
        return {fault_kind::bad_number, 0};
    char c = symbol[0];
    bool wants_operand = fault.want == fault_want::operand;
    if (static_cast<unsigned char>(c) >= 0x80) {
        char half = half_width_of(text_code_point(symbol, encoding));
        if (half == other_end_mark(calculator))
            return {fault_kind::wrong_end_mark, half};
        if (half != 0 && known_here(calculator, half))
            return {fault_kind::full_width, half};
        return {fault_kind::unknown_symbol, 0};
    }
    if (c == other_end_mark(calculator))
        return {fault_kind::wrong_end_mark, 0};
    if (wants_operand) {
        if (is_arithmetic_operator(c))
            return {fault_kind::operator_for_operand, 0};
        if (c == ')' || c == end_mark(calculator))
            return {fault_kind::missing_operand, 0};
    } else if (is_digit(c) || c == '(' || c == '.') {
        if (calculator == calculator_kind::basic && is_digit(c) &&
            fault.want == fault_want::operator_after_number)
            return {fault_kind::second_digit, 0};
        return {fault_kind::missing_operator, 0};
    }
    return {fault_kind::unknown_symbol, 0};
}

std::string fault_symbol_shown(std::string_view symbol, text_encoding encoding)
{
    std::string shown;
    for (size_t at = 0; at < symbol.size();) {
        text_char ch = text_char_at(symbol.substr(at), encoding);
        unsigned char lead = static_cast<unsigned char>(symbol[at]);
        if (ch.valid && (ch.size > 1 || (lead >= 0x20 && lead < 0x7F))) {
            shown.append(symbol.substr(at, ch.size));
        } else {
            for (char byte : symbol.substr(at, ch.size)) {
                char code[8];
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
        text_get(texts, calculator == calculator_kind::basic ? text_basic_operand
                                                             : text_advanced_operand);
    std::string shown = fault_symbol_shown(symbol, texts->encoding);
    auto fill = [texts](text_id id, std::initializer_list<std::string_view> values) {
        return text_fill(text_get(texts, id), values);
    };
    switch (fault.kind) {
    case fault_kind::second_digit: return fill(text_why_second_digit, {});
    case fault_kind::full_width:
        return fill(text_why_full_width, {shown, std::string(1, fault.half_width)});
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
        return fill(calculator == calculator_kind::basic ? text_why_unknown_basic
                                                         : text_why_unknown_advanced,
                    {shown});
    }
    return {};
}
