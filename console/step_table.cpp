/*
 * Builds a table of a calculation's steps as plain strings, then writes it in aligned columns or
 * returns it as tab-separated lines. A table is started before rows are added; once it is full,
 * further rows are only counted, and that count feeds both the step numbers and the note under the
 * printed table. Printing measures cells in display columns, takes width from the columns past the
 * fixed ones until a line fits, and cuts each cell there to its last entries. Both the recording
 * and the printing split a cell at its spaces, so an entry must contain none.
 */
#include "step_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#if !__cpp_lib_to_chars
#include "shortest_number.h"
#endif

namespace {

// Bytes of the character that starts `text`.
size_t char_size(std::string_view text, text_encoding encoding)
{
    // The text must not be empty, since its first byte is read unchecked.
    unsigned char lead = text[0];
    size_t size;
    if (encoding == text_encoding::gbk)
        size = lead >= 0x81 ? 2 : 1;
    else
        size = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A character cut off at the end of the text counts only the bytes it has, so a caller that
    // steps by this size never runs past the end.
    return std::min(size, text.size());
}

// The wide characters of East Asian scripts, as terminals show them.
bool is_wide(uint32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
           (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// A GBK console gives every double-byte character two columns; a UTF-8
// terminal gives two to the wide ones alone.
int char_width(std::string_view ch, text_encoding encoding)
{
    if (encoding == text_encoding::gbk || ch.size() == 1)
        return static_cast<int>(ch.size());
    // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. With E4 B8 AD the lead gives 4, the next byte 0x138 and the last 0x4E2D, which is
    // wide.
    uint32_t cp = static_cast<unsigned char>(ch[0]) & (0x7F >> ch.size());
    for (size_t i = 1; i < ch.size(); i++)
        cp = cp << 6 | (static_cast<unsigned char>(ch[i]) & 0x3F);
    return is_wide(cp) ? 2 : 1;
}

int text_width(std::string_view text, text_encoding encoding)
{
    int width = 0;
    while (!text.empty()) {
        size_t size = char_size(text, encoding);
        width += char_width(text.substr(0, size), encoding);
        text.remove_prefix(size);
    }
    return width;
}

// Borrows the table and the ellipsis, so both must outlive it; the widths are filled in by
// layout_columns before a line is put.
struct layout {
    const step_table *table;
    const std::string *ellipsis;
    text_encoding encoding;
    std::vector<int> widths;  // of each column
};

// The entries of a recorded cell without the ellipsis of the recording.
std::string_view entries_of(std::string_view cell, const std::string &ellipsis)
{
    if (cell.starts_with(ellipsis + " "))
        cell.remove_prefix(ellipsis.size() + 1);
    return cell;
}

// The narrowest a column may get: its heading, and each cell either whole
// or as its last entry behind the ellipsis, so that no entry is ever cut.
int narrowest(const layout *l, size_t column)
{
    int ellipsis = text_width(*l->ellipsis, l->encoding) + 1;
    int least = text_width(l->table->headings[column], l->encoding);
    for (const step_row &row : l->table->rows) {
        std::string_view cell = row[column];
        int whole = text_width(cell, l->encoding);
        // A byte search is enough in both encodings: no byte of a longer UTF-8 or GBK character
        // equals a space.
        size_t space = cell.rfind(' ');
        if (space != std::string_view::npos)
            whole = std::min(whole, ellipsis + text_width(cell.substr(space + 1), l->encoding));
        least = std::max(least, whole);
    }
    return least;
}

// Natural widths, then the widest of the other columns narrowed a column
// at a time until the lines fit.
void layout_columns(layout *l)
{
    const step_table *t = l->table;
    size_t columns = t->headings.size();
    l->widths.assign(columns, 0);
    std::vector<int> least(columns, 0);
    // Two blanks stand between neighbouring columns, and none after the last.
    int total = 2 * (static_cast<int>(columns) - 1);
    for (size_t c = 0; c < columns; c++) {
        l->widths[c] = text_width(t->headings[c], l->encoding);
        for (const step_row &row : t->rows)
            l->widths[c] = std::max(l->widths[c], text_width(row[c], l->encoding));
        least[c] = c < t->fixed_columns ? l->widths[c] : narrowest(l, c);
        total += l->widths[c];
    }
    // Taking one column at a time levels the wide lists. With a fixed column of 4 and lists of 50
    // and 40 the total is 98; the first list drops to 40, then the two take turns and end at 35
    // and 36, if their least widths allow it.
    while (total > step_line_width) {
        size_t widest = columns;
        for (size_t c = t->fixed_columns; c < columns; c++)
            if (l->widths[c] > least[c] && (widest == columns || l->widths[c] > l->widths[widest]))
                widest = c;
        // Every column is at its least width, so the lines stay too long rather than cut an entry;
        // without this the loop would not end.
        if (widest == columns)
            break;
        l->widths[widest]--;
        total--;
    }
}

// The last entries of a cell that fit in `width` columns behind the ellipsis.
std::string shorten(const layout *l, std::string_view cell, int width)
{
    if (text_width(cell, l->encoding) <= width)
        return std::string(cell);
    std::string_view entries = entries_of(cell, *l->ellipsis);
    // With "10 20 30 40", a width of 9 and an ellipsis of three columns, the room is 5: "20 30 40"
    // needs 8 and is passed over, "30 40" fits, and the cell becomes the ellipsis, a space and "30
    // 40".
    int room = width - text_width(*l->ellipsis, l->encoding) - 1;
    size_t space = entries.find(' ');
    while (space != std::string_view::npos &&
           text_width(entries.substr(space + 1), l->encoding) > room)
        space = entries.find(' ', space + 1);
    size_t from = space == std::string_view::npos ? 0 : space + 1;
    return *l->ellipsis + " " + std::string(entries.substr(from));
}

void put_line(writer *out, const layout *l, const step_row &cells)
{
    std::string line;
    // Holding the padding back keeps blanks off the end of a line whose last cells are empty. It
    // adds up over empty cells in the middle, so a later cell still starts in its own column.
    size_t pending = 0;  // the padding that waits for a cell after it
    for (size_t c = 0; c < cells.size(); c++) {
        std::string cell = c < l->table->fixed_columns ? cells[c] : shorten(l, cells[c], l->widths[c]);
        if (!cell.empty()) {
            line.append(pending, ' ');
            line += cell;
            pending = 0;
        }
        pending += l->widths[c] - text_width(cell, l->encoding) + 2;
    }
    writer_put(out, line);
    writer_put_char(out, '\n');
}

// A note that stands in the second column, under the symbols.
void put_note(writer *out, const layout *l, const std::string &note)
{
    writer_put(out, std::string(l->widths[0] + 2, ' '));
    writer_put(out, note);
    writer_put_char(out, '\n');
}

}  // namespace

void step_table_start(step_table *table, std::string title, step_row headings,
                      size_t fixed_columns)
{
    table->title = std::move(title);
    table->headings = std::move(headings);
    table->fixed_columns = fixed_columns;
    // The rows and the count are cleared together because the next step's number is their sum, so
    // a table used again starts at step 1.
    table->rows.clear();
    table->rows_left_out = 0;
    table->ending.clear();
    table->postfix.clear();
}

// The question has a side effect: each call on a full table counts a row. A caller that gets true
// must not pass the same row to step_table_add, which would count it again.
bool step_table_left_out(step_table *table)
{
    if (!step_table_full(table))
        return false;
    table->rows_left_out++;
    return true;
}

// Ask before the row is added: with 1000 rows kept and 5 left out the answer is 1006.
std::string step_table_next_step(const step_table *table)
{
    return std::to_string(table->rows.size() + table->rows_left_out + 1);
}

void step_table_add(step_table *table, step_row row)
{
    if (!step_table_left_out(table))
        table->rows.push_back(std::move(row));
}

void step_table_print(writer *out, const step_table *table, const text_set *texts)
{
    layout l{table, &text_get(texts, text_steps_ellipsis), texts->encoding, {}};
    layout_columns(&l);
    if (!table->title.empty()) {
        writer_put(out, table->title);
        writer_put_char(out, '\n');
    }
    put_line(out, &l, table->headings);
    for (const step_row &row : table->rows)
        put_line(out, &l, row);
    if (table->rows_left_out > 0)
        put_note(out, &l, text_get(texts, text_steps_left_out) +
                              std::to_string(table->rows_left_out));
    if (!table->ending.empty())
        put_note(out, &l, table->ending);
}

// Neither the title nor the number of rows left out appears here. Cells are copied as they are, so
// a tab or line feed inside one would break the columns.
std::string step_table_tsv(const step_table *table)
{
    std::string tsv;
    auto put_row = [&tsv](const step_row &row) {
        for (size_t c = 0; c < row.size(); c++) {
            if (c > 0)
                tsv += '\t';
            tsv += row[c];
        }
        tsv += '\n';
    };
    put_row(table->headings);
    for (const step_row &row : table->rows)
        put_row(row);
    if (!table->ending.empty())
        put_row({"", table->ending});
    return tsv;
}

std::string step_symbol(int c)
{
    // The space is left out of this range on purpose: it separates entries, so it becomes "\x20"
    // below.
    if (c > ' ' && c < 0x7F)
        return std::string(1, static_cast<char>(c));
    switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    }
    const char *hex = "0123456789ABCDEF";
    // Keeps the low eight bits, so a negative char gives the same escape as its unsigned value: -1
    // becomes "\xFF".
    unsigned char byte = static_cast<unsigned char>(c);
    return {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
}

std::string step_number(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters. No terminator is written, so the string
    // is built from the end pointer.
    char text[16];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

#if __cpp_lib_to_chars

std::string step_number(double value)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

#else

std::string step_number(double value)
{
    return shortest_number_text(value);
}

#endif

std::string step_operation(const std::string &a, int op, const std::string &b,
                           const std::string &result)
{
    std::string operation = a;
    operation += static_cast<char>(op);
    operation += b;
    if (!result.empty()) {
        operation += '=';
        operation += result;
    }
    return operation;
}

void step_cell_add(std::string *cell, std::string_view entry, const std::string &ellipsis)
{
    if (!cell->empty())
        *cell += ' ';
    cell->append(entry);
    if (cell->size() <= step_cell_max)
        return;
    // An ellipsis from an earlier cut is taken off first, or one would pile up with each entry
    // added.
    std::string_view entries = entries_of(*cell, ellipsis);
    // The limit is in bytes, not display columns, and the last entry always stays, however long.
    // With a three-byte ellipsis, the 34th entry "12" makes 101 bytes; two entries go, and the
    // cell ends at 99.
    while (entries.size() + ellipsis.size() + 1 > step_cell_max &&
           entries.find(' ') != std::string_view::npos)
        entries.remove_prefix(entries.find(' ') + 1);
    *cell = ellipsis + " " + std::string(entries);
}
