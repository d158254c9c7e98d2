#include "step_text.h"

#include "convert.h"
#include "step_words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

column_kind kind_of(const step_table *table, size_t column)
{
    return table->kinds[column];
}

// The entries of a recorded cell without the ellipsis of the recording.
std::string_view entries_of(std::string_view cell, const std::string &ellipsis)
{
    if (cell.starts_with(ellipsis + " "))
        cell.remove_prefix(ellipsis.size() + 1);
    return cell;
}

// A line of a wrapped cell may end after '=' or after an operator between
// two operands ("2.25*" then "2.3=5.1"), not in a number ("1e+300", "8+-1").
bool breaks_after(std::string_view text, size_t at)
{
    char c = text[at];
    if (c == '=')
        return true;
    if (at == 0 || !is_arithmetic_operator(c))
        return false;
    char before = text[at - 1];
    return (before >= '0' && before <= '9') || before == '.' || before == ')' ||
           (before >= 'a' && before <= 'z' && before != 'e');
}

// What laying a cell out needs to know of it, found in one walk over it.
struct cell_measure {
    int width;         // of the whole text
    int widest_piece;  // from a break to the next: the least a wrapped cell takes
    int last_entry;    // the width after the last space
    bool one_entry;    // there is no space
    int widest_char;   // the least any column takes
};

cell_measure measure(std::string_view text, text_encoding encoding)
{
    cell_measure m{0, 0, 0, true, 0};
    int piece = 0;
    for (size_t at = 0; at < text.size();) {
        text_char ch = text_char_at(text.substr(at), encoding);
        m.width += ch.width;
        m.widest_char = std::max(m.widest_char, ch.width);
        if (text[at] == ' ') {
            piece = 0;
            m.last_entry = 0;
            m.one_entry = false;
        } else {
            piece += ch.width;
            m.last_entry += ch.width;
            m.widest_piece = std::max(m.widest_piece, piece);
            if (ch.size == 1 && breaks_after(text, at))
                piece = 0;
        }
        at += ch.size;
    }
    return m;
}

struct layout {
    const step_table *table;
    const std::string *ellipsis;
    text_encoding encoding;
    int width;                // of a line
    std::vector<int> widths;  // of each column
    // Of each cell, measured once: the headings', then each row's.
    std::vector<std::vector<cell_measure>> measures;
};

// A line of a cell as it is shown, and the columns it takes.
struct line_part {
    std::string_view text;
    int width;
};

// The first line of `text` in `width` columns, and in `rest` where the next
// one starts: after the last space that fits, else after the last '=' or
// operator, else after the last character that fits (at least one).
line_part line_of(std::string_view text, int width, text_encoding encoding, size_t *rest)
{
    size_t space = std::string_view::npos, other = std::string_view::npos;
    int used = 0, used_to_space = 0, used_to_other = 0;
    size_t at = 0;
    while (at < text.size()) {
        text_char ch = text_char_at(text.substr(at), encoding);
        if (text[at] == ' ' && at > 0) {
            space = at;
            used_to_space = used;
        }
        used += ch.width;
        if (used > width) {
            if (space != std::string_view::npos) {
                *rest = space + 1;
                return {text.substr(0, space), used_to_space};
            }
            int shown = used - ch.width;
            if (other != std::string_view::npos) {
                at = other;
                shown = used_to_other;
            } else if (at == 0) {
                at = ch.size;
                shown = used;
            }
            *rest = at;
            return {text.substr(0, at), shown};
        }
        at += ch.size;
        if (ch.size == 1 && breaks_after(text, at - 1)) {
            other = at;
            used_to_other = used;
        }
    }
    *rest = at;
    return {text, used};
}

// `text` in lines of `width` columns; an empty text is one empty line.
std::vector<line_part> wrap(std::string_view text, int width, text_encoding encoding)
{
    std::vector<line_part> lines;
    do {
        size_t rest;
        lines.push_back(line_of(text, width, encoding, &rest));
        text.remove_prefix(rest);
    } while (!text.empty());
    return lines;
}

// The narrowest a column gets before anything breaks: its heading, and
// each cell either whole or as its last entry behind the ellipsis (a list),
// or its widest piece (a wrapped cell); a fixed column does not narrow.
// A text that shows its start keeps at least this many columns of it.
constexpr int head_least = 6;

int narrowest(const layout *l, size_t column, int natural)
{
    column_kind kind = kind_of(l->table, column);
    if (kind == column_kind::fixed)
        return natural;
    int ellipsis = text_width(*l->ellipsis, l->encoding) + 1;
    int least = l->measures[0][column].width;
    for (size_t row = 1; row < l->measures.size(); row++) {
        const cell_measure &m = l->measures[row][column];
        int fits = kind == column_kind::wrapped ? m.widest_piece
                 : kind == column_kind::head    ? std::min(m.width, head_least + ellipsis)
                 : m.one_entry                  ? m.width
                                                : ellipsis + m.last_entry;
        least = std::max(least, fits);
    }
    return least;
}

// The narrowest a column can get at all: its widest character.
int thinnest(const layout *l, size_t column)
{
    int least = 1;
    for (const std::vector<cell_measure> &row : l->measures)
        least = std::max(least, row[column].widest_char);
    return least;
}

// Narrows the widest of the columns that `may` narrow, a column at a time,
// down to `least`, until the lines fit or none of them can narrow more.
void narrow(layout *l, const std::vector<int> &least, bool fixed_too, int *total)
{
    size_t columns = l->widths.size();
    while (*total > l->width) {
        size_t widest = columns;
        for (size_t c = 0; c < columns; c++)
            if ((fixed_too || kind_of(l->table, c) != column_kind::fixed) &&
                l->widths[c] > least[c] && (widest == columns || l->widths[c] > l->widths[widest]))
                widest = c;
        if (widest == columns)
            break;
        l->widths[widest]--;
        --*total;
    }
}

// Measures every cell; natural widths; then the widest of the other
// columns narrowed until the lines fit, as far as no entry breaks; then, if
// need be, any column as far as no character breaks. False when even then
// the columns do not fit side by side.
bool layout_columns(layout *l)
{
    const step_table *t = l->table;
    size_t columns = t->headings.size();
    l->measures.assign(t->rows.size() + 1, std::vector<cell_measure>(columns));
    for (size_t c = 0; c < columns; c++) {
        l->measures[0][c] = measure(t->headings[c], l->encoding);
        for (size_t row = 0; row < t->rows.size(); row++)
            l->measures[row + 1][c] = measure(t->rows[row][c], l->encoding);
    }
    l->widths.assign(columns, 0);
    int total = 2 * (static_cast<int>(columns) - 1);
    for (size_t c = 0; c < columns; c++) {
        for (const std::vector<cell_measure> &row : l->measures)
            l->widths[c] = std::max(l->widths[c], row[c].width);
        total += l->widths[c];
    }
    if (total <= l->width)
        return true;
    std::vector<int> least(columns);
    for (size_t c = 0; c < columns; c++)
        least[c] = narrowest(l, c, l->widths[c]);
    narrow(l, least, false, &total);
    for (size_t c = 0; c < columns; c++)
        least[c] = thinnest(l, c);
    narrow(l, least, true, &total);
    return total <= l->width;
}

// The last entries of a list that fit in `width` columns behind the
// ellipsis; at least the last one. `whole` is the list's own width.
std::string shorten(const layout *l, std::string_view cell, int whole, int width)
{
    if (whole <= width)
        return std::string(cell);
    std::string_view entries = entries_of(cell, *l->ellipsis);
    bool recorded_cut = entries.size() < cell.size();
    int room = width - text_width(*l->ellipsis, l->encoding) - 1;
    size_t start = entries.rfind(' ') + 1;  // npos + 1 is 0
    int used = text_width(entries.substr(start), l->encoding);
    while (start > 0) {
        size_t before = start >= 2 ? entries.rfind(' ', start - 2) + 1 : 0;
        int more = text_width(entries.substr(before, start - 1 - before), l->encoding) + 1;
        if (used + more > room)
            break;
        used += more;
        start = before;
    }
    if (start == 0 && !recorded_cut)
        return std::string(entries);  // one entry, too wide: it wraps
    return *l->ellipsis + " " + std::string(entries.substr(start));
}

// The first characters of a text that fit in `width` columns with the
// ellipsis after them, which the text may already end with.
std::string cut_head(const layout *l, std::string_view cell, int whole, int width)
{
    if (whole <= width)
        return std::string(cell);
    if (cell.ends_with(*l->ellipsis))
        cell.remove_suffix(l->ellipsis->size());
    int room = width - text_width(*l->ellipsis, l->encoding);
    size_t at = 0;
    for (int used = 0; at < cell.size();) {
        text_char ch = text_char_at(cell.substr(at), l->encoding);
        if (used + ch.width > room && at > 0)
            break;
        used += ch.width;
        at += ch.size;
    }
    return std::string(cell.substr(0, at)) + *l->ellipsis;
}

// The lines of each cell of a row (`row` 0 is the headings'); a list
// shortened first, and a text that shows its start cut.
void put_row(writer *out, const layout *l, const step_cells_row &cells, size_t row)
{
    size_t columns = cells.size();
    std::vector<std::string> shown(columns);
    std::vector<std::vector<line_part>> parts(columns);
    size_t height = 1;
    for (size_t c = 0; c < columns; c++) {
        column_kind kind = row > 0 ? kind_of(l->table, c) : column_kind::fixed;
        int whole = l->measures[row][c].width;
        shown[c] = kind == column_kind::tail ? shorten(l, cells[c], whole, l->widths[c])
                 : kind == column_kind::head ? cut_head(l, cells[c], whole, l->widths[c])
                                             : cells[c];
        parts[c] = wrap(shown[c], l->widths[c], l->encoding);
        height = std::max(height, parts[c].size());
    }
    std::string line;
    for (size_t n = 0; n < height; n++) {
        line.clear();
        size_t pending = 0;  // the padding that waits for a cell after it
        for (size_t c = 0; c < columns; c++) {
            line_part part = n < parts[c].size() ? parts[c][n] : line_part{{}, 0};
            if (!part.text.empty()) {
                line.append(pending, ' ');
                line += part.text;
                pending = 0;
            }
            pending += l->widths[c] - part.width + 2;
        }
        writer_put(out, line);
        writer_put_char(out, '\n');
    }
}

// Lines of `text` wrapped to the width, from column `indent` on.
void put_wrapped(writer *out, const layout *l, std::string_view text, int indent)
{
    int width = std::max(l->width - indent, measure(text, l->encoding).widest_char);
    for (line_part part : wrap(text, width, l->encoding)) {
        writer_put(out, std::string(indent, ' '));
        writer_put(out, part.text);
        writer_put_char(out, '\n');
    }
}

// Too narrow for the columns side by side: a row as its cells, one a line
// after its heading, and an empty line after the row.
void put_cells(writer *out, const layout *l, const step_cells_row &cells)
{
    for (size_t c = 0; c < cells.size(); c++) {
        std::string line = l->table->headings[c];
        if (!cells[c].empty())
            line += " " + cells[c];
        put_wrapped(out, l, line, 0);
    }
    writer_put_char(out, '\n');
}

// A note that stands in the second column, under the symbols, and wraps
// there.
void put_note(writer *out, const layout *l, const std::string &note)
{
    put_wrapped(out, l, note, l->widths[0] + 2);
}


// A spreadsheet reads a cell with a quote in it only between quotes, with
// the quote doubled; the cells have no tabs or line breaks of their own.
void put_tsv_row(writer *out, const step_cells_row &cells)
{
    for (size_t c = 0; c < cells.size(); c++) {
        if (c > 0)
            writer_put_char(out, '\t');
        const std::string &cell = cells[c];
        if (cell.find_first_of("\"\t\n\r") == std::string::npos) {
            writer_put(out, cell);
            continue;
        }
        writer_put_char(out, '"');
        for (char ch : cell) {
            if (ch == '"')
                writer_put_char(out, '"');
            writer_put_char(out, ch);
        }
        writer_put_char(out, '"');
    }
    writer_put_char(out, '\n');
}

void write_tsv(writer *out, const step_table *table)
{
    if (!table->title.empty())
        put_tsv_row(out, {table->title});
    put_tsv_row(out, table->headings);
    for (size_t row = 0; row < table->rows.size(); row++) {
        if (row == table->note_before && !table->note.empty())
            put_tsv_row(out, {"", table->note});
        put_tsv_row(out, table->rows[row]);
    }
    if (!table->ending.empty())
        put_tsv_row(out, {"", table->ending});
}

// A text with the characters that Markdown would take for markup or for the
// end of a cell escaped; a character of two bytes is never taken apart.
std::string markdown_escaped(std::string_view text, text_encoding encoding)
{
    std::string escaped;
    for (size_t at = 0; at < text.size();) {
        size_t size = text_char_at(text.substr(at), encoding).size;
        if (size == 1 && text[at] != '\0' && std::strchr("\\`*_[]<>&~|$", text[at]) != nullptr)
            escaped += '\\';
        escaped.append(text.substr(at, size));
        at += size;
    }
    return escaped;
}

// An empty cell is left empty, so that a row of a note has no stray space.
void put_markdown_row(writer *out, const step_cells_row &cells, text_encoding encoding)
{
    writer_put_char(out, '|');
    for (const std::string &cell : cells) {
        writer_put_char(out, ' ');
        writer_put(out, markdown_escaped(cell, encoding));
        writer_put(out, " |");
    }
    writer_put_char(out, '\n');
}

void write_markdown(writer *out, const step_table *table, const text_set *texts)
{
    if (!table->title.empty()) {
        writer_put(out, "### ");
        writer_put(out, markdown_escaped(table->title, texts->encoding));
        writer_put(out, "\n\n");
    }
    put_markdown_row(out, table->headings, texts->encoding);
    put_markdown_row(out, step_cells_row(table->headings.size(), "---"), texts->encoding);
    for (size_t row = 0; row < table->rows.size(); row++) {
        if (row == table->note_before && !table->note.empty()) {
            step_cells_row note(table->headings.size());
            note[0] = text_get(texts, text_steps_ellipsis);
            note[1] = table->note;
            put_markdown_row(out, note, texts->encoding);
        }
        put_markdown_row(out, table->rows[row], texts->encoding);
    }
    if (!table->ending.empty()) {
        writer_put_char(out, '\n');
        writer_put(out, markdown_escaped(table->ending, texts->encoding));
        writer_put_char(out, '\n');
    }
}

}  // namespace

step_table step_table_of(const step_record *record, const text_set *texts)
{
    step_table table;
    table.title = step_title(record, texts);
    table.headings = step_headings(record, texts);
    using k = column_kind;
    table.kinds = record->pass == step_pass::evaluation
                      ? std::vector<k>{k::fixed, k::tail, k::head, k::wrapped}
                      : std::vector<k>{k::fixed, k::tail, k::tail, k::head, k::wrapped};
    for (const step_row &row : record->rows)
        table.rows.push_back(step_cells(record, &row, texts));
    table.note_before = table.rows.size();
    if (record->left_out > 0) {
        table.note_before = table.rows.size() - 1;
        table.note = step_left_out(record, texts);
    }
    table.ending = step_ending(record, texts);
    return table;
}

void step_table_print(writer *out, const step_table *table, const text_set *texts, int width)
{
    layout l{table, &text_get(texts, text_steps_ellipsis), texts->encoding, width, {}, {}};
    bool side_by_side = layout_columns(&l);
    if (!table->title.empty())
        for (line_part part : wrap(table->title, width, l.encoding)) {
            writer_put(out, part.text);
            writer_put_char(out, '\n');
        }
    if (!side_by_side) {
        for (size_t row = 0; row < table->rows.size(); row++) {
            if (row == table->note_before && !table->note.empty())
                put_wrapped(out, &l, table->note, 0);
            put_cells(out, &l, table->rows[row]);
        }
        if (!table->ending.empty())
            put_wrapped(out, &l, table->ending, 0);
        return;
    }
    put_row(out, &l, table->headings, 0);
    for (size_t row = 0; row < table->rows.size(); row++) {
        if (row == table->note_before && !table->note.empty())
            put_note(out, &l, table->note);
        put_row(out, &l, table->rows[row], row + 1);
    }
    if (!table->ending.empty())
        put_note(out, &l, table->ending);
}

void step_table_write(writer *out, const step_table *table, const text_set *texts,
                      step_format format, int width)
{
    switch (format) {
    case step_format::text:
        step_table_print(out, table, texts, width);
        break;
    case step_format::tsv:
        write_tsv(out, table);
        break;
    case step_format::markdown:
        write_markdown(out, table, texts);
        break;
    }
}
