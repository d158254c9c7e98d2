#include "table_sink.h"

namespace {

// A table starts after a blank line: below output that ends mid-line (a
// result, a message) one more line feed ends that line first.
void write_table(void *context, step_table *table)
{
    const console_tables *tables = static_cast<const console_tables *>(context);
    writer *out = tables->out;
    writer_put(out, writer_mid_line(out) ? "\n\n" : "\n");
    int width = tables->line_width != nullptr ? tables->line_width() : step_line_width;
    step_table_write(out, table, tables->texts, tables->format, width);
}

}  // namespace

step_sink console_table_sink(console_tables *tables)
{
    return {write_table, tables, step_cell_whole, false};
}
