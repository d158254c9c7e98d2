"""Typing expressions into the page as fast as it answers, for the web
page's test and its benchmark: each line is entered as the Enter key does,
once the calculator waits for it, and the milliseconds of each expression
(entered, answered and laid out, as a reader sees it) are given back; and
pasting one long line."""

# The calculator has answered a line when it wants the next: the hook on
# Module.pageRead, which the page calls then, tells it.
TYPING = """
const [lines, count, steps, done] = arguments;
const input = document.getElementById("advanced-line");
if (steps)
    document.getElementById("steps").click();
let answered = null;
const read = Module.pageRead;
Module.pageRead = (size) => {
    const bytes = read(size);
    if (answered !== null)
        setTimeout(answered, 0);
    answered = null;
    return bytes;
};
(async () => {
    const times = [];
    for (let i = 0; i < count; i++) {
        const start = performance.now();
        const answer = new Promise((resolve) => { answered = resolve; });
        input.value = lines[i % lines.length];
        input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
        await answer;
        void document.documentElement.scrollHeight;
        times.push(performance.now() - start);
    }
    done([times, document.querySelectorAll("table").length]);
})();
"""


def type_expressions(driver, lines, count, steps=False):
    """The milliseconds of each of `count` expressions, taken from `lines`
    in turn, in an advanced session already open; and the number of tables
    on the page after them."""
    driver.set_script_timeout(24 * 3600)
    times, tables = driver.execute_async_script(TYPING, lines, count, steps)
    return times, tables


# Pastes a line into a calculator's input and presses Enter; what the page
# showed, in order: that it was at work, and the answer.
PASTE = """
    const [calculator, text, answer, done] = arguments;
    const start = performance.now();
    const input = document.getElementById(calculator + "-line");
    const busy = document.getElementById(calculator + "-busy");
    const seen = [];
    const look = () => {
        if (!busy.hidden && seen.length === 0)
            seen.push("at work");
        const outputs = Array.from(document.querySelectorAll("#" + calculator + " span.out"));
        if (outputs.slice(-3).some((output) => output.textContent.includes(answer))) {
            seen.push("answered");
            done([seen, performance.now() - start]);
        } else {
            requestAnimationFrame(look);
        }
    };
    input.value = text;
    input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    look();
"""


def paste(driver, calculator, text, answer):
    """Pastes `text` into the calculator's input line and presses Enter:
    what the page showed, in order ("at work", "answered" once the output
    holds `answer`), and the milliseconds until it answered."""
    driver.set_script_timeout(120)
    seen, ms = driver.execute_async_script(PASTE, calculator, text, answer)
    return seen, ms
