#include "step_console.h"

#include "report.h"
#include "step_text.h"

#include <new>

namespace {

constexpr std::string_view fence = "```\n";

// Markdown: the block the transcript is in is closed, or taken away when
// nothing was written into it but the line feed its fence waited for. A
// line the transcript left open is ended for the closing fence, and the
// transcript's own line feed, which comes later, then ends the next
// opening fence's line: so the blocks hold the transcript's lines and no
// other.
void close_block(console_steps *steps)
{
    writer *out = steps->transcript;
    uint64_t after = writer_written(out) - steps->fence_end;
    bool empty = after == 0 || (after == 1 && steps->line_owed && !writer_mid_line(out));
    if (empty && out->used >= steps->fence_size + after) {
        out->used -= steps->fence_size + after;
        steps->line_owed = steps->line_owed && after == 0;
        return;
    }
    steps->line_owed = writer_mid_line(out);
    if (steps->line_owed)
        writer_put_char(out, '\n');
    writer_put(out, fence);
}

void open_block(console_steps *steps, std::string_view before)
{
    writer *out = steps->transcript;
    std::string_view opening = steps->line_owed ? fence.substr(0, 3) : fence;
    writer_put(out, before);
    writer_put(out, opening);
    steps->fence_end = writer_written(out);
    steps->fence_size = before.size() + opening.size();
}

void draw_table(void *context, step_record *record)
{
    console_steps *steps = static_cast<console_steps *>(context);
    const steps_wanted *wanted = steps->wanted;
    writer *out = wanted->out;
    step_table table = step_table_of(record, steps->texts, wanted->format);
    switch (wanted->format) {
    case step_format::text:
        // A table starts after a blank line: below output that ends
        // mid-line (a result, a message) one more line feed ends that line
        // first.
        writer_put(out, writer_mid_line(out) ? "\n\n" : "\n");
        step_table_write(out, &table, steps->texts, step_format::text,
                         wanted->line_width != nullptr ? wanted->line_width() : step_line_width);
        break;
    case step_format::tsv:
        // Alone in its stream, in the order of the transcript.
        if (out != steps->transcript)
            writer_flush(steps->transcript);
        step_table_write(out, &table, steps->texts, step_format::tsv, 0);
        if (out != steps->transcript)
            writer_flush(out);
        break;
    case step_format::markdown:
        close_block(steps);
        writer_put_char(out, '\n');
        step_table_write(out, &table, steps->texts, step_format::markdown, 0);
        open_block(steps, "\n");
        break;
    }
}

// What is shown of a table needs memory of its own, after the result is
// out: memory that runs out here is told as the table's.
void write_table(void *context, step_record *record)
{
    try {
        draw_table(context, record);
    } catch (const std::bad_alloc &) {
        throw steps_out_of_memory{};
    }
}

}  // namespace

void console_steps_start(console_steps *steps, const steps_wanted *wanted, writer *transcript,
                         const text_set *texts)
{
    *steps = {wanted, transcript, texts, 0, 0, false};
    if (wanted->format == step_format::markdown)
        open_block(steps, "");
}

step_sink console_step_sink(console_steps *steps)
{
    return {write_table, steps};
}

void console_steps_end(console_steps *steps)
{
    if (steps->wanted->format == step_format::markdown)
        close_block(steps);
}

void console_precedence(const steps_wanted *wanted, writer *notes, const text_set *texts)
{
    step_table table = step_precedence_table(texts);
    int width = wanted->line_width != nullptr ? wanted->line_width() : step_line_width;
    step_table_write(wanted->out, &table, texts, wanted->format, width);
    if (wanted->format == step_format::tsv) {
        writer_put(notes, table.ending);
        writer_put_char(notes, '\n');
    }
}
