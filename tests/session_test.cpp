#include "advanced_calculator.h"
#include "advanced_echo.h"
#include "diagnostics.h"
#include "iobuf.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A line source that hands over given lines whole and notes, at each wait,
// the prompt or label a drawing source would draw and what the session had
// shown by then.
struct scripted_lines {
    std::vector<std::string> lines;
    size_t next;
    const std::string *shown;  // the session's output so far
    std::string waits;         // for each wait: "label|shown;"
};

ptrdiff_t read_scripted(console_session *session, void *buffer, size_t size, bool continues)
{
    auto *script = static_cast<scripted_lines *>(session->context);
    script->waits += std::string(continues ? session->continuation : session->prompt) + "|" +
                     *script->shown + ";";
    if (script->next == script->lines.size())
        return 0;
    session->line = script->lines[script->next++];
    size_t n = std::min(size, session->line.size());
    std::memcpy(buffer, session->line.data(), n);
    session->line.remove_prefix(n);
    return static_cast<ptrdiff_t>(n);
}

const line_source drawing = {read_scripted, true, nullptr};
const line_source plain = {read_scripted, false, nullptr};

struct fixture {
    std::string output;
    writer out;
    console_session session;
    scripted_lines script;
    reader in;
};

void start(fixture *f, const line_source *source, std::vector<std::string> lines)
{
    writer_init_memory(&f->out, &f->output);
    f->script = {std::move(lines), 0, &f->output, {}};
    session_init(&f->session, &f->out);
    f->session.context = &f->script;
    session_use_source(&f->session, source, true);
    session_set_continuation(&f->session, "... ");
    session_reader(&f->session, &f->in);
}

// The bytes the next read of the reader's source gives, `size` at most.
std::string next_read(fixture *f, size_t size)
{
    std::string buffer(size, '\0');
    ptrdiff_t got = f->in.source.read(f->in.source.context, buffer.data(), size);
    buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return buffer;
}

}  // namespace

// A source that draws the prompt and the label gets them at each wait, the
// output shown first; what is left of a long line comes with no new wait.
TEST(Session, DrawingSourceGetsThePromptAndTheLabel)
{
    fixture f;
    start(&f, &drawing, {"1+2\n", "3=\n"});
    writer_put(&f.out, "banner\n");
    session_prompt(&f.session, "> ");
    EXPECT_EQ(next_read(&f, 2), "1+");
    writer_put(&f.out, " 1");
    EXPECT_EQ(next_read(&f, 8), "2\n");
    writer_put(&f.out, " 2");
    EXPECT_EQ(next_read(&f, 8), "3=\n");
    EXPECT_EQ(next_read(&f, 8), "");
    // The typed line ended the shown one; echo after it shares no line
    // with the next typing.
    EXPECT_EQ(f.script.waits, "> |banner\n;... |banner\n 1 2\n;... |banner\n 1 2\n;");
    EXPECT_EQ(f.output, "banner\n 1 2\n");
}

// Otherwise the session writes the prompt, and at a terminal the label of
// a line that goes on, on a line of its own.
TEST(Session, PlainSourceHasThePromptAndTheLabelWritten)
{
    fixture f;
    start(&f, &plain, {"1+\n", "2=\n"});
    session_prompt(&f.session, "> ");
    EXPECT_EQ(next_read(&f, 8), "1+\n");
    writer_put(&f.out, " 1");
    EXPECT_EQ(next_read(&f, 8), "2=\n");
    EXPECT_EQ(f.script.waits, "|> ;... |>  1\n... ;");

    // Not at a terminal: no label, and the echo goes on where it was.
    start(&f, &plain, {"1+\n", "2=\n"});
    f.session.at_terminal = false;
    f.output.clear();
    session_prompt(&f.session, "> ");
    next_read(&f, 8);
    writer_put(&f.out, " 1");
    next_read(&f, 8);
    EXPECT_EQ(f.script.waits, "|> ;... |>  1;");
}

namespace {

void keep_said(void *said, std::string_view text)
{
    static_cast<std::string *>(said)->append(text);
}

// The places the advanced calculator's diagnostics tell in words, one a
// line, for a session over `lines`.
std::string places_told(std::vector<std::string> lines, bool at_terminal)
{
    fixture f;
    start(&f, &plain, std::move(lines));
    f.session.at_terminal = at_terminal;
    text_set texts;
    texts_load(&texts, text_encoding::utf8);
    std::string said;
    diagnostics notes;
    diagnostics_start(&notes, calculator_kind::advanced, &f.in, &f.out, {keep_said, &said, false},
                      &texts, false, &f.session);
    advanced_echo echo{&f.session, &f.out, &texts};
    listener_pair<advanced_echo, diagnostics> both{&echo, &notes};
    advanced_calculate(&f.in, &both);
    std::string places;
    for (size_t at = 0; at < said.size(); at = said.find('\n', at) + 1)
        places += said.substr(at, said.find("：", at) - at) + "\n";
    return places;
}

}  // namespace

// Where a person types, a diagnostic counts lines from the expression's
// first, whatever ends the lines: the LF of a CR LF that starts the next
// expression's text belongs to the line before. Elsewhere the input's lines.
TEST(Session, DiagnosticsCountLinesInTheExpressionWhereAPersonTypes)
{
    for (std::string end : {"\n", "\r\n", "\r"}) {
        std::vector<std::string> lines = {"1+2=" + end, "3+#=" + end, "(1+" + end, "x)=" + end};
        EXPECT_EQ(places_told(lines, true),
                  "第 1 行第 3 个字符“#”\n第 2 行第 1 个字符“x”\n") << end.size();
        EXPECT_EQ(places_told(lines, false),
                  "第 2 行第 3 个字符“#”\n第 4 行第 1 个字符“x”\n") << end.size();
    }
}
