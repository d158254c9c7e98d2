#include "program.h"

#include "line_editor.h"
#include "platform.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::string usage(const char *program, text_id help, const text_set *texts)
{
    return text_get(texts, text_usage) + program + " [--help | --version | --steps]\n" +
           text_get(texts, help);
}

// The exit status when the arguments are all there is to do, or -1 when
// the calculator is to run with `options`.
int handle_arguments(int argc, char **argv, const char *program, text_id help,
                     const text_set *texts, writer *out, run_options *options)
{
    *options = {false, nullptr};
    if (argc < 2)
        return -1;
    std::string_view argument = argv[1];
    if (argc == 2 && argument == "--steps") {
        options->steps = true;
        return -1;
    }
    if (argc == 2 && argument == "--help") {
        writer_put(out, usage(program, help, texts));
        return 0;
    }
    if (argc == 2 && argument == "--version") {
        writer_put(out, std::string(program) + " " MORVEL_VERSION "\n");
        return 0;
    }
    std::fputs(usage(program, help, texts).c_str(), stderr);
    return 2;
}

// At a terminal the output ends its line, so the shell's prompt does not
// follow on it. Each put leaves at least its last byte in the buffer.
void end_line_at_terminal(writer *out)
{
    if (out->used > 0 && out->buffer[out->used - 1] != '\n' && platform_is_terminal(out->fd))
        writer_put_char(out, '\n');
}

}  // namespace

int program_main(int argc, char **argv, const char *program, text_id help, calculator_run *run)
{
    text_set texts;
    texts_load(&texts, console_encoding());
    auto out = std::make_unique<writer>();
    writer_init_fd(out.get(), 1);
    run_options options;
    int status = handle_arguments(argc, argv, program, help, &texts, out.get(), &options);
    if (status < 0) {
        auto in = std::make_unique<reader>();
        reader_init_fd(in.get(), 0, out.get());
        line_editor *editor = line_editor_open();
        if (platform_is_terminal(0) && platform_is_terminal(1))
            reader_use_terminal(in.get(), editor);
        status = run(in.get(), out.get(), &texts, &options);
        line_editor_close(editor);
    }
    end_line_at_terminal(out.get());
    return output_finish(out.get(), status, &texts);
}
