// Feeds arbitrary bytes to a calculator's whole input handling as its
// standard input and collects its output in memory.
#pragma once

#include "iobuf.h"
#include "program.h"
#include "session.h"
#include "texts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The output and exit status of one run.
// With `tables` not null, the tables of steps are written as the console
// writes them, in its format and width, into the same output.
inline int fuzz_run_once(calculator_run *run, const uint8_t *data, size_t size,
                         steps_wanted *tables, std::string *output)
{
    auto in = std::make_unique<reader>();
    auto out = std::make_unique<writer>();
    reader_init_memory(in.get(), data, size);
    writer_init_memory(out.get(), output);
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    texts_load_steps(&texts);
    console_session session;
    session_init(&session, out.get());
    if (tables != nullptr)
        tables->out = out.get();
    int status = run(in.get(), out.get(), &session, &texts, tables);
    writer_flush(out.get());
    return status;
}

// Whether every operator of a postfix form found two operands, and a
// finished expression left exactly one value.
inline bool postfix_holds(const std::vector<std::string_view> &tokens, bool finished)
{
    long depth = 0;
    for (std::string_view token : tokens) {
        bool op = token == "+" || token == "-" || token == "*" || token == "/";
        if (op && depth < 2)
            return false;
        depth += op ? -1 : 1;
    }
    return !finished || depth == 1;
}

// The basic calculator prints its postfix form, one character a symbol,
// and then the result or a message on a line of its own; the form is
// whole when a result or a division by zero follows.
inline bool basic_postfix_holds(std::string_view output)
{
    std::string_view postfix = output.substr(0, output.find('\n'));
    std::vector<std::string_view> tokens;
    for (size_t i = 0; i < postfix.size(); i++)
        tokens.push_back(postfix.substr(i, 1));
    bool finished = output.find("\n结果为：") != std::string_view::npos ||
                    output.find("\n错误：除数不能为零") != std::string_view::npos;
    return postfix_holds(tokens, finished);
}

// The advanced calculator echoes each operand and operator after the label,
// each behind a space, up to the converted line or a message.
inline bool advanced_postfix_holds(std::string_view output)
{
    const std::string_view label = "中缀表达式：    ->", converted = "    （已转换为后缀表达式）";
    for (size_t at = output.find(label); at != std::string_view::npos;
         at = output.find(label, at)) {
        at += label.size();
        std::string_view echo = output.substr(at);
        echo = echo.substr(0, std::min(echo.find('\n'), echo.find(converted)));
        bool finished = output.substr(at + echo.size()).starts_with(converted);
        std::vector<std::string_view> tokens;
        for (size_t space = echo.find(' '); space != std::string_view::npos;) {
            size_t next = echo.find(' ', space + 1);
            tokens.push_back(echo.substr(space + 1, next - space - 1));
            space = next;
        }
        if (!postfix_holds(tokens, finished))
            return false;
    }
    return true;
}

// A terminal narrower than any table's headings.
inline int fuzz_narrow_terminal()
{
    return 17;
}

// Once as it is and once with the tables of steps, which change nothing
// but the output; the input's size picks how the tables are written.
// `holds` checks the postfix form in the output.
inline void fuzz_run(calculator_run *run, const uint8_t *data, size_t size,
                     bool (*holds)(std::string_view output))
{
    std::string output, with_steps;
    steps_wanted ways[] = {{step_format::text, nullptr, nullptr},
                           {step_format::text, nullptr, fuzz_narrow_terminal},
                           {step_format::tsv, nullptr, nullptr},
                           {step_format::markdown, nullptr, nullptr}};
    steps_wanted *steps = &ways[size % 4];
    int status = fuzz_run_once(run, data, size, nullptr, &output);
    // Every run ends with a line feed or a result the program stands by.
    if (output.empty() || (status != 0 && status != 1))
        std::abort();
    // No operator is ever applied to fewer than two operands.
    if (!holds(output))
        std::abort();
    if (fuzz_run_once(run, data, size, steps, &with_steps) != status ||
        with_steps.size() < output.size())
        std::abort();
}
