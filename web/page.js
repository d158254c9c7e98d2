// The page around the compiled calculators: it hands them the lines typed
// and shows, byte for byte decoded as UTF-8, what they write; under each
// expression, its tables of steps and a drawing of them, made only when
// they are shown.
"use strict";

const encoder = new TextEncoder();

// A block of a transcript holds about this many characters before the next
// one starts: adding to a transcript lays out its last block alone.
const BLOCK_SIZE = 16384;

// Text that waits for the page beyond this is shown a part at a time, so
// that the page answers while a long output goes in.
const WRITE_BUDGET = 65536;

// A line this long (in bytes) may keep a calculator at work for a while:
// the page says it is at work first.
const LONG_LINE = 16384;

// ---- Transcripts ----

// A long list of children lays out and paints as a short one: they go in
// sections of this many, and a full section out of sight is skipped.
const SECTION_SIZE = 64;

function makeSections(container, before = null) {
  return { container, before, section: null, count: 0 };
}

function addToSections(sections, node) {
  if (sections.section === null || sections.count >= SECTION_SIZE) {
    if (sections.section !== null)
      sections.section.classList.add("done");
    sections.section = document.createElement("div");
    sections.section.className = "section";
    if (sections.before !== null)
      sections.before.before(sections.section);
    else
      sections.container.append(sections.section);
    sections.count = 0;
  }
  sections.section.append(node);
  sections.count++;
}

// A transcript: blocks of spans, "out" for what the program wrote and
// "typed" for the lines entered, "diagnostic" for what it said on standard
// error. The last block, the tail, holds the
// output since the last prompt and the input line, which so never moves;
// at the next prompt, or when it has grown long, what it holds goes into a
// block of its own before it. The steps of an expression go between.
function makeTranscript(element, input = null, prompt = "", after = null, result = "") {
  const tail = document.createElement("div");
  tail.className = "block tail";
  element.append(tail);
  if (input !== null) {
    const focused = document.activeElement === input;
    tail.append(input);
    if (after !== null)
      tail.append(after);
    if (focused)
      input.focus({ preventScroll: true });
  }
  return { element, input, prompt, result, tail, sections: makeSections(element, tail), size: 0,
           last: null, afterPrompt: true, typed: false, boxes: [] };
}

// The tail's text, into a block before it.
function closeBlock(t) {
  if (t.tail.firstChild === null || t.tail.firstChild === t.input)
    return;
  const block = document.createElement("div");
  block.className = "block done";
  while (t.tail.firstChild !== t.input && t.tail.firstChild !== null)
    block.append(t.tail.firstChild);
  addToSections(t.sections, block);
  t.size = 0;
  t.last = null;
}

function put(t, node) {
  if (t.input !== null && t.input.parentNode === t.tail)
    t.input.before(node);
  else
    t.tail.append(node);
}

// Adds text of a kind; the spans and blocks split where lines or words do.
function addText(t, kind, text) {
  if (kind === "typed")
    t.typed = true;
  if (kind === "out" && t.prompt !== "") {
    const at = text.indexOf(t.prompt);
    if (at >= 0) {
      addAnswered(t, text.slice(0, at));
      closeBlock(t);
      addPrompt(t, text.slice(at, at + t.prompt.length));
      addPlain(t, kind, text.slice(at + t.prompt.length));
      t.afterPrompt = false;
      t.typed = false;
      return;
    }
  }
  addPlain(t, kind, text);
  if (text !== "")
    t.afterPrompt = true;
}

// The output before a prompt: the line of the result, or of the message
// that stands in its place, stands out.
function addAnswered(t, text) {
  addPlain(t, "out", text);
  markAnswer(t);
}

// What the calculator said on standard error, under the line it is about;
// the answer before it stands out first.
function addDiagnostic(t, text) {
  markAnswer(t);
  addPlain(t, "diagnostic", text);
}

// The last line that starts with "->" in what was last written, once a
// line has been typed since the prompt: in the result's style when it
// starts as the result line does, else in the style of errors. The
// banner's lines, before anything is typed, are neither.
function markAnswer(t) {
  if (!t.typed || t.last === null || t.last.className !== "out")
    return;
  const node = t.last.lastChild;
  if (node === null || node.nodeType !== Node.TEXT_NODE)
    return;
  const answer = /(?:^|\n)(->[^\n]*)\n*$/.exec(node.data);
  if (answer === null)
    return;
  const line = node.splitText(answer.index + answer[0].indexOf("->"));
  line.splitText(answer[1].length);
  const result = t.result !== "" && answer[1].startsWith(t.result);
  line.replaceWith(element("span", result ? "answer" : "fault", answer[1]));
  t.typed = false;
}

// The prompt's example stays whole on a narrow screen: a run of ASCII
// symbols in it breaks only where it has a space.
function addPrompt(t, prompt) {
  const example = /[!-~]{6,}/.exec(prompt);
  if (example === null) {
    addPlain(t, "out", prompt);
    return;
  }
  addPlain(t, "out", prompt.slice(0, example.index));
  if (t.last === null || t.last.className !== "out")
    addToSpan(t, "out", "");
  t.last.append(element("span", "whole", example[0]));
  t.size += example[0].length;
  addPlain(t, "out", prompt.slice(example.index + example[0].length));
}

function addPlain(t, kind, text) {
  while (text !== "") {
    let cut = text.length;
    if (t.size + text.length > BLOCK_SIZE) {
      const room = Math.max(BLOCK_SIZE - t.size, 0);
      cut = Math.max(text.lastIndexOf("\n", room), text.lastIndexOf(" ", room)) + 1;
      if (cut === 0 && t.size > 0) {
        closeBlock(t);
        continue;
      }
      if (cut === 0)
        cut = BLOCK_SIZE;
    }
    addToSpan(t, kind, text.slice(0, cut));
    text = text.slice(cut);
    if (text !== "")
      closeBlock(t);
  }
}

function addToSpan(t, kind, text) {
  if (t.last === null || t.last.className !== kind) {
    t.last = document.createElement("span");
    t.last.className = kind;
    put(t, t.last);
  }
  if (text !== "")
    t.last.append(text.includes("┃") ? closedBoxes(t, text) : text);
  t.size += text.length;
}

// A box drawn with ┏━┓ ┃ ┃ ┗━┛ around text: the text between the two ┃
// takes the width of the ━ above it, whatever the widths of the font's
// glyphs, so that the box stays closed. The characters are the program's.
function closedBoxes(t, text) {
  const fragment = document.createDocumentFragment();
  let edge = null;
  for (const line of text.split(/(?<=\n)/)) {
    const top = /^(\s*┏)(━+)(┓\s*)$/.exec(line);
    const side = /^(\s*┃)(.*)(┃\s*)$/.exec(line);
    const parts = top || side;
    if (parts === null) {
      fragment.append(line);
      continue;
    }
    const middle = document.createElement("span");
    middle.className = top ? "box-edge" : "box-inside";
    middle.textContent = parts[2];
    if (top)
      edge = middle;
    else if (edge !== null)
      t.boxes.push([middle, edge]);
    fragment.append(parts[1], middle, parts[3]);
  }
  return fragment;
}

// Once they are laid out.
function fitBoxes(t) {
  for (const [inside, edge] of t.boxes.splice(0))
    inside.style.width = edge.getBoundingClientRect().width + "px";
}

// Puts a node (the steps of an expression) after what has been written:
// before the prompt that follows the expression, when nothing has come
// after that prompt yet.
function putBetween(t, node) {
  if (t.afterPrompt)
    closeBlock(t);
  addToSections(t.sections, node);
}

// A session that has ended keeps its transcript; the next one's goes on
// below it.
function endTranscript(t) {
  t.tail.classList.remove("tail");
}

// ---- The page's work queue ----

// What the calculators write is queued and shown at once when it is short,
// else a part at a time between the browser's other work.
function makeQueue() {
  return { jobs: [], pending: 0, scheduled: false, idle: [] };
}

function enqueue(q, size, job) {
  q.jobs.push({ size, job });
  q.pending += size;
}

function runQueue(q) {
  let budget = WRITE_BUDGET;
  while (q.jobs.length > 0 && budget > 0) {
    const { size, job } = q.jobs.shift();
    q.pending -= size;
    budget -= Math.max(size, 1);
    job();
  }
  if (q.jobs.length > 0) {
    if (!q.scheduled) {
      q.scheduled = true;
      setTimeout(() => { q.scheduled = false; runQueue(q); }, 0);
    }
    return;
  }
  for (const callback of q.idle.splice(0))
    callback();
}

// Calls back once everything queued is shown.
function whenShown(q, callback) {
  q.idle.push(callback);
  runQueue(q);
}

// ---- Tables of steps ----

// A cell longer than this may break anywhere, so that a table fits its box;
// a shorter one keeps its words whole.
const LONG_CELL = 12;

// A table from the C++ side, as data (steps/step_page.h): its title,
// headings and rows, each row with its cells and what the drawing shows;
// the note on the rows left out stands before the row `noteBefore`, the
// ending after the last.
function tableElement(data) {
  const table = document.createElement("table");
  table.className = "steps";
  // A table drawn as cards on a phone is still a table to a screen reader.
  table.setAttribute("role", "table");
  if (data.title !== "")
    table.createCaption().textContent = data.title;
  const head = table.createTHead().insertRow();
  for (const heading of data.headings)
    head.append(Object.assign(document.createElement("th"), { textContent: heading, scope: "col" }));
  const body = table.createTBody();
  const wholeRow = (text, kind) => {
    const cell = body.insertRow().insertCell();
    cell.colSpan = data.headings.length;
    cell.className = kind;
    cell.textContent = text;
  };
  data.rows.forEach((step, r) => {
    if (r === data.noteBefore && data.note !== "")
      wholeRow(data.note, "note");
    const row = body.insertRow();
    row.dataset.step = r;
    step.cells.forEach((text, c) => {
      const cell = row.insertCell();
      cell.textContent = text;
      cell.dataset.heading = data.headings[c];
      if (text.length > LONG_CELL)
        cell.className = "long";
    });
  });
  if (data.ending !== "")
    wholeRow(data.ending, "ending");
  for (const part of [table.tHead, body])
    part.setAttribute("role", "rowgroup");
  for (const row of table.rows) {
    row.setAttribute("role", "row");
    for (const cell of row.cells)
      cell.setAttribute("role", cell.tagName === "TH" ? "columnheader" : "cell");
  }
  return table;
}

// The steps of one expression in the page: a holder with what made them
// (the calculator and the expression's text), whose tables are made when
// it first comes into view with the tables shown, and which holds the
// drawing of the steps when it is opened there.
function makeHolder(page, calculator, text) {
  const holder = document.createElement("div");
  holder.className = "holder";
  holder.source = { calculator, text };
  holder.steps = null;
  const open = document.createElement("button");
  open.type = "button";
  open.className = "open-view";
  open.textContent = "图解这一算式";
  open.addEventListener("click", () => openView(page, holder, true));
  holder.append(open);
  if (page.stepsOn)
    buildTables(page, holder);
  page.latest = holder;
  if (page.viewOn)
    openView(page, holder, false);
  return holder;
}

// The tables of a holder's expression, made the first time they are asked
// for: the calculator runs over its text again with the recorder of steps,
// which hands over each table as its data.
function stepsOf(page, holder) {
  if (holder.steps !== null)
    return holder.steps;
  holder.steps = recordSteps(page, holder.source.calculator, holder.source.text);
  holder.source = null;
  if (holder.steps.length === 0)
    holder.classList.add("no-steps");
  return holder.steps;
}

// The tables of an expression's steps (its text as bytes) in a calculator:
// it runs over the text with the recorder of steps alone.
function recordSteps(page, calculator, text) {
  const Module = page.Module;
  const tables = [];
  const restore = page.setSink({ write() {}, table: (table) => tables.push(table) });
  const data = Module._malloc(text.length + 1);
  Module.HEAPU8.set(text, data);
  Module._web_steps(calculator === "basic" ? 98 : 97, data, text.length);
  Module._free(data);
  page.setSink(restore);
  return tables;
}

function buildTables(page, holder) {
  if (holder.built)
    return false;
  holder.built = true;
  holder.classList.add("built");
  const box = document.createElement("div");
  box.className = "tables";
  for (const data of stepsOf(page, holder))
    box.append(tableElement(data));
  holder.prepend(box);
  if (page.view.holder === holder)
    markRow(page.view);
  return true;
}

// ---- The drawing of the steps ----

// One drawing at a time, under the expression it shows.
function makeView(page) {
  const view = document.createElement("section");
  view.className = "view";
  view.setAttribute("aria-label", "图解");
  view.innerHTML = `
    <p class="view-title"></p>
    <p class="expression" aria-label="算式"></p>
    <div class="stacks"></div>
    <p class="postfix"></p>
    <p class="say" aria-live="polite"></p>
    <p class="ending"></p>
    <div class="controls">
      <button type="button" class="previous" aria-label="上一步">◀</button>
      <button type="button" class="play">播放</button>
      <button type="button" class="next" aria-label="下一步">▶</button>
      <input type="range" class="slider" min="0" value="0" aria-label="步骤">
      <span class="count"></span>
    </div>`;
  const state = { page, view, holder: null, steps: [], at: 0, timer: null };
  const $ = (selector) => view.querySelector(selector);
  $(".previous").addEventListener("click", () => showStep(state, state.at - 1));
  $(".next").addEventListener("click", () => showStep(state, state.at + 1));
  $(".slider").addEventListener("input", (event) => showStep(state, Number(event.target.value)));
  $(".play").addEventListener("click", () => play(state, state.timer === null));
  return state;
}

function openView(page, holder, focus) {
  const state = page.view;
  play(state, false);
  if (state.holder !== null)
    state.holder.classList.remove("viewing");
  state.steps = [];
  stepsOf(page, holder).forEach((table, t) => table.rows.forEach((_, r) => state.steps.push([t, r])));
  // An entry without steps has no drawing, nor keeps an earlier one.
  if (state.steps.length === 0) {
    state.holder = null;
    state.view.remove();
    markRow(state);
    return;
  }
  state.holder = holder;
  holder.classList.add("viewing");
  holder.append(state.view);
  const slider = state.view.querySelector(".slider");
  slider.max = Math.max(state.steps.length - 1, 0);
  showStep(state, 0);
  if (focus)
    state.view.querySelector(".next").focus();
  else if (page.viewOn)
    state.view.scrollIntoView({ block: "nearest" });
}

function play(state, on) {
  const button = state.view.querySelector(".play");
  clearInterval(state.timer);
  state.timer = null;
  button.textContent = "播放";
  if (!on)
    return;
  if (state.at >= state.steps.length - 1)
    showStep(state, 0);
  button.textContent = "暂停";
  state.timer = setInterval(() => {
    if (state.at >= state.steps.length - 1)
      play(state, false);
    else
      showStep(state, state.at + 1);
  }, 1000);
}

function element(tag, className, text) {
  const node = document.createElement(tag);
  node.className = className;
  node.textContent = text;
  return node;
}

// A stack's entries, bottom to top, as boxes with the top one uppermost; a
// deep stack shows its top boxes above the ellipsis, as the table does.
function drawStack(heading, entries, ellipsis) {
  const shown = 10;
  if (entries.length > shown)
    entries = [ellipsis, ...entries.slice(-shown + 1)];
  const figure = element("figure", "stack", "");
  const boxes = element("ol", "boxes", "");
  boxes.setAttribute("aria-label", heading);
  entries.forEach((entry, at) => {
    const box = element("li", entry === ellipsis ? "box more" : "box", entry);
    if (at === entries.length - 1)
      box.classList.add("top");
    boxes.append(box);
  });
  if (entries.length === 0)
    boxes.append(element("li", "box empty", "空"));
  figure.append(boxes, element("figcaption", "", heading));
  return figure;
}

// The row of the table that the drawing shows, marked; none when the
// drawing shows none of the holder's tables, or they are not made yet.
function markRow(state) {
  for (const row of document.querySelectorAll("table.steps tr.current")) {
    row.classList.remove("current");
    row.removeAttribute("aria-current");
  }
  if (state.holder === null || state.steps.length === 0)
    return;
  const [t, r] = state.steps[state.at];
  const table = state.holder.querySelectorAll("table.steps")[t];
  const row = table && table.querySelector(`tr[data-step="${r}"]`);
  if (row) {
    row.classList.add("current");
    row.setAttribute("aria-current", "step");
  }
}

function showStep(state, at) {
  if (state.steps.length === 0)
    return;
  at = Math.min(Math.max(at, 0), state.steps.length - 1);
  state.at = at;
  markRow(state);
  const [t, r] = state.steps[at];
  const table = state.holder.steps[t];
  const step = table.rows[r];
  const [opsName, operandsName, postfixName] = table.names;
  const ellipsis = "…";
  const $ = (selector) => state.view.querySelector(selector);
  $(".view-title").textContent = table.title;

  // What has been read, the current symbol marked, and what is still to
  // be read, as the table's input column shows it.
  const expression = $(".expression");
  expression.replaceChildren();
  if (step.done !== "")
    expression.append(element("span", "symbol done", step.done));
  if (step.current !== "")
    expression.append(element("mark", "symbol", step.current));
  if (step.rest !== "")
    expression.append(element("span", "symbol", step.rest));

  const stacks = $(".stacks");
  stacks.replaceChildren();
  if (step.ops !== null)
    stacks.append(drawStack(opsName, step.ops, ellipsis));
  if (step.operands !== null)
    stacks.append(drawStack(operandsName, step.operands, ellipsis));
  const postfixLine = $(".postfix");
  postfixLine.hidden = step.postfix === null;
  if (step.postfix !== null)
    postfixLine.replaceChildren(element("span", "label", postfixName + "："),
                                element("span", "form", step.postfix.join(" ")));
  // The same words as the table's, and its numbering.
  $(".say").textContent = step.say;
  const last = r === table.rows.length - 1;
  const endings = last ? [table.note, table.ending].filter((text) => text !== "") : [];
  $(".ending").textContent = endings.join("　");
  $(".ending").hidden = endings.length === 0;
  $(".slider").value = at;
  const total = table.rows[table.rows.length - 1].number;
  $(".count").textContent = step.number + " / " + total;
  $(".previous").disabled = at === 0;
  $(".next").disabled = at === state.steps.length - 1;
}

// ---- Practice ----

// The practice's texts, from the programs' own (web_practice_texts): "%s"
// stands for each value in turn.
function say(name, ...values) {
  let i = 0;
  return Module.pageTexts[name].replace(/%s/g, () => String(values[i++] ?? "")).trim();
}

// What a learner may answer at each row: the actions of the table's pass,
// each in the words the tables use, for the state at hand (`cur` the
// current symbol, `top` the operator stack's top).
const ACTIONS = {
  operand_pushed: ({ cur }) => say("operand_pushed", cur),
  operand_emitted: ({ cur }) => say("operand_emitted", cur),
  operator_pushed: ({ cur }) => say("operator_pushed", cur),
  operator_applied: ({ top }) => say("operator_applied", top),
  operator_emitted: ({ top }) => say("operator_emitted", top),
  operator_evaluated: ({ cur }) => say("operator_evaluated", cur),
  parentheses_removed: () => say("parentheses_removed"),
  end_met: () => say("end_met"),
  result_returned: () => say("result_returned"),
  fault: () => say("fault"),
};

const PASS_ACTIONS = {
  one_pass: ["operand_pushed", "operator_pushed", "operator_applied", "parentheses_removed",
             "result_returned", "fault"],
  conversion: ["operand_emitted", "operator_pushed", "operator_emitted", "parentheses_removed",
               "end_met", "fault"],
  evaluation: ["operand_pushed", "operator_evaluated", "result_returned", "fault"],
};

// Why the action of the row is the right one, in one sentence: what a
// wrong answer is told. The order of two operators is the record's: the
// action taken says which of them ranks first.
function whyRight(kind, { cur, top, value, words }) {
  const verb = say(kind === "operator_emitted" ? "verb_emitted" : "verb_applied");
  const endMark = cur === "=" || cur === "#";
  switch (kind) {
  case "operand_pushed":
    return say("why_operand_pushed", cur);
  case "operand_emitted":
    return say("why_operand_emitted", cur);
  case "operator_pushed":
    if (cur === "(")
      return say("why_open_pushed");
    if (top === "(")
      return say("why_pushed_after_open", cur);
    if (top === "#" || top === "")
      return say("why_pushed_on_bottom", cur);
    return say("why_pushed_outranks", cur, top, cur, top);
  case "operator_applied":
  case "operator_emitted":
    if (cur === ")")
      return say("why_let_out_by_close", top, verb);
    if (endMark)
      return say("why_let_out_by_end", cur, top, verb);
    return say("why_let_out_by_rank", top, cur, top, verb, cur);
  case "parentheses_removed":
    return say("why_parentheses_removed");
  case "operator_evaluated":
    return say("why_operator_evaluated", cur);
  case "end_met":
    return say("why_end_met", cur);
  case "result_returned":
    return say("why_result_returned", value);
  default:
    return say("why_fault", words);
  }
}

// The state a row's action starts from, for the words above.
function stateOf(row) {
  const last = (list) => (list !== null && list.length > 0 ? list[list.length - 1] : "");
  return { cur: row.current, top: last(row.ops), value: last(row.operands), words: row.words };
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
    const table = state.tables[t];
    const row = table.rows[r];
    const facts = stateOf(row);
    state.missed = false;
    $(".practice-ask").textContent = say("ask", row.number, state.at + 1, state.steps.length);
    const kinds = [...PASS_ACTIONS[table.pass]];
    if (!kinds.includes(row.kind))
      kinds.push(row.kind);
    const choices = $(".practice-choices");
    choices.replaceChildren(...kinds.map((kind, k) => {
      const button = element("button", "choice", `${k + 1}. ${ACTIONS[kind](facts)}`);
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
      feedback.textContent = say("wrong", whyRight(row.kind, stateOf(row)));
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
    const link = $(".practice-link a");
    link.href = "#practice=" + encodeURIComponent(text);
    link.textContent = location.href.replace(/#.*$/, "") + link.getAttribute("href");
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

// ---- The calculators ----

// Calls back once the page has been drawn as it stands, or soon where it
// is not drawn (a tab out of sight has no frames).
function afterPaint(callback) {
  let called = false;
  const once = () => {
    if (!called) {
      called = true;
      callback();
    }
  };
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, 100);
}

// Up and Down walk through the lines entered before, as at a console.
function keepHistory(input) {
  const lines = [];
  let at = 0;
  let draft = "";
  input.addEventListener("keydown", (event) => {
    if (event.key !== "ArrowUp" && event.key !== "ArrowDown")
      return;
    event.preventDefault();
    if (at === lines.length)
      draft = input.value;
    at = event.key === "ArrowUp" ? Math.max(at - 1, 0) : Math.min(at + 1, lines.length);
    input.value = at < lines.length ? lines[at] : draft;
  });
  return (line) => {
    if (line !== "" && line !== lines[lines.length - 1])
      lines.push(line);
    at = lines.length;
  };
}

// The sink of a transcript: what the calculator writes, and the tables of
// each expression, which go under it together.
function transcriptSink(page, t) {
  const decoder = new TextDecoder("utf-8");
  const sink = {
    write(bytes) {
      const text = decoder.decode(bytes, { stream: true });
      enqueue(page.queue, text.length, () => addText(t, "out", text));
    },
    note(bytes) {
      const text = new TextDecoder("utf-8").decode(bytes);
      enqueue(page.queue, text.length, () => addDiagnostic(t, text));
    },
    // The text of an expression, whose steps go under it.
    expression(calculator, text) {
      enqueue(page.queue, 0, () => putBetween(t, makeHolder(page, calculator, text)));
    },
  };
  return sink;
}

// The advanced calculator runs as one session that waits for each line in
// its read, like a console program on a pipe. Ctrl-D on an empty line is
// the end of input; then Enter or the button starts a new session, below.
function advancedCalculator(page) {
  const Module = page.Module;
  const transcript = document.getElementById("advanced-transcript");
  const input = document.getElementById("advanced-line");
  const ended = document.getElementById("advanced-ended");
  const busy = document.getElementById("advanced-busy");
  const remember = keepHistory(input);
  let pending = [];     // lines typed and not yet read; an empty one ends the input
  let waiting = null;   // the calculator's read, when it waits
  let running = false;
  let t = null;
  let session = 0;      // the C++ side's record of the session

  // A line goes to the calculator when it reads it, and stands in the
  // transcript there: after all it wrote before, its prompt or label last.
  // For a long line the page says it is at work, and the calculator starts
  // once the page has been drawn with that (the line itself is laid out
  // with the answer).
  function hand(resolve) {
    const line = pending.shift();
    if (line === "") {
      resolve(new Uint8Array(0));
      return;
    }
    enqueue(page.queue, line.length, () => addText(t, "typed", line));
    const bytes = encoder.encode(line);
    if (bytes.length < LONG_LINE) {
      resolve(bytes);
      return;
    }
    busy.hidden = false;
    afterPaint(() => resolve(bytes));
  }
  function give(line) {
    pending.push(line);
    if (waiting !== null) {
      const resolve = waiting;
      waiting = null;
      hand(resolve);
    }
  }
  function start() {
    ended.hidden = true;
    input.placeholder = "";
    pending = [];
    running = true;
    if (t !== null) {
      endTranscript(t);
      transcript.append(element("hr", "session", ""));
    }
    Module.ccall("web_advanced", "number", [], [], { async: true }).then(() => {
      running = false;
      whenShown(page.queue, () => {
        ended.hidden = false;
        input.placeholder = "按 Enter 开始新的会话";
      });
    });
  }
  document.getElementById("new-session").addEventListener("click", () => {
    start();
    input.focus();
  });

  // At the start of a session, where it keeps its tables of steps and the
  // prompt that asks for each expression.
  Module.pageSession = (record, prompt, result) => {
    session = record;
    t = makeTranscript(transcript, input, prompt, busy, result);
    page.setSink(transcriptSink(page, t));
  };
  Module.pageRead = () => {
    // Once the calculator has stopped to wait, the tables of the steps it
    // has taken since the last wait, and all it wrote, shown.
    queueMicrotask(() => {
      Module._web_tables(session);
      whenShown(page.queue, () => {
        fitBoxes(t);
        if (pending.length === 0) {
          busy.hidden = true;
          scrollToEnd();
        }
      });
    });
    return new Promise((resolve) => {
      if (pending.length > 0)
        hand(resolve);
      else
        waiting = resolve;
    });
  };
  const enter = (line) => {
    if (!running)
      start();
    remember(line);
    give(line + "\n");
  };
  input.addEventListener("keydown", (event) => {
    if (event.key === "d" && event.ctrlKey && input.value === "" && running) {
      event.preventDefault();
      give("");
    } else if (event.key === "Enter") {
      event.preventDefault();
      const line = input.value;
      input.value = "";
      enter(line);
    }
  });
  start();
  input.disabled = false;
  return { input, enter };
}

// The basic calculator takes one expression at a time: exactly the text
// typed, which ends at '#' or at its end.
function basicCalculator(page) {
  const Module = page.Module;
  const log = document.getElementById("basic-log");
  const input = document.getElementById("basic-line");
  const remember = keepHistory(input);
  const entries = makeSections(log);
  // The first line of the hint a console gives a person at a terminal.
  let prompt = "";
  Module.pageBasicPrompt = (text) => {
    prompt = text;
    document.getElementById("basic-prompt").textContent = text;
  };
  Module._web_basic_prompt();
  const busy = document.getElementById("basic-busy");
  let later = Promise.resolve();  // the entries that wait for a long one, in turn
  let behind = 0;
  const enter = (line) => {
    remember(line);
    const entry = document.createElement("div");
    entry.className = "entry transcript";
    addToSections(entries, entry);
    const t = makeTranscript(entry);
    addText(t, "prompt", prompt + "\n");
    addText(t, "typed", line + "\n");
    const bytes = encoder.encode(line);
    const run = () => {
      const data = Module._malloc(bytes.length + 1);
      Module.HEAPU8.set(bytes, data);
      const sink = transcriptSink(page, t);
      const restore = page.setSink(sink);
      Module._web_basic(data, bytes.length);
      page.setSink(restore);
      Module._free(data);
      sink.expression("basic", bytes);
      whenShown(page.queue, () => {
        busy.hidden = true;
        scrollToEnd();
      });
    };
    // A long line: the page says it is at work before the calculator
    // takes its time; the lines after it wait their turn.
    if (bytes.length < LONG_LINE && behind === 0) {
      run();
      return;
    }
    busy.hidden = false;
    behind++;
    later = later.then(() => new Promise((resolve) => afterPaint(() => {
      behind--;
      resolve();
      run();
    })));
  };
  input.addEventListener("keydown", (event) => {
    if (event.key !== "Enter")
      return;
    event.preventDefault();
    const line = input.value;
    input.value = "";
    enter(line);
  });
  input.disabled = false;
  return { input, enter };
}

// To the newest output and the line to type on, at the bottom.
function scrollToEnd() {
  window.scrollTo(0, document.documentElement.scrollHeight);
}

function showCalculator(page) {
  const chosen = document.querySelector("input[name=calculator]:checked").value;
  for (const name of ["advanced", "basic", "practice"])
    document.getElementById(name).hidden = name !== chosen;
  page.calculators[chosen].input.focus();
}

// A link to a worked example: "#advanced=" or "#basic=" and the expression,
// URI-encoded. It is entered as if typed, line by line, and its steps drawn.
// "#practice=" and an expression ending in '=' or '#' opens it to practise.
function followLink(page) {
  const match = /^#(advanced|basic|practice)=(.*)$/s.exec(location.hash);
  if (match === null)
    return;
  let text;
  try {
    text = decodeURIComponent(match[2]);
  } catch {
    text = match[2];  // not valid percent-encoding: the characters as they are
  }
  document.querySelector(`input[name=calculator][value=${match[1]}]`).checked = true;
  showCalculator(page);
  if (match[1] === "practice") {
    page.calculators.practice.enter(text);
    return;
  }
  const switchView = document.getElementById("view");
  if (!switchView.checked) {
    switchView.checked = true;
    switchView.dispatchEvent(new Event("change"));
  }
  for (const line of text.split(/\r?\n/))
    page.calculators[match[1]].enter(line);
}

var Module = {
  onRuntimeInitialized() {
    let sink = null;
    const page = {
      Module,
      queue: makeQueue(),
      // Returns the sink it replaces.
      setSink(next) { const old = sink; sink = next; return old; },
      stepsOn: false,
      viewOn: false,
      latest: null,
      // Tables made for the holders that come near the window: those of
      // the expressions before the switch showed them.
      observer: new IntersectionObserver((entries, observer) => {
        for (const entry of entries)
          if (entry.isIntersecting) {
            observer.unobserve(entry.target);
            buildTables(page, entry.target);
          }
      }, { rootMargin: "600px 0px" }),
    };
    page.view = makeView(page);
    Module.pageExpression = (text) => sink.expression("advanced", text);
    Module.pageTable = (data) => sink.table(data);
    Module.pageWrite = (fd, bytes) => {
      if (fd === 1)
        sink.write(bytes);
      else if (fd === 2)
        sink.note(bytes);
      else
        Module.printErr(new TextDecoder().decode(bytes));
    };
    Module.pageTexts = {};
    Module._web_practice_texts();
    page.calculators = {
      advanced: advancedCalculator(page),
      basic: basicCalculator(page),
      practice: practice(page),
    };
    for (const radio of document.querySelectorAll("input[name=calculator]"))
      radio.addEventListener("change", () => showCalculator(page));
    // The tables are always kept; the switch shows or hides them.
    const steps = document.getElementById("steps");
    const showSteps = () => {
      page.stepsOn = steps.checked;
      document.body.classList.toggle("steps", steps.checked);
      page.observer.disconnect();
      if (steps.checked)
        for (const holder of document.querySelectorAll(".holder:not(.built)"))
          page.observer.observe(holder);
    };
    steps.addEventListener("change", showSteps);
    showSteps();
    const view = document.getElementById("view");
    const showView = () => {
      page.viewOn = view.checked;
      document.body.classList.toggle("viewing", view.checked);
      if (!view.checked)
        play(page.view, false);
      else if (page.latest !== null && page.view.holder !== page.latest)
        openView(page, page.latest, false);
    };
    view.addEventListener("change", showView);
    showView();
    // Left and Right, Home and End step through the drawing, from the
    // drawing or from anywhere a key would do nothing else: an empty input
    // line, the page itself. The slider steps by itself.
    const stepKeys = { ArrowLeft: -1, ArrowRight: 1, Home: -Infinity, End: Infinity };
    document.addEventListener("keydown", (event) => {
      const target = event.target;
      const typing = target.tagName === "INPUT" && !["checkbox", "radio"].includes(target.type);
      if (!(event.key in stepKeys) || !page.viewOn || page.view.holder === null ||
          event.altKey || event.ctrlKey || event.metaKey || event.shiftKey ||
          (typing && (target.type !== "text" && target.type !== "" || target.value !== "")) ||
          target.closest("#practice") !== null)
        return;
      event.preventDefault();
      const state = page.view;
      const step = stepKeys[event.key];
      showStep(state, Number.isFinite(step) ? state.at + step : step < 0 ? 0 : state.steps.length - 1);
    });
    showCalculator(page);
    followLink(page);
    window.addEventListener("hashchange", () => followLink(page));
    document.body.dataset.ready = performance.now().toFixed(0);
  },
  // What the C library writes to standard error shows in the page too.
  printErr(text) {
    const line = document.createElement("div");
    line.className = "error transcript";
    line.textContent = text;
    document.querySelector("main").append(line);
  },
};
