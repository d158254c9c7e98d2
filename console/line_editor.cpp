#include "line_editor.h"

#include "report.h"
#include "texts.h"

#ifdef MORVEL_HAVE_LIBEDIT

#include <histedit.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <iterator>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

// The signals whose default action ends the program; on any of them the
// terminal is put back as it was found first.
const int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGPIPE, SIGABRT, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
// And those that tell of a new window size, of Ctrl-Z and of going on
// after a stop.
const int other_signals[] = {SIGWINCH, SIGTSTP, SIGCONT};
const size_t signal_count = std::size(ending_signals) + std::size(other_signals);

int handled_signal(size_t i)
{
    size_t ending = std::size(ending_signals);
    return i < ending ? ending_signals[i] : other_signals[i - ending];
}

// What the signal handlers and the allocation hook below see. They can
// reach nothing else, so this one record is shared with them.
struct signal_state {
    termios modes;                           // the terminal as it was found
    termios editing;                         // and as the editor sets it
    volatile sig_atomic_t editing_known;
    volatile sig_atomic_t in_library;        // libedit or terminfo is at work
    volatile sig_atomic_t reading;           // a line is being edited: the terminal is raw
    volatile sig_atomic_t catch_interrupts;  // Ctrl-C ends the read, not the program
    volatile sig_atomic_t interrupted;
    volatile sig_atomic_t resized;
    volatile sig_atomic_t continued;         // after a stop: the line is to be redrawn
};
signal_state signals_seen;

void on_signal(int sig);

// No restart: a read waiting for a key returns, so the signal is seen.
void catch_signal(int sig)
{
    struct sigaction action{};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

// Sends `sig` to this process alone with its default action, which takes
// effect at once.
void act_by_default(int sig)
{
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

// The editor's terminal modes, for going on after a stop.
void note_editing_modes()
{
    if (!signals_seen.editing_known) {
        tcgetattr(STDIN_FILENO, &signals_seen.editing);
        signals_seen.editing_known = 1;
    }
}

// Ctrl-Z: stopped with the terminal as it was found; continue_editing()
// puts the editing back.
void stop(int sig)
{
    if (signals_seen.reading) {
        note_editing_modes();
        tcsetattr(STDIN_FILENO, TCSANOW, &signals_seen.modes);
    }
    act_by_default(sig);  // stops here until continued
    catch_signal(sig);
}

// After any stop, by Ctrl-Z or by a signal that cannot be caught, the
// shell may have changed the terminal's modes: the editor's are set again,
// or the terminal would echo each key beside the editor, and the line is
// redrawn once.
void continue_editing()
{
    if (signals_seen.reading && signals_seen.editing_known) {
        tcsetattr(STDIN_FILENO, TCSANOW, &signals_seen.editing);
        signals_seen.continued = 1;
    }
}

// A new size, Ctrl-Z and a caught Ctrl-C are dealt with or left for the
// editor; any other signal ends the process by itself, sent to this
// process only, so the shell that started it sees how it ended and goes on.
void on_signal(int sig)
{
    if (sig == SIGWINCH) {
        signals_seen.resized = 1;
        return;
    }
    if (sig == SIGTSTP) {
        stop(sig);
        return;
    }
    if (sig == SIGCONT) {
        continue_editing();
        return;
    }
    if (sig == SIGINT && signals_seen.catch_interrupts && signals_seen.reading) {
        signals_seen.interrupted = 1;
        return;
    }
    if (signals_seen.reading) {
        tcsetattr(STDIN_FILENO, TCSANOW, &signals_seen.modes);
        (void)!write(STDOUT_FILENO, "\n", 1);
    }
    act_by_default(sig);
}

// Marks the calls into the libraries.
struct library_call {
    library_call() { signals_seen.in_library = 1; }
    ~library_call() { signals_seen.in_library = 0; }
};

}  // namespace

#ifdef MORVEL_CHECK_LIBRARY_ALLOCATIONS
namespace {

// libedit, and the terminfo library under it, do not all check that
// memory was there: some go on with a null pointer. So memory that runs
// out while they are at work ends the program here, with the terminal put
// back and the message that says so, in UTF-8, the only locale the editor
// runs in.
[[noreturn]] void library_out_of_memory()
{
    if (signals_seen.reading)
        tcsetattr(STDIN_FILENO, TCSANOW, &signals_seen.modes);
    report_out_of_memory(nullptr, text_encoding::utf8);
    _exit(1);
}

void *checked(void *memory, bool wanted)
{
    if (memory == nullptr && wanted && signals_seen.in_library)
        library_out_of_memory();
    return memory;
}

}  // namespace

// The linker sends libedit's and terminfo's calls of these here (see
// CMakeLists.txt).
extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *memory, size_t size);
char *__real_strdup(const char *text);
wchar_t *__real_wcsdup(const wchar_t *text);

void *__wrap_malloc(size_t size)
{
    return checked(__real_malloc(size), size != 0);
}

void *__wrap_calloc(size_t count, size_t size)
{
    return checked(__real_calloc(count, size), count != 0 && size != 0);
}

void *__wrap_realloc(void *memory, size_t size)
{
    return checked(__real_realloc(memory, size), size != 0);
}

char *__wrap_strdup(const char *text)
{
    return static_cast<char *>(checked(__real_strdup(text), true));
}

wchar_t *__wrap_wcsdup(const wchar_t *text)
{
    return static_cast<wchar_t *>(checked(__real_wcsdup(text), true));
}
}
#endif

// History keeps the last lines entered, in wide characters, but not a
// line longer than this: a few such lines would hold more memory than all
// the rest of the program, and nobody recalls one to edit it.
constexpr int history_lines = 1000;
constexpr size_t history_line_length = 4096;

struct line_editor {
    EditLine *edit;
    HistoryW *history;
    std::string prompt;
    std::string text;                   // the last line read, as bytes
    unsigned char pending[MB_LEN_MAX];  // bytes read that make no character yet
    size_t pending_count;
    int read_error;                     // errno of a read that failed, else 0
    bool input_ended;                   // a read found the end of input
    struct sigaction old_actions[signal_count];
};

namespace {

line_editor *editor_of(EditLine *edit)
{
    line_editor *editor = nullptr;
    el_get(edit, EL_CLIENTDATA, &editor);
    return editor;
}

char *editor_prompt(EditLine *edit)
{
    return editor_of(edit)->prompt.data();
}

// A byte that begins no character is carried through the editor as this
// stand-in: a lone surrogate, which no valid UTF-8 decodes to. So are the
// bytes of the controls U+0080 to U+009F, which the editor would take for
// keys with Meta held and drop.
constexpr wchar_t stand_in_base = 0xDC00;

bool is_stand_in(wchar_t c)
{
    return c >= stand_in_base + 0x80 && c <= stand_in_base + 0xFF;
}

// The first character of the bytes read; false when they may still be the
// start of one. `at_end`: no more bytes come.
bool take_character(line_editor *editor, wchar_t *c, bool at_end)
{
    if (editor->pending_count == 0)
        return false;
    std::mbstate_t state{};
    size_t n = std::mbrtowc(c, reinterpret_cast<const char *>(editor->pending),
                            editor->pending_count, &state);
    if (n == static_cast<size_t>(-2) && !at_end && editor->pending_count < sizeof editor->pending)
        return false;
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || (*c >= 0x80 && *c < 0xA0)) {
        *c = stand_in_base + editor->pending[0];
        n = 1;
    } else if (n == 0) {
        n = 1;  // a zero byte
    }
    editor->pending_count -= n;
    std::memmove(editor->pending, editor->pending + n, editor->pending_count);
    return true;
}

// With the terminal raw, the end of input comes as Ctrl-D, a key: a read
// that finds no byte there means the terminal has hung up, which a read
// from it may also say with EIO, as the kernel has it at that moment.
bool hung_up()
{
    termios modes;
    return tcgetattr(STDIN_FILENO, &modes) != 0 || (modes.c_lflag & ICANON) == 0;
}

// The editor reads keys through this: every byte arrives, and Ctrl-C or a
// new window size gets through while it waits.
int editor_getc(EditLine *edit, wchar_t *c)
{
    line_editor *editor = editor_of(edit);
    note_editing_modes();  // the editor has set them by now
    for (;;) {
        if (take_character(editor, c, false))
            return 1;
        if (signals_seen.interrupted)
            return -1;
        // Looked at before each read, not only when one is cut short: a
        // signal that came while the editor was drawing cut no read.
        if (signals_seen.resized) {
            signals_seen.resized = 0;
            el_resize(edit);
        }
        if (signals_seen.continued) {
            signals_seen.continued = 0;
            el_set(edit, EL_REFRESH);
        }
        ssize_t got = read(STDIN_FILENO, editor->pending + editor->pending_count, 1);
        if (got == 1) {
            editor->pending_count++;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            if (take_character(editor, c, true))
                return 1;
            if (got < 0)
                editor->read_error = errno;
            else if (hung_up())
                editor->read_error = EIO;
            editor->input_ended = editor->read_error == 0;
            return editor->read_error == 0 ? 0 : -1;
        }
    }
}

// The editor measures, shows and converts characters by the locale, and
// passes every byte through only where that is UTF-8.
bool locale_is_utf8()
{
    const char *codeset = nl_langinfo(CODESET);
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

void install_handlers(line_editor *editor)
{
    for (size_t i = 0; i < signal_count; i++) {
        int sig = handled_signal(i);
        sigaction(sig, nullptr, &editor->old_actions[i]);
        if (editor->old_actions[i].sa_handler != SIG_IGN)  // ignored stays ignored
            catch_signal(sig);
    }
}

void restore_handlers(line_editor *editor)
{
    for (size_t i = 0; i < signal_count; i++)
        sigaction(handled_signal(i), &editor->old_actions[i], nullptr);
}

}  // namespace

namespace {

// An editor that did not come up is let go, and the terminal is read
// without it; the program's locale goes back to "C", which it ran in.
line_editor *give_up(line_editor *editor)
{
    if (editor != nullptr && editor->edit != nullptr)
        el_end(editor->edit);
    if (editor != nullptr && editor->history != nullptr)
        history_wend(editor->history);
    delete editor;
    std::setlocale(LC_CTYPE, "C");
    return nullptr;
}

}  // namespace

line_editor *line_editor_open()
{
    if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1)
        return nullptr;
    termios modes;
    if (tcgetattr(STDIN_FILENO, &modes) != 0)
        return nullptr;
    // The editor measures and redraws the prompt in the terminal's own
    // character set. Numbers do not depend on it: they are read and
    // printed by the program itself, never through the locale.
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return nullptr;
    if (!locale_is_utf8())
        return give_up(nullptr);
    // The C library loads its converter for the locale on first use, with
    // memory that the editor does not check it got: loaded here, a failure
    // is seen.
    wchar_t probe[2];
    if (std::mbstowcs(probe, "\u4E2D", 2) != 1 || probe[0] != 0x4E2D)
        throw std::bad_alloc();
    auto *editor = new line_editor{};
    library_call call;
    editor->history = history_winit();
    editor->edit = el_init("morvel", stdin, stdout, stderr);
    if (editor->history == nullptr || editor->edit == nullptr)
        return give_up(editor);
    signals_seen.modes = modes;
    HistEventW event;
    history_w(editor->history, &event, H_SETSIZE, history_lines);
    el_set(editor->edit, EL_CLIENTDATA, editor);
    el_set(editor->edit, EL_EDITOR, "emacs");
    el_set(editor->edit, EL_SIGNAL, 0);  // signals are handled here, see on_signal
    el_set(editor->edit, EL_BIND, "^I", "ed-insert", nullptr);  // TAB is input, not completion
    el_set(editor->edit, EL_PROMPT, editor_prompt);
    el_wset(editor->edit, EL_GETCFN, editor_getc);
    el_wset(editor->edit, EL_HIST, history_w, editor->history);
    install_handlers(editor);
    return editor;
}

std::string_view line_editor_read(line_editor *editor, std::string_view prompt, line_read *how)
{
    editor->prompt = prompt;
    editor->read_error = 0;
    editor->input_ended = false;
    signals_seen.interrupted = 0;
    signals_seen.reading = 1;
    int length = 0;
    const wchar_t *line;
    {
        library_call call;
        line = el_wgets(editor->edit, &length);
    }
    signals_seen.reading = 0;
    // The editor gives up by itself, before it reads a key, when it cannot
    // set the terminal up: one that has hung up is a read error too.
    termios modes;
    if (line == nullptr && editor->read_error == 0 && !signals_seen.interrupted &&
        tcgetattr(STDIN_FILENO, &modes) != 0)
        editor->read_error = errno;
    *how = line != nullptr                ? line_read::line
           : signals_seen.interrupted     ? line_read::interrupted
           : editor->read_error != 0      ? line_read::failed
                                          : line_read::end_of_input;
    // Ctrl-D on an empty line is shown as "^D"; taken back, what the
    // program writes next starts the line instead of following it.
    if (*how == line_read::end_of_input && !editor->input_ended)
        (void)!write(STDOUT_FILENO, "\b\b  \b\b", 6);
    if (*how == line_read::interrupted) {
        editor->pending_count = 0;  // half a character typed goes with the line
        const LineInfoW *info = el_wline(editor->edit);
        line = info->buffer;
        length = static_cast<int>(info->lastchar - info->buffer);
    }
    if (line == nullptr || length <= 0) {
        if (*how == line_read::line)
            *how = line_read::end_of_input;
        return {};
    }
    std::wstring_view wide(line, static_cast<size_t>(length));
    editor->text.clear();
    for (wchar_t c : wide) {
        if (is_stand_in(c)) {
            editor->text += static_cast<char>(c - stand_in_base);
            continue;
        }
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        size_t n = std::wcrtomb(bytes, c, &state);
        if (n != static_cast<size_t>(-1))
            editor->text.append(bytes, n);
    }
    std::wstring_view entry = wide.substr(0, wide.find(L'\n'));
    if (*how == line_read::line && !entry.empty() && entry.size() <= history_line_length) {
        std::wstring kept(entry);
        HistEventW event;
        library_call call;
        history_w(editor->history, &event, H_ENTER, kept.c_str());
    }
    return editor->text;
}

void line_editor_catch_interrupts(line_editor *)
{
    signals_seen.catch_interrupts = 1;
}

void line_editor_end_by_interrupt(line_editor *)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &signals_seen.modes);
    (void)!write(STDOUT_FILENO, "\n", 1);
    act_by_default(SIGINT);
    _exit(128 + SIGINT);  // not reached
}

void line_editor_close(line_editor *editor)
{
    if (editor == nullptr)
        return;
    restore_handlers(editor);
    signals_seen.catch_interrupts = 0;
    el_end(editor->edit);
    history_wend(editor->history);
    delete editor;
}

#else

#include <cstdlib>

// Without libedit, and on Windows, whose console edits lines itself.
line_editor *line_editor_open()
{
    return nullptr;
}

std::string_view line_editor_read(line_editor *, std::string_view, line_read *how)
{
    *how = line_read::end_of_input;
    return {};
}

void line_editor_catch_interrupts(line_editor *)
{
}

void line_editor_end_by_interrupt(line_editor *)
{
    std::abort();  // never called: there is no editor to read with
}

void line_editor_close(line_editor *)
{
}

#endif
