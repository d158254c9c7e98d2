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

// Where a line of a cell may break, by the byte that starts a character.
enum line_mark : char {
    mark_none,
    mark_space,     // a space between words or entries: a line may end before it
    mark_after,     // a line may end after the character
    mark_operator,  // so, where the character does not begin the line
};

// A cell's text laid flat for the lines, with its marks.
struct flat_cell {
    std::string text;
    std::string marks;  // a line_mark for each byte of `text` (short ones need no allocation)
};

// In words (a sentence, the expression as typed), a line may end after
// '=' or after an operator that follows a digit, a point, a ')' or a letter
// other than e: between two operands ("2.25*" then "2.3"), not in a number
// ("1e+300", "8+-1"). Entries are never read so: their runs say where a
// line may end.
char words_mark(std::string_view text, size_t at)
{
    char c = text[at];
    if (c == ' ')
        return mark_space;
    if (c == '=')
        return mark_after;
    if (at == 0 || !is_arithmetic_operator(c))
        return mark_none;
    char before = text[at - 1];
    return (before >= '0' && before <= '9') || before == '.' || before == ')' ||
                   (before >= 'a' && before <= 'z' && before != 'e')
               ? mark_operator
               : mark_none;
}

// Whether a line may end after the character at `at` of a line's text.
bool ends_line(char mark, size_t at)
{
    return mark == mark_after || (mark == mark_operator && at > 0);
}

void add_run(flat_cell *flat, std::string_view run, bool entry, step_break breaks,
             text_encoding encoding)
{
    size_t start = flat->text.size();
    flat->text += run;
    flat->marks.resize(flat->text.size(), mark_none);
    if (entry && breaks == step_break::none)
        return;
    size_t last = start;
    for (size_t at = 0; at < run.size();) {
        text_char ch = text_char_at(run.substr(at), encoding);
        if (!entry && ch.size == 1)
            flat->marks[start + at] = words_mark(run, at);
        last = start + at;
        at += ch.size;
    }
    if (breaks != step_break::none && !run.empty())
        flat->marks[last] = breaks == step_break::after ? mark_after : mark_operator;
}

void add_space(flat_cell *flat)
{
    flat->text += ' ';
    flat->marks.push_back(mark_space);
}

// A text of words laid flat in `flat`, which it may reuse.
void flat_words(flat_cell *flat, std::string_view text, text_encoding encoding)
{
    flat->text.clear();
    flat->marks.clear();
    add_run(flat, text, false, step_break::none, encoding);
}

flat_cell flat_words(std::string_view text, text_encoding encoding)
{
    flat_cell flat;
    flat_words(&flat, text, encoding);
    return flat;
}

// A list's entries spaced, the ellipsis before them when cut; a text's
// runs, the ellipsis after them when cut; in `flat`, which it may reuse.
void flat_of(flat_cell *flat, const step_cell &cell, const std::string &ellipsis,
             text_encoding encoding)
{
    flat->text.clear();
    flat->marks.clear();
    if (cell.list) {
        if (cell.cut)
            add_run(flat, ellipsis, true, step_break::none, encoding);
        if (cell.cut && !cell.runs.empty())
            add_space(flat);
        // The cell's text has its entries spaced already.
        size_t start = flat->text.size();
        add_run(flat, cell.text, true, step_break::none, encoding);
        for (size_t i = 1; i < cell.runs.size(); i++)
            flat->marks[start + cell.runs[i].start - 1] = mark_space;
        return;
    }
    for (const step_run &run : cell.runs)
        add_run(flat, step_run_text(&cell, run), run.entry, run.breaks, encoding);
    if (cell.cut)
        add_run(flat, ellipsis, true, step_break::none, encoding);
}

// What laying a cell out needs to know of it, found in one walk over it.
struct cell_measure {
    int width;         // of the whole text
    int widest_piece;  // from a break to the next: the least a wrapped cell takes
    int last_entry;    // the width after the last space
    bool one_entry;    // there is no space
    int widest_char;   // the least any column takes
};

cell_measure measure(const flat_cell &flat, text_encoding encoding)
{
    std::string_view text = flat.text;
    cell_measure m{0, 0, 0, true, 0};
    int piece = 0;
    for (size_t at = 0; at < text.size();) {
        text_char ch = text_char_at(text.substr(at), encoding);
        m.width += ch.width;
        m.widest_char = std::max(m.widest_char, ch.width);
        if (flat.marks[at] == mark_space) {
            piece = 0;
            m.last_entry = 0;
            m.one_entry = false;
        } else {
            piece += ch.width;
            m.last_entry += ch.width;
            m.widest_piece = std::max(m.widest_piece, piece);
            if (ends_line(flat.marks[at], at))
                piece = 0;
        }
        at += ch.size;
    }
    return m;
}

// A line of a cell as it is shown, and the columns it takes.
struct line_part {
    std::string_view text;
    int width;
};

struct layout {
    const step_table *table;
    const std::string *ellipsis;
    text_encoding encoding;
    int width;                // of a line
    std::vector<int> widths;  // of each column
    // Of each cell, measured once: the headings', then each row's.
    std::vector<std::vector<cell_measure>> measures;
    // Room for the cells of a row as they are laid out, kept from row to
    // row.
    std::vector<flat_cell> flats;
    std::vector<std::vector<line_part>> parts;
};

// The first line of `text` in `width` columns, and in `rest` where the next
// one starts: at the last space that fits, else after the last character
// marked to end a line, else after the last character that fits (at least
// one). `marks` are the text's.
line_part line_of(std::string_view text, const char *marks, int width, text_encoding encoding,
                  size_t *rest)
{
    size_t space = std::string_view::npos, other = std::string_view::npos;
    int used = 0, used_to_space = 0, used_to_other = 0;
    size_t at = 0;
    while (at < text.size()) {
        text_char ch = text_char_at(text.substr(at), encoding);
        if (marks[at] == mark_space && at > 0) {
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
        if (ends_line(marks[at], at)) {
            other = at + ch.size;
            used_to_other = used;
        }
        at += ch.size;
    }
    *rest = at;
    return {text, used};
}

// A cell's text in lines of `width` columns, in `lines`; an empty text is
// one empty line.
void wrap(const flat_cell &flat, int width, text_encoding encoding,
          std::vector<line_part> *lines)
{
    lines->clear();
    std::string_view text = flat.text;
    const char *marks = flat.marks.data();
    do {
        size_t rest;
        lines->push_back(line_of(text, marks, width, encoding, &rest));
        text.remove_prefix(rest);
        marks += rest;
    } while (!text.empty());
}

std::vector<line_part> wrap(const flat_cell &flat, int width, text_encoding encoding)
{
    std::vector<line_part> lines;
    wrap(flat, width, encoding, &lines);
    return lines;
}

// The columns that a stack cut short keeps for its bottom entry and the
// space after it: none where the record left entries out below (the
// bottom is not known), or where no entry stands between bottom and top.
int kept_bottom(const layout *l, const step_cell &stack)
{
    if (stack.cut || stack.runs.size() < 3)
        return 0;
    return text_width(step_run_text(&stack, stack.runs[0]), l->encoding) + 1;
}

// The narrowest a column gets before anything breaks: its heading's widest
// word, and each cell either whole or as its last entry behind the ellipsis
// (a list; a stack its bottom entry before that, unless whole is narrower),
// or its widest piece (a wrapped cell); a fixed column does not narrow.
// A text that shows its start keeps at least this many columns of it.
constexpr int head_least = 6;

int narrowest(const layout *l, size_t column, int natural)
{
    column_kind kind = kind_of(l->table, column);
    if (kind == column_kind::fixed)
        return natural;
    int ellipsis = text_width(*l->ellipsis, l->encoding) + 1;
    int least = l->measures[0][column].widest_piece;
    for (size_t row = 1; row < l->measures.size(); row++) {
        const cell_measure &m = l->measures[row][column];
        int fits = kind == column_kind::wrapped ? m.widest_piece
                 : kind == column_kind::head    ? std::min(m.width, head_least + ellipsis)
                 : m.one_entry                  ? m.width
                                                : ellipsis + m.last_entry;
        int bottom =
            kind == column_kind::stack ? kept_bottom(l, l->table->rows[row - 1][column]) : 0;
        if (bottom > 0)
            fits = std::min(m.width, bottom + fits);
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
    l->flats.resize(columns);
    l->parts.resize(columns);
    flat_cell *flat = &l->flats[0];
    for (size_t c = 0; c < columns; c++) {
        flat_words(flat, t->headings[c], l->encoding);
        l->measures[0][c] = measure(*flat, l->encoding);
        for (size_t row = 0; row < t->rows.size(); row++) {
            flat_of(flat, t->rows[row][c], *l->ellipsis, l->encoding);
            l->measures[row + 1][c] = measure(*flat, l->encoding);
        }
    }
    // A heading of two names ("运算符栈 OPTR") takes two lines where its
    // cells are narrower: a column is as wide as its cells and its
    // heading's widest word.
    l->widths.assign(columns, 0);
    int total = 2 * (static_cast<int>(columns) - 1);
    for (size_t c = 0; c < columns; c++) {
        l->widths[c] = l->measures[0][c].widest_piece;
        for (size_t row = 1; row < l->measures.size(); row++)
            l->widths[c] = std::max(l->widths[c], l->measures[row][c].width);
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
// ellipsis; at least the last one. A stack keeps its bottom entry before
// the ellipsis, which tells a reader where the stack ends (kept_bottom).
// `whole` is the list's own width.
step_cell shorten(const layout *l, const step_cell &list, int whole, int width, bool stack)
{
    if (whole <= width || list.runs.empty())
        return list;
    int bottom = stack ? kept_bottom(l, list) : 0;
    size_t first = bottom > 0 ? 2 : 0;  // the lowest entry that may follow the ellipsis
    int room = width - text_width(*l->ellipsis, l->encoding) - 1 - bottom;
    size_t start = list.runs.size() - 1;
    int used = text_width(step_run_text(&list, list.runs[start]), l->encoding);
    while (start > first) {
        int more = text_width(step_run_text(&list, list.runs[start - 1]), l->encoding) + 1;
        if (used + more > room)
            break;
        used += more;
        start--;
    }
    if (start == 0 && !list.cut)
        return list;  // one entry, too wide: it wraps
    step_cell shown{true, bottom == 0, {}, {}};
    if (bottom > 0) {
        step_cell_add(&shown, step_run_text(&list, list.runs[0]), true);
        step_cell_add(&shown, *l->ellipsis, true);
    }
    for (size_t i = start; i < list.runs.size(); i++)
        step_cell_add(&shown, step_run_text(&list, list.runs[i]), true, list.runs[i].breaks);
    return shown;
}

// The first characters of a text that fit in `width` columns with the
// ellipsis after them (at least one character).
step_cell cut_head(const layout *l, const step_cell &text, int whole, int width)
{
    if (whole <= width)
        return text;
    int room = width - text_width(*l->ellipsis, l->encoding);
    step_cell cut{false, true, {}, {}};
    int used = 0;
    for (const step_run &run : text.runs) {
        std::string_view rest = step_run_text(&text, run);
        size_t at = 0;
        while (at < rest.size()) {
            text_char ch = text_char_at(rest.substr(at), l->encoding);
            if (used + ch.width > room && (at > 0 || !cut.text.empty()))
                break;
            used += ch.width;
            at += ch.size;
        }
        step_cell_add(&cut, rest.substr(0, at), run.entry,
                      at == rest.size() ? run.breaks : step_break::none);
        if (at < rest.size())
            break;
    }
    return cut;
}

// The lines of each cell of a row (`row` 0 is the headings'); a list
// shortened first, and a text that shows its start cut.
void put_row(writer *out, layout *l, size_t row)
{
    size_t columns = l->widths.size();
    size_t height = 1;
    for (size_t c = 0; c < columns; c++) {
        std::vector<line_part> *parts = &l->parts[c];
        int whole = l->measures[row][c].width, width = l->widths[c];
        if (row == 0) {
            flat_words(&l->flats[c], l->table->headings[c], l->encoding);
        } else {
            const step_cell &cell = l->table->rows[row - 1][c];
            column_kind kind = kind_of(l->table, c);
            if (whole <= width && !cell.cut) {
                // Whole on its line: nothing to lay out.
                parts->assign(1, line_part{cell.text, whole});
                continue;
            }
            bool list = kind == column_kind::tail || kind == column_kind::stack;
            flat_of(&l->flats[c],
                    whole <= width              ? cell
                    : list                      ? shorten(l, cell, whole, width,
                                                          kind == column_kind::stack)
                    : kind == column_kind::head ? cut_head(l, cell, whole, width)
                                                : cell,
                    *l->ellipsis, l->encoding);
        }
        wrap(l->flats[c], width, l->encoding, parts);
    }
    for (size_t c = 0; c < columns; c++)
        height = std::max(height, l->parts[c].size());
    std::string line;
    for (size_t n = 0; n < height; n++) {
        line.clear();
        size_t pending = 0;  // the padding that waits for a cell after it
        for (size_t c = 0; c < columns; c++) {
            const std::vector<line_part> &parts = l->parts[c];
            line_part part = n < parts.size() ? parts[n] : line_part{{}, 0};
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

// Lines of a text wrapped to the width, from column `indent` on.
void put_wrapped(writer *out, const layout *l, const flat_cell &text, int indent)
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
void put_cells(writer *out, const layout *l, size_t row)
{
    for (size_t c = 0; c < l->table->headings.size(); c++) {
        flat_cell line = flat_words(l->table->headings[c], l->encoding), cell;
        flat_of(&cell, l->table->rows[row - 1][c], *l->ellipsis, l->encoding);
        if (!cell.text.empty()) {
            add_space(&line);
            line.text += cell.text;
            line.marks += cell.marks;
        }
        put_wrapped(out, l, line, 0);
    }
    writer_put_char(out, '\n');
}

// A note that stands in the second column, under the symbols, and wraps
// there.
void put_note(writer *out, const layout *l, const std::string &note)
{
    put_wrapped(out, l, flat_words(note, l->encoding), l->widths[0] + 2);
}

// A spreadsheet reads a cell with a quote in it only between quotes, with
// the quote doubled; the cells have no tabs or line breaks of their own.
void put_tsv_cell(writer *out, std::string_view cell)
{
    if (cell.find_first_of("\"\t\n\r") == std::string::npos) {
        writer_put(out, cell);
        return;
    }
    writer_put_char(out, '"');
    for (char ch : cell) {
        if (ch == '"')
            writer_put_char(out, '"');
        writer_put_char(out, ch);
    }
    writer_put_char(out, '"');
}

void put_tsv_row(writer *out, const std::vector<std::string> &cells)
{
    for (size_t c = 0; c < cells.size(); c++) {
        if (c > 0)
            writer_put_char(out, '\t');
        put_tsv_cell(out, cells[c]);
    }
    writer_put_char(out, '\n');
}

void put_tsv_row(writer *out, const step_cells_row &cells, const text_set *texts)
{
    for (size_t c = 0; c < cells.size(); c++) {
        if (c > 0)
            writer_put_char(out, '\t');
        const step_cell &cell = cells[c];
        put_tsv_cell(out, cell.cut ? step_cell_text(&cell, texts) : cell.text);
    }
    writer_put_char(out, '\n');
}

// Every row as many cells as the headings, so that a spreadsheet keeps
// each under its heading; the empty line ends the table.
void write_tsv(writer *out, const step_table *table, const text_set *texts)
{
    if (!table->title.empty())
        put_tsv_row(out, {table->title});
    put_tsv_row(out, table->headings);
    for (size_t row = 0; row < table->rows.size(); row++) {
        if (row == table->note_before && !table->note.empty()) {
            std::vector<std::string> left_out(table->headings.size());
            left_out.front() = table->left_out_steps;
            left_out.back() = table->note;
            put_tsv_row(out, left_out);
        }
        put_tsv_row(out, table->rows[row], texts);
    }
    writer_put_char(out, '\n');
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
void put_markdown_row(writer *out, const std::vector<std::string> &cells,
                      text_encoding encoding)
{
    writer_put_char(out, '|');
    for (const std::string &cell : cells) {
        writer_put_char(out, ' ');
        writer_put(out, markdown_escaped(cell, encoding));
        writer_put(out, " |");
    }
    writer_put_char(out, '\n');
}

void put_markdown_row(writer *out, const step_cells_row &cells, const text_set *texts)
{
    writer_put_char(out, '|');
    for (const step_cell &cell : cells) {
        writer_put_char(out, ' ');
        writer_put(out, markdown_escaped(cell.cut ? step_cell_text(&cell, texts) : cell.text,
                                         texts->encoding));
        writer_put(out, " |");
    }
    writer_put_char(out, '\n');
}

void put_markdown_headings(writer *out, const step_table *table, const text_set *texts)
{
    put_markdown_row(out, table->headings, texts->encoding);
    put_markdown_row(out, std::vector<std::string>(table->headings.size(), "---"),
                     texts->encoding);
}

// The note of the rows left out is a paragraph between the rows before
// them and a table of the rows after: no row of a table says less than a
// step.
void write_markdown(writer *out, const step_table *table, const text_set *texts)
{
    if (!table->title.empty()) {
        writer_put(out, "### ");
        writer_put(out, markdown_escaped(table->title, texts->encoding));
        writer_put(out, "\n\n");
    }
    put_markdown_headings(out, table, texts);
    for (size_t row = 0; row < table->rows.size(); row++) {
        if (row == table->note_before && !table->note.empty()) {
            writer_put_char(out, '\n');
            writer_put(out, markdown_escaped(table->note, texts->encoding));
            writer_put(out, "\n\n");
            put_markdown_headings(out, table, texts);
        }
        put_markdown_row(out, table->rows[row], texts);
    }
    if (!table->ending.empty()) {
        writer_put_char(out, '\n');
        writer_put(out, markdown_escaped(table->ending, texts->encoding));
        writer_put_char(out, '\n');
    }
}

}  // namespace

step_table step_table_of(const step_record *record, const text_set *texts, step_format format)
{
    step_table table;
    table.title = step_title(record, texts);
    table.headings = step_headings(record, texts);
    using k = column_kind;
    switch (record->pass) {
    case step_pass::one_pass:
        table.kinds = {k::fixed, k::stack, k::stack, k::head, k::wrapped};
        break;
    case step_pass::conversion:
        table.kinds = {k::fixed, k::stack, k::tail, k::head, k::wrapped};
        break;
    case step_pass::evaluation:
        table.kinds = {k::fixed, k::stack, k::head, k::wrapped};
        break;
    }
    size_t input_max = format == step_format::text ? step_input_max : step_export_input_max;
    step_cell postfix = step_postfix_list(record);
    for (const step_row &row : record->rows)
        table.rows.push_back(step_cells(record, &row, &postfix, texts, input_max));
    table.note_before = table.rows.size();
    if (record->left_out > 0) {
        table.note_before = table.rows.size() - 1;
        table.note = step_left_out(record, texts);
        table.left_out_steps = step_left_out_steps(record, texts);
    }
    table.ending = step_ending(record, texts);
    return table;
}

step_table step_precedence_table(const text_set *texts)
{
    constexpr std::string_view symbols = "+-*/()#";
    step_table table;
    table.title = text_get(texts, text_precedence_title);
    table.headings.push_back(text_get(texts, text_precedence_corner));
    for (char read : symbols)
        table.headings.emplace_back(1, read);
    table.kinds.assign(table.headings.size(), column_kind::fixed);
    for (char top : symbols) {
        step_cells_row row{step_text_cell(std::string(1, top))};
        for (char read : symbols) {
            char relation = operator_precedence(top, read);
            row.push_back(step_text_cell(relation != 0 ? std::string(1, relation) : ""));
        }
        table.rows.push_back(std::move(row));
    }
    table.note_before = table.rows.size();
    table.ending = text_get(texts, text_precedence_end_mark);
    return table;
}

void step_table_print(writer *out, const step_table *table, const text_set *texts, int width)
{
    layout l{table, &text_get(texts, text_steps_ellipsis), texts->encoding, width, {}, {}, {}, {}};
    bool side_by_side = layout_columns(&l);
    flat_cell title = flat_words(table->title, l.encoding);
    if (!table->title.empty())
        for (line_part part : wrap(title, width, l.encoding)) {
            writer_put(out, part.text);
            writer_put_char(out, '\n');
        }
    if (!side_by_side) {
        for (size_t row = 0; row < table->rows.size(); row++) {
            if (row == table->note_before && !table->note.empty())
                put_wrapped(out, &l, flat_words(table->note, l.encoding), 0);
            put_cells(out, &l, row + 1);
        }
        if (!table->ending.empty())
            put_wrapped(out, &l, flat_words(table->ending, l.encoding), 0);
        return;
    }
    put_row(out, &l, 0);
    for (size_t row = 0; row < table->rows.size(); row++) {
        if (row == table->note_before && !table->note.empty())
            put_note(out, &l, table->note);
        put_row(out, &l, row + 1);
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
        write_tsv(out, table, texts);
        break;
    case step_format::markdown:
        write_markdown(out, table, texts);
        break;
    }
}
