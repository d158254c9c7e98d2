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
