// The practice: the steps of an expression asked for one at a time, from
// the tables' data, which gives each row's choices and why its action is
// the right one.
"use strict";

// The practice's texts, from the programs' own (web_practice_texts), taken
// when first said: "%s" stands for each value in turn.
function say(name, ...values) {
  if (Module.pageTexts === undefined) {
    Module.pageTexts = {};
    Module._web_practice_texts();
  }
  let i = 0;
  return Module.pageTexts[name].replace(/%s/g, () => String(values[i++] ?? "")).trim();
}

// The practice: for an expression, the page hides the rows of its tables
// from the current one on and asks for the action of each in turn; a wrong
// answer is told why, a right one shows the row. At the end, how many were
// right the first time.
function practice(page) {
  const section = document.getElementById("practice");
  const form = document.getElementById("practice-form");
  const input = document.getElementById("practice-line");
  const message = document.getElementById("practice-message");
  const board = document.getElementById("practice-board");
  const $ = (selector) => board.querySelector(selector);
  const state = { tables: [], steps: [], at: 0, firstTime: 0, missed: false };

  // The table rows as far as the practice has come: those before the
  // current one whole, the current one with its action hidden, the rest
  // not at all.
  function reveal() {
    const [t, r] = state.at < state.steps.length ? state.steps[state.at] : [Infinity, 0];
    board.querySelectorAll("table.steps").forEach((table, ti) => {
      table.hidden = ti > t;
      for (const row of table.tBodies[0].rows) {
        const ri = row.dataset.step === undefined ? null : Number(row.dataset.step);
        const before = ti < t || (ti === t && ri !== null && ri < r);
        const current = ti === t && ri === r;
        row.hidden = !(before || current || t === Infinity);
        row.classList.toggle("current", current);
        for (const cell of row.cells)
          if (cell.dataset.answer !== undefined)
            cell.textContent = current ? "？" : cell.dataset.answer;
      }
    });
  }

  function ask() {
    const [t, r] = state.steps[state.at];
    const row = state.tables[t].rows[r];
    state.missed = false;
    $(".practice-ask").textContent = say("ask", row.number, state.at + 1, state.steps.length);
    const choices = $(".practice-choices");
    choices.replaceChildren(...row.choices.map(({ kind, label }, k) => {
      const button = element("button", "choice", `${k + 1}. ${label}`);
      button.type = "button";
      button.dataset.kind = kind;
      button.addEventListener("click", () => answer(button, kind));
      return button;
    }));
    reveal();
    const current = board.querySelector("table.steps tr.current");
    if (current !== null)
      current.scrollIntoView({ block: "nearest" });
    choices.firstChild.focus({ preventScroll: true });
  }

  function answer(button, kind) {
    const [t, r] = state.steps[state.at];
    const row = state.tables[t].rows[r];
    const feedback = $(".practice-feedback");
    if (kind !== row.kind) {
      state.missed = true;
      button.disabled = true;
      button.classList.add("wrong");
      feedback.className = "practice-feedback wrong";
      feedback.textContent = say("wrong", row.why);
      const next = $(".practice-choices button:not(:disabled)");
      if (next !== null)
        next.focus();
      return;
    }
    if (!state.missed)
      state.firstTime++;
    feedback.className = "practice-feedback right";
    feedback.textContent = say("right", row.number, row.words);
    state.at++;
    if (state.at < state.steps.length) {
      ask();
      return;
    }
    reveal();
    $(".practice-question").hidden = true;
    const score = $(".practice-score");
    score.hidden = false;
    score.textContent = say("score", state.steps.length, state.firstTime);
    score.focus();
  }

  // An expression to practise: its end mark chooses the calculator.
  function enter(line) {
    const text = line.trim();
    const mark = text.slice(-1);
    message.textContent = "";
    if (mark !== "=" && mark !== "#") {
      board.hidden = true;
      message.textContent = say("no_mark");
      return;
    }
    input.value = text;
    const calculator = mark === "=" ? "advanced" : "basic";
    state.tables = recordSteps(page, calculator, encoder.encode(text));
    state.steps = [];
    state.tables.forEach((table, t) => table.rows.forEach((_, r) => state.steps.push([t, r])));
    state.at = 0;
    state.firstTime = 0;
    if (state.steps.length === 0) {
      board.hidden = true;
      message.textContent = say("no_steps");
      return;
    }
    const tables = $(".practice-tables");
    tables.replaceChildren(...state.tables.map((data) => {
      const table = tableElement(data);
      // The cell of each row that says its action is the answer, hidden
      // while it is asked for.
      data.rows.forEach((row, r) => {
        const cells = table.querySelector(`tr[data-step="${r}"]`).cells;
        let c = row.cells.indexOf(row.words);
        if (c < 0)
          c = row.cells.length - 1;
        cells[c].dataset.answer = row.cells[c];
      });
      return table;
    }));
    $(".practice-about").textContent =
      say(calculator === "advanced" ? "about_advanced" : "about_basic", text);
    showLink(page, { calculator: "practice", text });
    $(".practice-question").hidden = false;
    $(".practice-score").hidden = true;
    $(".practice-feedback").textContent = "";
    board.hidden = false;
    ask();
  }

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    enter(input.value);
  });
  // The number of a choice answers with it.
  board.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || !/^[1-9]$/.test(event.key))
      return;
    const button = $(".practice-choices").children[Number(event.key) - 1];
    if (button !== undefined && !button.disabled && !$(".practice-question").hidden) {
      event.preventDefault();
      button.click();
    }
  });
  input.disabled = false;
  return { input, enter, section };
}

