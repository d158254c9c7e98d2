#include "program.h"

#include "line_editor.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::string usage(const char *program, text_id help, const text_set *texts)
{
    return text_get(texts, text_usage) + program + " [--help | --version]\n" +
           text_get(texts, help);
}

// The exit status when there are arguments, or -1 when there are none.
int handle_arguments(int argc, char **argv, const char *program, text_id help,
                     const text_set *texts, writer *out)
{
    if (argc < 2)
        return -1;
    std::string_view argument = argv[1];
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

}  // namespace

int program_main(int argc, char **argv, const char *program, text_id help, calculator_run *run)
{
    text_set texts;
    texts_load(&texts, console_encoding());
    // The buffers are left as they are: zeroing them costs more than a short run.
    auto out = std::make_unique_for_overwrite<writer>();
    writer_init_fd(out.get(), 1);
    int status = handle_arguments(argc, argv, program, help, &texts, out.get());
    if (status < 0) {
        auto in = std::make_unique_for_overwrite<reader>();
        reader_init_fd(in.get(), 0, out.get());
        line_editor *editor = line_editor_open();
        reader_use_editor(in.get(), editor);
        status = run(in.get(), out.get(), &texts);
        line_editor_close(editor);
    }
    return output_finish(out.get(), status, &texts);
}
