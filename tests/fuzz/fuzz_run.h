// Feeds arbitrary bytes to a calculator's whole input handling as its
// standard input and collects its output in memory, and what it writes to
// standard error in a file of its own.
#pragma once

#include "iobuf.h"
#include "program.h"
#include "session.h"
#include "texts.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

// Standard error goes to a file in memory while it lives, and what was
// written there is `taken` when it ends: the diagnostics and reports write
// to stderr themselves.
struct stderr_capture {
    int saved;
    int file;
};

inline stderr_capture stderr_capture_start()
{
    std::fflush(stderr);
    stderr_capture capture{dup(2), memfd_create("stderr", 0)};
    if (capture.saved < 0 || capture.file < 0 || dup2(capture.file, 2) < 0)
        std::abort();
    return capture;
}

inline std::string stderr_capture_end(stderr_capture capture)
{
    std::fflush(stderr);
    dup2(capture.saved, 2);
    close(capture.saved);
    std::string taken;
    char buffer[4096];
    lseek(capture.file, 0, SEEK_SET);
    for (ssize_t got; (got = read(capture.file, buffer, sizeof buffer)) > 0;)
        taken.append(buffer, static_cast<size_t>(got));
    close(capture.file);
    return taken;
}

// The output, standard error and exit status of one run, with the texts
// and the input read in `encoding`.
// With `tables` not null, the tables of steps are written as the console
// writes them, in its format and width, into the same output.
inline int fuzz_run_once(calculator_run *run, const uint8_t *data, size_t size,
                         steps_wanted *tables, const run_options *options, std::string *output,
                         std::string *errors, text_encoding encoding = text_encoding::utf8)
{
    auto in = std::make_unique<reader>();
    auto out = std::make_unique<writer>();
    reader_init_memory(in.get(), data, size);
    in->encoding = encoding;
    writer_init_memory(out.get(), output);
    text_set texts;
    texts_load(&texts, encoding);
    texts_load_steps(&texts);
    console_session session;
    session_init(&session, out.get());
    if (tables != nullptr)
        tables->out = out.get();
    stderr_capture capture = stderr_capture_start();
    int status = run(in.get(), out.get(), &session, &texts, tables, options);
    writer_flush(out.get());
    *errors = stderr_capture_end(capture);
    return status;
}

// Whether every byte of `text` is part of a character of `encoding`, as
// iconv reads it: the programs show the bytes of the input that make none
// by their escapes, such as \xE4\xB8, on both streams.
inline bool fuzz_all_characters(std::string_view text, text_encoding encoding)
{
    iconv_t cd = iconv_open("UTF-32LE", encoding == text_encoding::gbk ? "GBK" : "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        std::abort();
    bool whole = true;
    char *in = const_cast<char *>(text.data());
    size_t in_left = text.size();
    while (in_left > 0 && whole) {
        char buffer[1024];
        char *out = buffer;
        size_t out_left = sizeof buffer;
        if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1) && errno != E2BIG)
            whole = false;
    }
    iconv_close(cd);
    return whole;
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
// whole when a result, a division by zero or the line of an expression
// with letters follows.
inline bool basic_postfix_holds(std::string_view output)
{
    std::string_view postfix = output.substr(0, output.find('\n'));
    std::vector<std::string_view> tokens;
    for (size_t i = 0; i < postfix.size(); i++)
        tokens.push_back(postfix.substr(i, 1));
    bool finished = output.find("\n结果为：") != std::string_view::npos ||
                    output.find("\n错误：除数不能为零") != std::string_view::npos ||
                    output.find("\n含字母的算术式只转换为后缀式") != std::string_view::npos;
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
// but the output; the input's size picks how the tables are written, and
// whether letters are operands (the advanced calculator takes no options).
// Once more with the tables in GBK. `holds` checks the postfix form in the
// output; every byte written, on either stream, is part of a character.
inline void fuzz_run(calculator_run *run, const uint8_t *data, size_t size,
                     bool (*holds)(std::string_view output))
{
    std::string output, errors, with_steps, steps_errors;
    steps_wanted ways[] = {{step_format::text, nullptr, nullptr},
                           {step_format::text, nullptr, fuzz_narrow_terminal},
                           {step_format::tsv, nullptr, nullptr},
                           {step_format::markdown, nullptr, nullptr}};
    steps_wanted *steps = &ways[size % 4];
    const run_options options{size / 4 % 2 == 1};
    int status = fuzz_run_once(run, data, size, nullptr, &options, &output, &errors);
    // Every run ends with a line feed or a result the program stands by.
    if (output.empty() || (status != 0 && status != 1))
        std::abort();
    // No operator is ever applied to fewer than two operands.
    if (!holds(output))
        std::abort();
    if (fuzz_run_once(run, data, size, steps, &options, &with_steps, &steps_errors) != status ||
        with_steps.size() < output.size())
        std::abort();
    for (const std::string *written : {&output, &errors, &with_steps, &steps_errors})
        if (!fuzz_all_characters(*written, text_encoding::utf8))
            std::abort();
    std::string gbk, gbk_errors;
    if (fuzz_run_once(run, data, size, steps, &options, &gbk, &gbk_errors, text_encoding::gbk) !=
            status ||
        !fuzz_all_characters(gbk, text_encoding::gbk) ||
        !fuzz_all_characters(gbk_errors, text_encoding::gbk))
        std::abort();
}
