#include "program.h"

#include "line_editor.h"
#include "platform.h"
#include "report.h"
#include "session.h"
#include "step_console.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

std::string usage(const char *program, text_id help, const text_set *texts)
{
    return text_get(texts, text_usage) + program + text_get(texts, help);
}

// The format named after "--steps="; false for no format.
bool steps_format(std::string_view name, step_format *format)
{
    for (auto [known, value] : {std::pair{"text", step_format::text},
                                std::pair{"tsv", step_format::tsv},
                                std::pair{"markdown", step_format::markdown}})
        if (name == known) {
            *format = value;
            return true;
        }
    return false;
}

// The method named after "--method="; false for no method.
bool steps_method(std::string_view name, step_method *method)
{
    for (auto [known, value] : {std::pair{"two-stacks", step_method::two_stacks},
                                std::pair{"postfix", step_method::postfix}})
        if (name == known) {
            *method = value;
            return true;
        }
    return false;
}

int usage_error(const text_set *texts, text_id id, std::initializer_list<std::string_view> values)
{
    std::string message = text_fill(text_get(texts, id), values);
    std::fputs(message.c_str(), stderr);
    return 2;
}

// The exit status when an argument decides it, or -1 to run the calculator
// (or with `precedence`, to print the relation's table in its place).
// Options act in order; "--" ends them, and no operand may follow: one
// that does is named as an extra operand.
int handle_arguments(int argc, char **argv, const char *program, calculator_kind calculator,
                     text_id help, const text_set *texts, writer *out, bool *steps,
                     steps_wanted *wanted, bool *precedence, run_options *options)
{
    step_format *format = &wanted->format;
    *steps = false;
    *precedence = false;
    options->letters = false;
    for (int i = 1; i < argc; i++) {
        std::string_view argument = argv[i];
        if (argument == "--") {
            // The calculators take no operands.
            if (i + 1 == argc)
                return -1;
            return usage_error(texts, text_extra_operand, {program, argv[i + 1], program});
        } else if (argument == "--help" || argument == "-h") {
            writer_put(out, usage(program, help, texts));
            return 0;
        } else if (argument == "--version" || argument == "-V") {
            writer_put(out, std::string(program) + " " MORVEL_VERSION "\n");
            return 0;
        } else if (argument == "--steps") {
            *steps = true;
            *format = step_format::text;
            continue;
        } else if (argument.starts_with("--method=")) {
            // Tables of the method named, in text unless --steps names a format.
            std::string_view name = argument.substr(9);
            if (!steps_method(name, &wanted->method))
                return usage_error(texts, text_unknown_method, {program, name, program});
            *steps = true;
            continue;
        } else if (argument.starts_with("--steps=")) {
            std::string_view name = argument.substr(8);
            if (!steps_format(name, format))
                return usage_error(texts, text_unknown_steps_format, {program, name, program});
            *steps = true;
            continue;
        } else if (argument == "--precedence") {
            // Like --steps, it acts once all are read: a later --steps=FORMAT
            // names its format, and --help or --version anywhere comes first.
            *precedence = true;
            continue;
        } else if (argument == "--letters") {
            // The advanced calculator's numbers have letters of their own
            // (2e3, inf): a letter cannot be an operand there.
            if (calculator != calculator_kind::basic)
                return usage_error(texts, text_letters_for_advanced, {program, program});
            options->letters = true;
            continue;
        }
        // A format given as a word of its own: how to give it.
        step_format named;
        if (i > 1 && std::string_view(argv[i - 1]) == "--steps" && steps_format(argument, &named))
            return usage_error(texts, text_steps_format_apart,
                               {program, argument, argument, program});
        if (argument == "--method")
            return usage_error(texts, text_unknown_method, {program, "", program});
        return usage_error(texts, text_unrecognized_option, {program, argument, program});
    }
    // Options that cannot go together are refused here, once all are read,
    // whatever their order: letters have no values for the one pass to
    // carry out.
    if (options->letters && wanted->method == step_method::two_stacks)
        return usage_error(texts, text_letters_with_two_stacks, {program, program});
    return -1;
}

// At a terminal the text tables fit it: COLUMNS when it holds a number, so
// that a user can choose, else the window's width. One column less, as 79
// for 80: a line that fills the last column leaves some consoles on an
// empty line after it.
int terminal_line_width()
{
    int columns = 0;
    if (const char *variable = std::getenv("COLUMNS"); variable != nullptr) {
        const char *end = variable + std::strlen(variable);
        auto [stop, error] = std::from_chars(variable, end, columns);
        if (error != std::errc() || stop != end)
            columns = 0;
    }
    if (columns <= 0)
        columns = platform_terminal_columns(1);
    return columns > 0 ? columns - 1 : step_line_width;
}

// The C++ runtime ends the program through here. Memory is the reason when
// no exception is in flight (the runtime could not make the one that says
// so) or when the one in flight is a std::bad_alloc; anything else ends as
// it would without this (GNU's runtime names the exception first). `throw;`
// rethrows without taking memory.
[[noreturn]] void end_on_terminate()
{
    bool memory = std::current_exception() == nullptr;
    if (!memory) {
        try {
            throw;
        } catch (const std::bad_alloc &) {
            memory = true;
        } catch (...) {
        }
    }
    if (memory) {
        report_out_of_memory(nullptr, console_encoding());
        std::_Exit(1);
    }
#ifdef __GLIBCXX__
    __gnu_cxx::__verbose_terminate_handler();
#endif
    std::abort();
}

// What a run has set up, for the one place that ends it when memory runs
// out.
struct program_state {
    std::unique_ptr<writer> out;     // the transcript
    std::unique_ptr<writer> tables;  // the tables of steps, when they go elsewhere
    std::unique_ptr<reader> in;
    console_session session;  // its editor, when it has one, is closed on the way out
};

// Reads the lines through the line editor when standard input and output
// are a terminal and the transcript goes to the latter. An editor that
// cannot be set up is done without, the terminal's own line input still
// works; memory that runs out meanwhile ends the run, as anywhere else.
void open_input(program_state *state)
{
    state->in.reset(new reader);
    console_session *session = &state->session;
    session_init(session, state->out.get());
    session->fd = 0;
    bool at_terminal = platform_is_terminal(0) && platform_is_terminal(state->out->fd);
    if (at_terminal && state->out->fd == 1)
        session->editor = line_editor_open();
    session_use_source(session, session->editor != nullptr ? &editor_lines : &fd_lines,
                       at_terminal);
    session_reader(session, state->in.get());
}

int run_program(program_state *state, text_encoding encoding, int argc, char **argv,
                const char *program, calculator_kind calculator, text_id help,
                calculator_run *run)
{
    text_set texts;
    texts_load(&texts, encoding);
    // The buffers are left as they are (default-initialized, as
    // make_unique_for_overwrite would leave them, which not every C++
    // library has): zeroing them costs more than a short run.
    state->out.reset(new writer);
    writer_init_fd(state->out.get(), 1);
    bool steps, precedence;
    steps_wanted wanted{step_format::text, state->out.get(), nullptr, step_method::own};
    run_options options;
    int status = handle_arguments(argc, argv, program, calculator, help, &texts,
                                  state->out.get(), &steps, &wanted, &precedence, &options);
    if (platform_is_terminal(1))
        wanted.line_width = terminal_line_width;
    if (status < 0) {
        if (steps || precedence)
            texts_load_steps(&texts);
        // Tab-separated tables have standard output to themselves, so that
        // a file keeps them alone; the transcript is shown on standard
        // error.
        if (steps && wanted.format == step_format::tsv) {
            writer_init_fd(state->out.get(), 2);
            state->tables.reset(new writer);
            writer_init_fd(state->tables.get(), 1);
            wanted.out = state->tables.get();
        }
        // The relation's table stands in for the calculator's run.
        if (precedence) {
            console_precedence(&wanted, state->out.get(), &texts);
            status = 0;
        }
    }
    if (status < 0) {
        open_input(state);
        state->in->encoding = encoding;
        status = run(state->in.get(), state->out.get(), &state->session, &texts,
                     steps ? &wanted : nullptr, &options);
        line_editor_close(state->session.editor);
        state->session.editor = nullptr;
        session_end(&state->session);
    }
    if (state->tables != nullptr) {
        // The transcript is on standard error: a message that the tables
        // could not be written starts a line of its own under it.
        writer *transcript = state->out.get();
        if (!writer_flush(state->tables.get()) && writer_mid_line(transcript))
            writer_put_char(transcript, '\n');
        writer_flush(transcript);
        status = output_finish(state->tables.get(), status, &texts);
    }
    return output_finish(state->out.get(), status, &texts);
}

}  // namespace

int run_status(writer *out, const text_set *texts, run_end how)
{
    switch (how) {
    case run_end::clean: return 0;
    case run_end::unfinished:
    case run_end::unanswered: return 1;
    case run_end::read_failed: return report_fault(out, text_read_failed, texts);
    }
    return 1;
}

// Compared in place, with no copy: memory may already be short.
bool program_started_as(const char *argv0, std::string_view name)
{
    if (argv0 == nullptr)
        return false;
    std::string_view base = argv0;
    // npos + 1 is 0: a name without a directory stays whole.
#ifdef _WIN32
    // File names are case-blind there, and ".exe" may be left out.
    base.remove_prefix(base.find_last_of("/\\:") + 1);
    auto same = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    };
    if (base.size() > 4 && same(base.substr(base.size() - 4), ".exe"))
        base.remove_suffix(4);
    return same(base, name);
#else
    base.remove_prefix(base.find_last_of('/') + 1);
    return base == name;
#endif
}

int program_main(int argc, char **argv, const char *program, calculator_kind calculator,
                 text_id help, calculator_run *run)
{
    // Found with no memory taken: the message that memory ran out needs it.
    text_encoding encoding = console_encoding();
    std::set_terminate(end_on_terminate);
    program_state state{};
    // Every allocation of a run happens in here, and memory that runs out
    // anywhere (a calculator, a listener, the session) throws to this one
    // catch: the run ends with the message after the output so far and
    // status 1, the terminal put back first.
    try {
        return run_program(&state, encoding, argc, argv, program, calculator, help, run);
    } catch (const std::bad_alloc &) {
        line_editor_close(state.session.editor);
        if (state.tables != nullptr)
            writer_flush(state.tables.get());
        return report_out_of_memory(state.out.get(), encoding);
    } catch (const steps_out_of_memory &) {
        line_editor_close(state.session.editor);
        if (state.tables != nullptr)
            writer_flush(state.tables.get());
        return report_out_of_memory(state.out.get(), encoding, text_steps_out_of_memory);
    }
}
