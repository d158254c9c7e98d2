#include "advanced.h"

#include "apply.h"
#include "convert.h"

#include <cstdint>

namespace {

struct calculator {
    FILE *in;
    FILE *out;
    bool out_is_terminal;
    const text_set *texts;
    operator_stack ops;
    link_stack<double> operands;
};

void put_text(const calculator *calc, text_id id)
{
    std::fputs(text_get(calc->texts, id).c_str(), calc->out);
}

// At a terminal, what has been printed must be seen before the program
// waits for input.
void show_output(calculator *calc)
{
    if (calc->out_is_terminal)
        std::fflush(calc->out);
}

int read_number(calculator *calc, double *number)
{
    show_output(calc);
    return std::fscanf(calc->in, " %lf", number);
}

int read_symbol(calculator *calc, char *c)
{
    show_output(calc);
    return std::fscanf(calc->in, " %c", c);
}

// Reads, echoes and evaluates one expression, up to its result or an error
// message. False when the input ends first.
bool answer_expression(calculator *calc)
{
    // Each operator is echoed and carried out the moment it leaves the stack.
    auto emit = [calc](int32_t op) {
        std::fprintf(calc->out, " %c", op);
        if (apply_operator(&calc->operands, op) == apply_result::unknown_operator)
            put_text(calc, text_operator_error);
    };
    for (;;) {
        double number;
        int got = read_number(calc, &number);
        if (got == EOF)
            return false;
        if (got == 1) {
            std::fprintf(calc->out, " %f", number);
            stack_push(&calc->operands, number);
        }
        char c;
        if (read_symbol(calc, &c) != 1)
            return false;
        switch (c) {
        case '(':
            convert_open(&calc->ops);
            break;
        case ')':
            if (!convert_close(&calc->ops, emit)) {
                put_text(calc, text_unmatched_close);
                return true;
            }
            break;
        case '+': case '-': case '*': case '/':
            convert_operator(&calc->ops, c, emit);
            break;
        case '=': {
            convert_finish(&calc->ops, emit);
            double result = 0.0;  // what an expression with no operand gives
            stack_get_top(&calc->operands, &result);
            put_text(calc, text_converted);
            put_text(calc, text_advanced_result);
            std::fprintf(calc->out, "%f", result);
            return true;
        }
        default:
            put_text(calc, text_wrong_symbol);
            return true;
        }
    }
}

// False when the input ends before the line does.
bool discard_rest_of_line(FILE *in)
{
    for (int c; (c = std::getc(in)) != EOF;)
        if (c == '\n')
            return true;
    return false;
}

void clear_stacks(calculator *calc)
{
    stack_clear(&calc->ops);
    stack_clear(&calc->operands);
}

}  // namespace

int advanced_run(FILE *in, FILE *out, const text_set *texts)
{
    calculator calc{in, out, stream_is_terminal(out), texts, {}, {}};
    stack_init(&calc.ops);
    stack_init(&calc.operands);
    put_text(&calc, text_banner);
    do {
        clear_stacks(&calc);
        stack_push<int32_t>(&calc.ops, bottom_mark);
        put_text(&calc, text_prompt);
        put_text(&calc, text_label);
    } while (answer_expression(&calc) && discard_rest_of_line(in) && !std::ferror(out));
    std::fputc('\n', out);
    clear_stacks(&calc);
    return 0;
}
