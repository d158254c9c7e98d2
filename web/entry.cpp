// The page's way into the calculators: the same runs as at a console with
// listeners of its own (the echo for the transcript's bytes, the
// diagnostics, a keeper of each expression's text, and two around the echo
// that hand its output over in pieces of a kind: the banner, a prompt, the
// echo, the answer), the page one more line source; and the steps of an
// expression, recorded when the page first shows them, and handed to it as
// their structured data.
#include "advanced_echo.h"
#include "advanced_front.h"
#include "basic_echo.h"
#include "basic_front.h"
#include "diagnostics.h"
#include "iobuf.h"
#include "program.h"
#include "report.h"
#include "session.h"
#include "step_page.h"
#include "step_record.h"
#include "step_replay.h"
#include "texts.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// The page shows what is written, a piece of a kind at a time, and hands
// over the lines typed; an empty answer is the end of input. See
// transcript.js.
EM_JS(void, page_write, (const char *kind, const void *data, size_t size), {
    Module.pageWrite(UTF8ToString(kind), HEAPU8.slice(data, data + size));
});

// The calculator took the line at `index` of those the page handed over
// last, which the page shows then, after the prompt or the label.
EM_JS(void, page_line_taken, (size_t index), {
    Module.pageLineTaken(index);
});

EM_JS(void, page_table, (const char *data), {
    Module.pageTable(JSON.parse(UTF8ToString(data)));
});

EM_JS(void, page_precedence, (const char *data), {
    Module.pagePrecedence(JSON.parse(UTF8ToString(data)));
});

EM_JS(void, page_expression, (const void *text, size_t size), {
    Module.pageExpression(HEAPU8.slice(text, text + size));
});

EM_JS(void, page_session, (), {
    Module.pageSession();
});

EM_JS(void, page_basic_prompt, (const char *prompt), {
    Module.pageBasicPrompt(UTF8ToString(prompt));
});

EM_JS(void, page_text, (const char *name, const char *text), {
    Module.pageTexts[UTF8ToString(name)] = UTF8ToString(text);
});

}  // namespace

// Where a reader is in its input: the bytes and the line ends before it,
// and whether the last of them is a CR; a run of the advanced session
// starts there (advanced_page).
struct reader_place {
    uint64_t offset = 0;
    uint64_t line_ends = 0;
    bool cr = false;
};

inline reader_place reader_place_of(const reader *in)
{
    return {in->before, in->line_ends, in->cr_counted};
}

// A new reader counts on from `place`.
inline void reader_start_at(reader *in, reader_place place)
{
    in->before = place.offset;
    in->line_ends = place.line_ends;
    in->cr_counted = place.cr;
}

// The page has no environment: no variable is set. Defined here, the C
// library's own is not linked, nor its start, which would gather an
// environment from the browser before the calculators could run.
extern "C" char *getenv(const char *)
{
    return nullptr;
}

// A calculator's run with its tables of steps kept, not written: the
// output stays what the console program writes without --steps, and the
// page shows the tables or not as the reader switches.
struct web_session {
    text_set texts;
    std::vector<step_record> tables;
    step_sink sink;      // into `tables`
    writer *out;         // collects the output in `output`
    std::string output;  // written and not yet shown
    std::vector<std::string> expressions;  // the text of each finished, not yet shown
    // The advanced session's lines (see advanced_page): those the run reads
    // from, the next it takes, the first the page handed over last; until
    // the run takes that one it does again what was shown, and shows nothing.
    const std::vector<std::string> *lines = nullptr;
    size_t next_line = 0;
    size_t first_new = 0;
    bool quiet = false;
    // The run has taken every line handed over: from there on it sees the
    // end of input and shows nothing, and is done again when more come.
    // Where it wanted a line that starts an expression, the place of its
    // reader (`in`) then, where the next run starts.
    bool wanted = false;
    bool at_prompt = false;
    const reader *in = nullptr;
    reader_place stop;
};

namespace {

// The page's sink keeps each record as it comes.
void keep_table(void *session, step_record *record)
{
    static_cast<web_session *>(session)->tables.push_back(std::move(*record));
}

// The texts of the tables of steps are loaded only for a run that records
// them (web_steps), as at a console without --steps.
void session_start(web_session *session)
{
    texts_load(&session->texts, text_encoding::utf8);
    session->sink = {keep_table, session};
}

// A run on the page: its session, and the reader and the writer it works
// with, the writer collecting what is written for the page. On the heap,
// as the buffers are too large for the page's stack.
struct page_run {
    web_session session;
    reader in;
    writer out;
};

// Reading `size` bytes at `input`, where it is not null.
std::unique_ptr<page_run> page_run_start(const unsigned char *input, size_t size)
{
    auto run = std::make_unique<page_run>();
    session_start(&run->session);
    if (input != nullptr)
        reader_init_memory(&run->in, input, size);
    writer_init_memory(&run->out, &run->session.output);
    run->session.out = &run->out;
    return run;
}

// The kinds of the transcript's pieces, as the page knows them: what the
// program writes besides the others, its banner, the prompt before an
// expression, the echo of an expression, the line that ends one with its
// result, with a value that a division by zero made, or with the message
// in its place, and the diagnostics.
constexpr const char *piece_out = "out";
constexpr const char *piece_banner = "banner";
constexpr const char *piece_prompt = "prompt";
constexpr const char *piece_echo = "echo";
constexpr const char *piece_result = "result";
constexpr const char *piece_by_zero = "by_zero";
constexpr const char *piece_message = "message";
constexpr const char *piece_diagnostic = "diagnostic";

void show_piece(const web_session *session, const char *kind, std::string_view text)
{
    if (!text.empty() && !session->quiet)
        page_write(kind, text.data(), text.size());
}

// Shows what was written since the last piece, as a piece of `kind`.
void show_output(web_session *session, const char *kind)
{
    writer_flush(session->out);
    show_piece(session, kind, session->output);
    session->output.clear();
}

// Shows what the echo wrote as an expression ended: the line it ended
// with, the result's or the message's, apart from what it wrote before
// that line and the line feeds after it.
void show_answer(web_session *session, const char *kind)
{
    writer_flush(session->out);
    std::string_view text = session->output;
    size_t end = text.find_last_not_of('\n') + 1;  // 0 when there is no line
    size_t start = end == 0 ? 0 : text.rfind('\n', end - 1) + 1;  // npos + 1 is 0
    show_piece(session, piece_echo, text.substr(0, start));
    show_piece(session, kind, text.substr(start, end - start));
    show_piece(session, piece_out, text.substr(end));
    session->output.clear();
}

// Placed before the echo: shows what was written up to an event that
// starts a piece of its own.
struct pieces_before {
    web_session *session;
};

void listen(pieces_before *before, const expression_started &)
{
    show_output(before->session, piece_out);
}

void listen(pieces_before *before, const conversion_ended &)
{
    show_output(before->session, piece_echo);
}

template <typename T>
void listen(pieces_before *before, const expression_ended<T> &)
{
    show_output(before->session, piece_echo);
}

// Placed after the echo: shows what it wrote for the event, as a piece of
// that event's kind.
struct pieces_after {
    web_session *session;
    bool by_zero = false;  // the expression divided by zero
};

void listen(pieces_after *after, const calculation_started &)
{
    show_output(after->session, piece_banner);
}

void listen(pieces_after *after, const expression_started &)
{
    show_output(after->session, piece_prompt);
    after->by_zero = false;
}

void listen(pieces_after *after, const operator_applied<double> &event)
{
    after->by_zero = after->by_zero || divides_by_zero(event);
}

// The basic calculator's message for an expression it could not convert;
// one with letters (--letters) is converted as asked, its line in place of
// the result no fault.
void listen(pieces_after *after, const conversion_ended &event)
{
    if (event.how != expression_end::result)
        show_answer(after->session,
                    event.how == expression_end::converted ? piece_result : piece_message);
}

// A result that a division by zero made is no result in the page's style:
// the note under it says why.
template <typename T>
void listen(pieces_after *after, const expression_ended<T> &event)
{
    if (event.how == expression_end::dropped)
        show_output(after->session, piece_out);
    else if (event.how != expression_end::result)
        show_answer(after->session, piece_message);
    else
        show_answer(after->session, after->by_zero ? piece_by_zero : piece_result);
}

// Runs a calculator, `calculate(listener)`, with its echo between the
// two listeners of pieces, and `next` after them: the diagnostics, which
// show what they say after the answer they explain.
template <typename Echo, typename Next, typename Calculate>
run_end calculate_in_pieces(web_session *session, Echo *echo, Next *next, Calculate calculate)
{
    pieces_before before{session};
    pieces_after after{session};
    listener_pair<pieces_after, Next> then{&after, next};
    listener_pair<Echo, listener_pair<pieces_after, Next>> echoed{echo, &then};
    listener_pair<pieces_before, listener_pair<Echo, listener_pair<pieces_after, Next>>> all{
        &before, &echoed};
    return calculate(&all);
}

// The diagnostics go to the page as pieces of their own, after the output
// they explain, on lines of their own.
void show_diagnostic(void *session, std::string_view text)
{
    web_session *shown = static_cast<web_session *>(session);
    show_output(shown, piece_echo);
    show_piece(shown, piece_diagnostic, text);
}

diagnostic_sink page_diagnostics(web_session *session)
{
    return {show_diagnostic, session, true};
}

// A listener that hears nothing: the steps' recorder runs alone.
struct no_listener {};

// The page as a line source: the lines handed over, each whole, with what
// was written shown first, as a console shows it before the program waits.
// What does not fit is left in the session's line. The line that the page
// handed over first of its latest lines is where the run starts to show
// what it does.
ptrdiff_t read_page(console_session *lines, void *buffer, size_t size, bool continues)
{
    web_session *session = static_cast<web_session *>(lines->context);
    show_output(session, piece_echo);
    if (session->next_line == session->lines->size()) {
        // As the end of input, not as an exception: the run ends as it
        // would there, unseen, with no unwinding to pay for on each line.
        session->wanted = true;
        session->quiet = true;
        session->at_prompt = !continues;
        if (!continues)  // the fill that asks has counted all the bytes before it
            session->stop = reader_place_of(session->in);
        return 0;
    }
    size_t index = session->next_line++;
    if (index == session->first_new) {
        session->quiet = false;
        session->expressions.clear();  // handed over by the run before
    }
    std::string_view line = (*session->lines)[index];
    if (index >= session->first_new && !line.empty())
        page_line_taken(index - session->first_new);
    size_t taken = std::min(size, line.size());
    std::memcpy(buffer, line.data(), taken);
    lines->line = line.substr(taken);
    return static_cast<ptrdiff_t>(taken);
}

const line_source page_lines = {read_page, false, nullptr};

// Keeps the text of each expression, from which its steps are made when the
// page first shows them, not for every expression.
struct expression_keeper {
    reader *in;
    web_session *session;
};

void listen(expression_keeper *keeper, const expression_started &)
{
    reader_keep(keeper->in);
}

// Not one that the end of the lines handed over ended.
template <typename T>
void listen(expression_keeper *keeper, const expression_ended<T> &)
{
    if (!keeper->session->wanted)
        keeper->session->expressions.emplace_back(reader_kept(keeper->in));
    reader_stop_keeping(keeper->in);
}

// Hands the texts of the expressions finished so far to the page, and
// forgets them.
void show_expressions(web_session *session)
{
    for (const std::string &text : session->expressions)
        page_expression(text.data(), text.size());
    session->expressions.clear();
}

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
    session->expressions.clear();
    writer *out = session->out;
    show_piece(session, piece_out, session->output);
    session->output.clear();
    show_piece(session, piece_out, {out->buffer, out->used});
    out->used = 0;
    return report_out_of_memory(nullptr, session->texts.encoding);
}

// Emscripten's C++ runtime takes the memory of an exception from malloc,
// with no emergency pool such as the console's runtime has: where memory ran
// out to the last byte, std::bad_alloc could not be thrown. A reserve is
// kept, and an allocation that fails gives it back before it throws. The
// handler takes no context: the reserve is the one static of the page.
void *&memory_reserve()
{
    static void *reserve = nullptr;
    return reserve;
}

void give_back_reserve()
{
    std::free(memory_reserve());
    memory_reserve() = nullptr;
    throw std::bad_alloc();
}

void keep_reserve()
{
    if (memory_reserve() == nullptr)
        memory_reserve() = std::malloc(4096);
    std::set_new_handler(give_back_reserve);
}

// A run of the page's listeners (`run` returns how it ended), then what it
// wrote and the tables to the page. Memory that runs out ends the run
// here, as the console program's one catch does.
template <typename Run>
int run_on_page(web_session *session, Run run)
{
    keep_reserve();
    try {
        int status = run_status(session->out, &session->texts, run());
        status = output_finish(session->out, status, &session->texts);
        show_output(session, piece_out);
        show_expressions(session);
        show_tables(session);
        return status;
    } catch (const std::bad_alloc &) {
        // Past the lines handed over the run is not shown, nor its faults:
        // the expressions finished before them are.
        if (session->wanted) {
            show_expressions(session);
            return 0;
        }
        return end_without_memory(session);
    }
}

}  // namespace

// The basic calculator's prompt on the page: the first line of the hint a
// person at a terminal is given.
extern "C" EMSCRIPTEN_KEEPALIVE void web_basic_prompt()
{
    std::string_view hint = text_utf8(text_basic_hint);
    page_basic_prompt(std::string(hint.substr(0, hint.find('\n'))).c_str());
}

// What the practice says around the tables, and the page about its links,
// by name; the choices of each row and why one is right come with the
// tables' data (step_page.h).
extern "C" EMSCRIPTEN_KEEPALIVE void web_practice_texts()
{
    static constexpr struct {
        const char *name;
        text_id id;
    } named[] = {
        {"ask_stacks", text_practice_ask_stacks},
        {"stacks_hint", text_practice_stacks_hint},
        {"stacks_right", text_practice_stacks_right},
        {"place_stack", text_practice_place_stack},
        {"place_form", text_practice_place_form},
        {"entry_wrong", text_practice_entry_wrong},
        {"entry_missing", text_practice_entry_missing},
        {"entry_extra", text_practice_entry_extra},
        {"because_new", text_practice_because_new},
        {"because_kept", text_practice_because_kept},
        {"because_taken", text_practice_because_taken},
        {"because_never", text_practice_because_never},
        {"score_questions", text_practice_score_questions},
        {"set_at", text_practice_set_at},
        {"set_item", text_practice_set_item},
        {"set_total", text_practice_set_total},
        {"about_two_stacks", text_practice_about_two_stacks},
        {"about_postfix", text_practice_about_postfix},
        {"about_letters", text_practice_about_letters},
        {"random", text_practice_random},
        {"link_unknown", text_practice_link_unknown},
        {"link_no_mark", text_practice_link_no_mark},
        {"link_bad", text_practice_link_bad},
        {"values_method", text_practice_values_method},
        {"values_ask", text_practice_values_ask},
        {"values_seed", text_practice_values_seed},
        {"values_level", text_practice_values_level},
        {"values_n", text_practice_values_n},
        {"ask", text_practice_ask},
        {"wrong", text_practice_wrong},
        {"right", text_practice_right},
        {"score", text_practice_score},
        {"no_mark", text_practice_no_mark},
        {"no_steps", text_practice_no_steps},
        {"about_advanced", text_practice_about_advanced},
        {"about_basic", text_practice_about_basic},
        {"link_copied", text_page_link_copied},
        {"link_selected", text_page_link_selected},
        {"link_from_file", text_page_link_from_file},
        {"link_too_long", text_page_link_too_long},
    };
    // The page's texts are UTF-8, the texts' own encoding: each as it is.
    for (const auto &text : named)
        page_text(text.name, text_utf8(text.id));
}

// One expression typed into the page, with nothing after it: the end of
// input ends it as '#' would. The output goes to the page as stream 1; the
// page keeps the text for its steps. Letters are operands where `letters`
// (the page's switch, as --letters).
extern "C" EMSCRIPTEN_KEEPALIVE int web_basic(const unsigned char *input, size_t size,
                                              bool letters)
{
    auto run = page_run_start(input, size);
    const text_set *texts = &run->session.texts;
    run_options options{letters};
    return run_on_page(&run->session, [&] {
        console_session lines;
        session_init(&lines, &run->out);
        basic_echo echo{&lines, &run->out, texts};
        diagnostics said;
        diagnostics_start(&said, calculator_kind::basic, &run->in, &run->out,
                          page_diagnostics(&run->session), texts, false, &lines);
        return calculate_in_pieces(&run->session, &echo, &said,
                                   basic_calculation(&run->in, &options));
    });
}

// The steps of one expression, made when the page first shows them: the
// calculator ('b' the basic one, letters as operands where `letters`) runs
// again over the expression's text with the recorder alone, and hands its
// tables to the page. They follow the method named ('t' the one pass with
// two stacks, else the conversion to postfix form and its evaluation), as
// --method does: the calculator's own, or the other one replayed.
extern "C" EMSCRIPTEN_KEEPALIVE int web_steps(int calculator, int method, bool letters,
                                              const unsigned char *input, size_t size)
{
    auto run = page_run_start(input, size);
    texts_load_steps(&run->session.texts);
    return run_on_page(&run->session, [&] {
        bool basic = calculator == 'b';
        step_pass own = basic ? step_pass::conversion : step_pass::one_pass;
        step_recorder steps;
        step_recorder_start(&steps, method == 't' ? step_pass::one_pass : step_pass::conversion,
                            basic, &run->in, &run->session.sink);
        no_listener nobody;
        if (!basic)
            return step_run_recorded<double>(&nobody, &steps, own, advanced_calculation(&run->in));
        run_options options{letters};
        return step_run_recorded<int32_t>(&nobody, &steps, own,
                                          basic_calculation(&run->in, &options));
    });
}

// The relation between operators, which stands beside the drawing.
extern "C" EMSCRIPTEN_KEEPALIVE void web_precedence()
{
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    texts_load_steps(&texts);
    page_precedence(step_precedence_page_data(&texts).c_str());
}

// A whole session, as at a terminal, over the lines the page hands over,
// which it shows after the prompt or the continuation label the session
// wrote. The run cannot wait in its loop for the next line, as a console
// program does: where the lines run out it ends, unseen, as at the end of
// input (read_page), and runs again once more come, over the lines since
// the last place where it stopped for an expression's first line. There it
// starts anew, from the reader's place and line count then: the calculator
// keeps nothing from one expression to the next. What it does again up to
// its latest lines, it does not show again.
struct advanced_page {
    web_session session;
    std::vector<std::string> lines;  // since that place; an empty one is the end of input
    bool started = false;
    bool lost = false;   // memory ran out for a line handed over
    reader_place start;  // the reader's place there
    reader in;           // of each run
    writer out;
};

namespace {

// -1 when the run wants more lines; else how it ended.
int advanced_run(advanced_page *page)
{
    web_session *session = &page->session;
    const text_set *texts = &session->texts;
    writer_init_memory(&page->out, &session->output);
    session->out = &page->out;
    if (page->lost)
        return end_without_memory(session);
    session->lines = &page->lines;
    session->next_line = 0;
    session->quiet = page->started;
    session->wanted = false;
    session->in = &page->in;
    page->started = true;
    int status = run_on_page(session, [&] {
        console_session lines;
        session_init(&lines, &page->out);
        lines.context = session;
        session_use_source(&lines, &page_lines, true);
        session_reader(&lines, &page->in);
        advanced_echo echo{&lines, &page->out, texts};
        diagnostics said;
        diagnostics_start(&said, calculator_kind::advanced, &page->in, &page->out,
                          page_diagnostics(session), texts, false, &lines);
        reader_start_at(&page->in, page->start);
        expression_keeper keeper{&page->in, session};
        listener_pair<diagnostics, expression_keeper> next{&said, &keeper};
        return calculate_in_pieces(session, &echo, &next, [&](auto *listener) {
            return advanced_calculate(&page->in, listener);
        });
    });
    if (!session->wanted)
        return status;
    if (session->at_prompt) {
        page->start = session->stop;
        page->lines.clear();
    }
    session->first_new = page->lines.size();
    return -1;
}

}  // namespace

// A new session: its banner and first prompt shown, it wants a line.
extern "C" EMSCRIPTEN_KEEPALIVE advanced_page *web_advanced_start()
{
    // Not zeroed: the reader's and the writer's buffers are large, and
    // each is set up before it is used.
    std::unique_ptr<advanced_page> page(new advanced_page);
    session_start(&page->session);
    page_session();
    advanced_run(page.get());
    return page.release();
}

// A line for the session, its line feed included; an empty one is the end
// of input. The session takes the lines handed over when it runs.
extern "C" EMSCRIPTEN_KEEPALIVE void web_advanced_line(advanced_page *page,
                                                       const unsigned char *line, size_t size)
{
    try {
        page->lines.emplace_back(reinterpret_cast<const char *>(line), size);
    } catch (const std::bad_alloc &) {
        page->lost = true;
    }
}

// The session goes on with the lines handed over: -1 when it has taken
// them all and wants more, else it has ended (and is gone) with this
// status.
extern "C" EMSCRIPTEN_KEEPALIVE int web_advanced_run(advanced_page *page)
{
    int status = advanced_run(page);
    if (status >= 0)
        delete page;
    return status;
}
