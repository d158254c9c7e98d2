// The page's way into the calculators: the same runs as at a console with
// listeners of its own (the echo for the transcript's bytes, the recorder
// of steps with the page's sink), the page one more line source, the output
// collected and shown on the page before each wait for a line and at the
// end, and the records of the steps kept for the page, which gets each as
// its structured data.
#include "advanced_calculator.h"
#include "advanced_echo.h"
#include "basic_calculator.h"
#include "basic_echo.h"
#include "iobuf.h"
#include "program.h"
#include "session.h"
#include "step_page.h"
#include "step_record.h"
#include "texts.h"

#include <emscripten.h>

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// The page shows what is written and hands over the lines typed; an empty
// answer is the end of input. See page.js.
EM_JS(void, page_write, (int fd, const void *data, size_t size), {
    Module.pageWrite(fd, HEAPU8.slice(data, data + size));
});

EM_ASYNC_JS(size_t, page_read, (void *buffer, size_t size), {
    const bytes = await Module.pageRead(size);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

EM_JS(void, page_table, (const char *data), {
    Module.pageTable(JSON.parse(UTF8ToString(data)));
});

EM_JS(void, page_session, (void *session, const char *prompt), {
    Module.pageSession(session, UTF8ToString(prompt));
});

}  // namespace

// A calculator's run with its tables of steps kept, not written: the
// output stays what the console program writes without --steps, and the
// page shows the tables or not as the reader switches.
struct web_session {
    text_set texts;
    std::vector<step_record> tables;
    step_sink sink;      // into `tables`
    writer *out;         // collects the output in `output`
    std::string output;  // written and not yet shown
};

namespace {

// The page's sink keeps each record as it comes.
void keep_table(void *session, step_record *record)
{
    static_cast<web_session *>(session)->tables.push_back(std::move(*record));
}

void session_start(web_session *session)
{
    texts_load(&session->texts, text_encoding::utf8);
    texts_load_steps(&session->texts);
    session->sink = {keep_table, session};
}

// Shows what was written so far.
void show_output(web_session *session)
{
    writer_flush(session->out);
    if (!session->output.empty())
        page_write(1, session->output.data(), session->output.size());
    session->output.clear();
}

// The page as a line source: the lines typed into it, with what was
// written shown first, as a console shows it before the program waits.
ptrdiff_t read_page(console_session *lines, void *buffer, size_t size, bool)
{
    show_output(static_cast<web_session *>(lines->context));
    return static_cast<ptrdiff_t>(page_read(buffer, size));
}

const line_source page_lines = {read_page, false, nullptr};

// Hands the records kept so far to the page, and forgets them.
void show_tables(web_session *session)
{
    for (const step_record &record : session->tables)
        page_table(step_page_data(&record, &session->texts).c_str());
    session->tables.clear();
}

// Memory ran out in a run: as at a console, the output so far, then the
// message on standard error, and status 1. Shown without taking memory:
// what is collected goes to the page as it is, and the tables not yet
// handed over are dropped.
int end_without_memory(web_session *session)
{
    session->tables.clear();
    writer *out = session->out;
    if (!session->output.empty())
        page_write(1, session->output.data(), session->output.size());
    session->output.clear();
    if (out->used > 0)
        page_write(1, out->buffer, out->used);
    out->used = 0;
    return report_out_of_memory(nullptr, session->texts.encoding);
}

// A run of the page's listeners (`run` returns how it ended), then what it
// wrote and the tables to the page. Memory that runs out ends the run
// here, as the console program's one catch does.
template <typename Run>
int run_on_page(web_session *session, Run run)
{
    try {
        int status = run_status(session->out, &session->texts, run());
        status = output_finish(session->out, status, &session->texts);
        show_output(session);
        show_tables(session);
        return status;
    } catch (const std::bad_alloc &) {
        return end_without_memory(session);
    }
}

}  // namespace

// One expression typed into the page, with nothing after it: the end of
// input ends it as '#' would. The output goes to the page as stream 1,
// then the tables.
extern "C" EMSCRIPTEN_KEEPALIVE int web_basic(const unsigned char *input, size_t size)
{
    auto session = std::make_unique<web_session>();
    session_start(session.get());
    const text_set *texts = &session->texts;
    auto in = std::make_unique<reader>();
    auto out = std::make_unique<writer>();
    reader_init_memory(in.get(), input, size);
    writer_init_memory(out.get(), &session->output);
    session->out = out.get();
    return run_on_page(session.get(), [&] {
        console_session lines;
        session_init(&lines, out.get());
        basic_echo echo{&lines, out.get(), texts};
        step_recorder steps;
        step_recorder_start(&steps, step_pass::conversion, true, in.get(), &session->sink);
        listener_pair<basic_echo, step_recorder> both{&echo, &steps};
        return basic_calculate(in.get(), &both);
    });
}

// A whole session, as on a pipe: it waits for each line the page hands over
// and ends at the end of input. While it waits, the page asks for the
// tables of the expressions it has finished (web_tables).
extern "C" EMSCRIPTEN_KEEPALIVE int web_advanced()
{
    auto session = std::make_unique<web_session>();
    session_start(session.get());
    const text_set *texts = &session->texts;
    page_session(session.get(), (text_get(texts, text_prompt) + text_get(texts, text_label)).c_str());
    auto in = std::make_unique<reader>();
    auto out = std::make_unique<writer>();
    writer_init_memory(out.get(), &session->output);
    session->out = out.get();
    return run_on_page(session.get(), [&] {
        console_session lines;
        session_init(&lines, out.get());
        lines.context = session.get();
        session_use_source(&lines, &page_lines, false);
        session_reader(&lines, in.get());
        advanced_echo echo{&lines, out.get(), texts};
        step_recorder steps;
        step_recorder_start(&steps, step_pass::one_pass, false, in.get(), &session->sink);
        listener_pair<advanced_echo, step_recorder> both{&echo, &steps};
        return advanced_calculate(in.get(), &both);
    });
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_tables(web_session *session)
{
    show_tables(session);
}
