// The practice: the steps of an expression asked for one at a time, from
// the tables' data, which gives each row's choices and why its action is
// the right one, and the stacks after each step; a set of expressions, or
// a random set from a seed, one after another, behind one link.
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

// ---- The practice's link ----

// What a practice is when its link does not say: the method by the end
// mark, the action alone asked, and a random set's level and size.
const PRACTICE_DEFAULTS = { method: "", ask: ["action"], level: 1, n: 5 };

// Each parameter of the link: its value read (undefined where it is not
// one it may have), and the text that says what it may be.
const PRACTICE_PARAMETERS = {
  method: [(v) => (METHODS.includes(v) ? v : undefined), "values_method"],
  ask: [(v) => {
    const asked = v.split(",");
    const known = asked.length > 0 && asked.every((q) => q === "action" || q === "stacks");
    return known ? ["action", "stacks"].filter((q) => asked.includes(q)) : undefined;
  }, "values_ask"],
  seed: [(v) => (/^\d{1,10}$/.test(v) && Number(v) <= 0xFFFFFFFF ? Number(v) : undefined),
         "values_seed"],
  level: [(v) => (/^[123]$/.test(v) ? Number(v) : undefined), "values_level"],
  n: [(v) => (/^\d{1,2}$/.test(v) && v >= 1 && v <= 20 ? Number(v) : undefined), "values_n"],
};

// The expressions of a practice, separated by ';' (each part decoded by
// `decode`): those without an end mark are told in `problems` and left
// out, and so are empty ones, silently.
function practiceExpressions(text, decode, problems) {
  const expressions = [];
  for (const part of text.split(";")) {
    const expression = decode(part).trim();
    if (expression === "")
      continue;
    if (/[=#]$/.test(expression))
      expressions.push(expression);
    else
      problems.push(say("link_no_mark", expression));
  }
  return expressions;
}

// The value after "#practice=": expressions separated by ';', or "random",
// then "&name=value" parameters, each part URI-encoded. What the practice
// cannot take is told in `problems`, one sentence each, and left out.
function readPracticeLink(value) {
  const decode = (text) => {
    try {
      return decodeURIComponent(text);
    } catch {
      return text;  // not valid percent-encoding: the characters as they are
    }
  };
  const [head, ...parameters] = value.split("&");
  const set = { ...PRACTICE_DEFAULTS, expressions: [], random: false, seed: null, problems: [] };
  for (const part of parameters) {
    if (part === "")
      continue;
    const equals = part.indexOf("=");
    const name = decode(equals < 0 ? part : part.slice(0, equals));
    if (!Object.hasOwn(PRACTICE_PARAMETERS, name)) {
      set.problems.push(say("link_unknown", decode(part)));
      continue;
    }
    const [read, values] = PRACTICE_PARAMETERS[name];
    const taken = equals < 0 ? undefined : read(decode(part.slice(equals + 1)));
    if (taken === undefined)
      set.problems.push(say("link_bad", decode(part), say(values)));
    else
      set[name] = taken;
  }
  if (decode(head).trim() === "random")
    set.random = true;
  else
    set.expressions = practiceExpressions(head, decode, set.problems);
  return set;
}

// The link of a practice, the value after "#practice=" (as
// readPracticeLink reads it), the defaults left out.
function practiceLink(set) {
  const parts = [set.random ? "random" : set.expressions.map(encodeURIComponent).join(";")];
  if (set.method !== PRACTICE_DEFAULTS.method)
    parts.push("method=" + set.method);
  if (set.ask.join(",") !== PRACTICE_DEFAULTS.ask.join(","))
    parts.push("ask=" + set.ask.join(","));
  if (set.random) {
    parts.push("seed=" + set.seed);
    for (const name of ["level", "n"])
      if (set[name] !== PRACTICE_DEFAULTS[name])
        parts.push(name + "=" + set[name]);
  }
  return parts.join("&");
}

// ---- Random sets ----

// Numbers from a seed, the same in every browser: 32-bit integer
// arithmetic alone (mulberry32). Each call gives one below `below`.
function seededNumbers(seed) {
  let state = seed >>> 0;
  return (below) => {
    state = (state + 0x6D2B79F5) >>> 0;
    let t = Math.imul(state ^ (state >>> 15), state | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) % below;
  };
}

// What each level asks: how many operands, and how deep the parentheses
// nest.
const PRACTICE_LEVELS = {
  1: { fewest: 3, most: 3, depth: 0 },
  2: { fewest: 4, most: 5, depth: 1 },
  3: { fewest: 5, most: 6, depth: 2 },
};

// One expression for the basic calculator: a tree of `count` operands,
// written with the parentheses it needs; its value, in integers where
// every division is exact (so none by zero), or NaN; and whether it has
// parentheses that a person would leave out (2*(3*4)). Letters (a, b, c,
// … in order) in place of digits where `letters`.
function randomExpression(next, count, letters) {
  const grow = (leaves) => {
    if (leaves === 1)
      return { digit: 1 + next(9) };
    const left = 1 + next(leaves - 1);
    return { op: "+-*/"[next(4)], left: grow(left), right: grow(leaves - left) };
  };
  const rank = (node) => (node.op === undefined ? 3 : "+-".includes(node.op) ? 1 : 2);
  let named = 0;
  // The text, how deep its parentheses nest, and its value.
  const write = (node) => {
    if (node.op === undefined) {
      const text = letters ? String.fromCharCode(97 + named++) : String(node.digit);
      return { text, depth: 0, value: node.digit, needless: false };
    }
    const side = (child, wrap) => {
      const written = write(child);
      return wrap ? { ...written, text: "(" + written.text + ")", depth: written.depth + 1 }
                  : written;
    };
    // The right side in parentheses at the same rank too: the text reads
    // back as this tree.
    const left = side(node.left, rank(node.left) < rank(node));
    const right = side(node.right, rank(node.right) <= rank(node));
    const [a, b] = [left.value, right.value];
    const value = node.op === "+" ? a + b : node.op === "-" ? a - b : node.op === "*" ? a * b
                : b !== 0 && a % b === 0 ? a / b : NaN;
    const needless = left.needless || right.needless ||
      ("+*".includes(node.op) && rank(node.right) === rank(node));
    return { text: left.text + node.op + right.text, depth: Math.max(left.depth, right.depth),
             value, needless };
  };
  return write(grow(count));
}

// A random set: `n` different expressions of the level, from the seed.
function randomSet(seed, level, n, letters) {
  const next = seededNumbers(seed);
  const { fewest, most, depth } = PRACTICE_LEVELS[level];
  const set = [];
  for (let tries = 0; set.length < n && tries < 1000 * n; tries++) {
    const made = randomExpression(next, fewest + next(most - fewest + 1), letters);
    const text = made.text + "#";
    if (made.depth === depth && !made.needless && (letters || Number.isFinite(made.value)) &&
        !set.includes(text))
      set.push(text);
  }
  return set;
}

// ---- The stacks after a step ----

// The lists that a row's stacks question asks for, after its step (they
// stand in the next row, before its step): for each, its name, its entries
// then, and before the step. Null where none is asked: after the last row
// or a fault, past rows left out, or where a list is cut.
function stacksAfter(table, r) {
  const row = table.rows[r];
  const next = table.rows[r + 1];
  if (next === undefined || row.kind === "fault" || next.number !== row.number + 1)
    return null;
  const [ops, operands, postfix] = table.names;
  const lists = table.pass === "one_pass"
    ? [[ops, next.ops, row.ops], [operands, next.operands, row.operands]]
    : table.pass === "conversion"
      ? [[ops, next.ops, row.ops], [postfix, next.postfix, row.postfix]]
      : [[operands, next.operands, row.operands]];
  if (lists.some(([, after, before]) => after.includes(table.ellipsis) ||
                                        before.includes(table.ellipsis)))
    return null;
  return lists.map(([name, after, before]) => ({ name, after, before, form: name === postfix }));
}

// Entries as typed: separated by spaces or commas (full-width ones too);
// where every entry is one character, each character is one.
function typedEntries(typed, expected) {
  const entries = typed.split(/[\s,，、]+/).filter((entry) => entry !== "");
  return expected.every((entry) => [...entry].length === 1)
    ? entries.flatMap((entry) => [...entry]) : entries;
}

// Two entries alike: the same text, or the same number (5 and 5.0).
function sameEntry(a, b) {
  const number = /^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i;
  return a === b || (number.test(a) && number.test(b) && Number(a) === Number(b));
}

// What is wrong with a list typed for the stack after the row's step, in
// one sentence; null where it is right. A '#' at the bottom may be typed
// or left out: it is counted where it was typed and the list has it.
function stackMistake(list, typed, row) {
  let entries = typedEntries(typed, list.after);
  let after = list.after;
  let before = list.before;
  const bottom = (entry, at) => at > 0 || entry !== "#";
  if (entries[0] !== "#" || after[0] !== "#") {
    entries = entries.filter(bottom);
    after = after.filter(bottom);
    before = before.filter(bottom);
  }
  let at = 0;
  while (at < after.length && at < entries.length && sameEntry(after[at], entries[at]))
    at++;
  if (at === after.length && at === entries.length)
    return null;
  // Spaced where the name ends in a letter ("运算数栈 OPND 从栈底数").
  const name = /[A-Za-z]$/.test(list.name) ? list.name + " " : list.name;
  const place = say(list.form ? "place_form" : "place_stack", at + 1);
  const kept = at < before.length && after.slice(0, at + 1).every((e, i) => sameEntry(e, before[i]));
  const why = kept ? say("because_kept", row.number) : say("because_new", row.number, row.words);
  if (at < after.length && at < entries.length)
    return say("entry_wrong", name + place, after[at], entries[at], why);
  if (at < after.length)
    return say("entry_missing", name, after.length, place, after[at], why);
  const taken = at < before.length && sameEntry(before[at], entries[at]);
  return say("entry_extra", name, after.length, place, entries[at],
             taken ? say("because_taken", row.number, row.words)
                   : say("because_never", row.number));
}

// ---- The practice on the page ----

// The practice: for each expression of a set in turn, the page hides the
// rows of its tables from the current one on and asks for the action of
// each in turn, and where asked, what the stacks hold after it; a wrong
// answer is told why, a right one shows the row. At the end of each
// expression, how many were right the first time; at the end of the set,
// each one's and the set's.
function practice(page) {
  const section = document.getElementById("practice");
  const form = document.getElementById("practice-form");
  const input = document.getElementById("practice-line");
  const method = document.getElementById("practice-method");
  const stacks = document.getElementById("practice-stacks");
  const level = document.getElementById("practice-level");
  const message = document.getElementById("practice-message");
  const board = document.getElementById("practice-board");
  const $ = (selector) => board.querySelector(selector);
  // The set, its expressions, the one at hand (its tables and questions)
  // and each one's score.
  const state = { set: null, texts: [], index: 0, tables: [], questions: [], at: 0,
                  firstTime: 0, missed: false, scores: [] };

  // The table rows as far as the practice has come: those before the
  // current one whole, the current one with its action hidden while it is
  // asked, the rest not at all.
  function reveal() {
    const question = state.questions[state.at];
    const [t, r] = question === undefined ? [Infinity, 0] : [question.t, question.r];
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
            cell.textContent = current && question.lists === null ? "？" : cell.dataset.answer;
      }
    });
  }

  function ask() {
    const question = state.questions[state.at];
    const row = state.tables[question.t].rows[question.r];
    state.missed = false;
    const count = [state.at + 1, state.questions.length];
    const choosing = question.lists === null;
    $(".practice-question").hidden = !choosing;
    $(".practice-stacks").hidden = choosing;
    if (choosing) {
      $(".practice-ask").textContent = say("ask", row.number, ...count);
      const choices = $(".practice-choices");
      choices.replaceChildren(...row.choices.map(({ kind, label }, k) => {
        const button = element("button", "choice", `${k + 1}. ${label}`);
        button.type = "button";
        button.dataset.kind = kind;
        button.addEventListener("click", () => answer(button, kind));
        return button;
      }));
    } else {
      const names = question.lists.map((list) => list.name).join("、");
      $(".practice-hint").textContent = say("stacks_hint");
      $(".practice-stacks-ask").textContent = say("ask_stacks", row.number, names, ...count);
      $(".practice-fields").replaceChildren(...question.lists.map((list, k) => {
        const label = element("label", "practice-field", "");
        const field = element("input", "", "");
        Object.assign(field, { autocomplete: "off", autocapitalize: "off", spellcheck: false });
        field.dataset.list = k;
        label.append(element("span", "", list.name), field);
        return label;
      }));
    }
    reveal();
    const current = board.querySelector("table.steps tr.current");
    if (current !== null)
      current.scrollIntoView({ block: "nearest" });
    board.querySelector(choosing ? ".practice-choices button" : ".practice-fields input")
      .focus({ preventScroll: true });
  }

  // The question answered right: the next one, or the end of the
  // expression.
  function onward() {
    if (!state.missed)
      state.firstTime++;
    state.at++;
    if (state.at < state.questions.length) {
      ask();
      return;
    }
    finish();
  }

  function answer(button, kind) {
    const question = state.questions[state.at];
    const row = state.tables[question.t].rows[question.r];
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
    feedback.className = "practice-feedback right";
    feedback.textContent = say("right", row.number, row.words);
    onward();
  }

  // The stacks typed after a step: the first list that is wrong is told,
  // its field focused; all right, the next row shows them.
  function answerStacks() {
    const question = state.questions[state.at];
    const row = state.tables[question.t].rows[question.r];
    const feedback = $(".practice-feedback");
    const fields = Array.from(board.querySelectorAll(".practice-fields input"));
    for (const field of fields) {
      const mistake = stackMistake(question.lists[field.dataset.list], field.value, row);
      if (mistake !== null) {
        state.missed = true;
        feedback.className = "practice-feedback wrong";
        feedback.textContent = say("wrong", mistake);
        field.focus();
        return;
      }
    }
    feedback.className = "practice-feedback right";
    feedback.textContent = say("stacks_right", row.number);
    onward();
  }

  // The end of an expression: its score; then the next one, or the set's
  // scores.
  function finish() {
    reveal();
    $(".practice-question").hidden = true;
    $(".practice-stacks").hidden = true;
    const asked = state.questions.length;
    state.scores.push([asked, state.firstTime]);
    const score = $(".practice-score");
    score.hidden = false;
    score.textContent = state.set.ask.includes("stacks")
      ? say("score_questions", asked, state.firstTime)
      : say("score", asked, state.firstTime);
    const next = $(".practice-next");
    next.hidden = state.index + 1 >= state.texts.length;
    if (!next.hidden) {
      next.querySelector("button").focus();
      return;
    }
    if (state.texts.length > 1) {
      const summary = $(".practice-summary");
      summary.querySelector("ol").replaceChildren(...state.scores.map(([all, right], i) =>
        element("li", "", say("set_item", i + 1, state.texts[i], all, right))));
      const total = state.scores.reduce(([all, right], [a, r]) => [all + a, right + r], [0, 0]);
      summary.querySelector(".practice-total").textContent =
        say("set_total", state.texts.length, ...total);
      summary.hidden = false;
    }
    score.focus();
  }

  // The expression at `index` of the set: its end mark chooses the
  // calculator, the set's method (else the calculator's own) the tables;
  // letters are operands in a conversion, as morvel --letters takes them.
  function start(index) {
    const text = state.texts[index];
    state.index = index;
    const calculator = text.endsWith("=") ? "advanced" : "basic";
    const own = OWN_METHOD[calculator];
    const tables = state.set.method || own;
    const letters = calculator === "basic" && tables === "postfix" && /[A-Za-z]/.test(text);
    state.tables = recordSteps(page, calculator, encoder.encode(text), tables, letters);
    state.questions = [];
    state.tables.forEach((table, t) => table.rows.forEach((_, r) => {
      if (state.set.ask.includes("action"))
        state.questions.push({ t, r, lists: null });
      const lists = state.set.ask.includes("stacks") ? stacksAfter(table, r) : null;
      if (lists !== null)
        state.questions.push({ t, r, lists });
    }));
    state.at = 0;
    state.firstTime = 0;
    $(".practice-tables").replaceChildren(...state.tables.map((data) => {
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
    const about = letters ? "about_letters"
      : calculator === "advanced" ? (tables === own ? "about_advanced" : "about_postfix")
        : tables === own ? "about_basic" : "about_two_stacks";
    $(".practice-about").textContent = say(about, text);
    const position = $(".practice-set");
    position.hidden = state.texts.length < 2;
    position.textContent = say("set_at", index + 1, state.texts.length) +
      (state.set.random ? "　" + say("random", state.texts.length, state.set.level, state.set.seed) : "");
    for (const part of [".practice-score", ".practice-next", ".practice-summary"])
      $(part).hidden = true;
    $(".practice-feedback").textContent = "";
    board.hidden = false;
    if (state.questions.length === 0) {
      message.textContent = say("no_steps");
      finish();
      return;
    }
    ask();
  }

  // A practice (as readPracticeLink gives it): what it could not take is
  // told; a random set without a seed is given one, which the address
  // then keeps, so that the same link gives the same set.
  function open(set) {
    message.textContent = set.problems.join("\n");
    if (set.random && set.seed === null)
      set.seed = crypto.getRandomValues(new Uint32Array(1))[0] % 1000000;
    const texts = set.random
      ? randomSet(set.seed, set.level, set.n, set.method === "postfix" && set.level === 3)
      : set.expressions;
    if (texts.length === 0) {
      board.hidden = true;
      if (set.problems.length === 0)
        message.textContent = say("no_mark");
      return;
    }
    method.value = set.method;
    stacks.checked = set.ask.includes("stacks");
    level.value = String(set.level);
    if (!set.random)
      input.value = texts.join(";");
    Object.assign(state, { set, texts, scores: [] });
    const list = $(".practice-list");
    list.hidden = texts.length < 2;
    list.querySelector("ol").replaceChildren(...texts.map((text) => element("li", "", text)));
    // The link under it, and the address, keep the seed.
    showLink(page, { calculator: "practice", text: practiceLink(set) });
    start(0);
  }

  // What the form asks for: the expressions typed, or a random set, by
  // the method chosen, with the stacks asked or not.
  function chosen(random) {
    const set = { ...PRACTICE_DEFAULTS, expressions: [], random, seed: null, problems: [],
                  method: method.value,
                  ask: stacks.checked ? ["action", "stacks"] : ["action"],
                  level: Number(level.value) };
    if (!random)
      set.expressions = practiceExpressions(input.value, (part) => part, set.problems);
    return set;
  }

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    open(chosen(event.submitter !== null && event.submitter.id === "practice-random"));
  });
  $(".practice-stacks").addEventListener("submit", (event) => {
    event.preventDefault();
    answerStacks();
  });
  $(".practice-next button").addEventListener("click", () => start(state.index + 1));
  // The number of a choice answers with it.
  board.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || !/^[1-9]$/.test(event.key) ||
        event.target.tagName === "INPUT")
      return;
    const button = $(".practice-choices").children[Number(event.key) - 1];
    if (button !== undefined && !button.disabled && !$(".practice-question").hidden) {
      event.preventDefault();
      button.click();
    }
  });
  input.disabled = false;
  return {
    input,
    section,
    // A link's value after "#practice=".
    follow: (value) => open(readPracticeLink(value)),
  };
}
