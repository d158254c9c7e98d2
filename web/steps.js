// The steps of an expression under it in a transcript: its tables, made
// from the data the C++ side gives (steps/step_page.h) when they are first
// shown, by the method the reader chose, and the drawing of them, one at a
// time, with the relation between operators beside it.
"use strict";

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
// (the calculator, the expression's text, and whether letters were
// operands), whose tables are made when it first comes into view with the
// tables shown, and which holds the drawing of the steps when it is opened
// there.
function makeHolder(page, calculator, text, letters = false) {
  const holder = document.createElement("div");
  holder.className = "holder";
  holder.dataset.calculator = calculator;
  holder.source = { calculator, text, letters };
  holder.made = {};  // the tables by each method asked for
  const open = document.createElement("button");
  open.type = "button";
  open.className = "open-view";
  open.textContent = "图解这一算式";
  open.addEventListener("click", () => openView(page, holder, true));
  holder.append(open);
  if (page.stepsOn)
    buildTables(page, holder);
  page.latest = holder;
  // The drawing once the answer has been drawn: a long expression's takes
  // a while. Not where the reader has opened another meanwhile.
  const shown = page.view.holder;
  if (page.viewOn)
    afterPaint(() => {
      if (page.viewOn && page.latest === holder && page.view.holder === shown)
        openView(page, holder, false);
    });
  return holder;
}

// The method whose tables a holder shows: the one chosen for its
// calculator, but the conversion where letters were operands, which have
// no values to carry out (as --letters refuses --method=two-stacks).
function methodOf(page, holder) {
  return holder.source.letters ? "postfix" : page.methods[holder.source.calculator];
}

// The tables of a holder's expression by the method chosen, made the first
// time they are asked for: the calculator runs over its text again with
// the recorder of steps, which hands over each table as its data.
function stepsOf(page, holder) {
  const method = methodOf(page, holder);
  if (!(method in holder.made)) {
    const { calculator, text, letters } = holder.source;
    holder.made[method] = recordSteps(page, calculator, text, method, letters);
  }
  const steps = holder.made[method];
  holder.classList.toggle("no-steps", steps.length === 0);
  return steps;
}

// Text as the calculators take it: UTF-8 bytes.
const encoder = new TextEncoder();

// The tables of an expression's steps (its text as bytes) in a calculator,
// by a method (the calculator's own unless named): it runs over the text
// with the recorder of steps alone, letters as operands where `letters`.
function recordSteps(page, calculator, text, method = OWN_METHOD[calculator], letters = false) {
  const Module = page.Module;
  const tables = [];
  const restore = page.setSink({ write() {}, table: (table) => tables.push(table) });
  const data = Module._malloc(text.length + 1);
  Module.HEAPU8.set(text, data);
  // 'b' or 'a', and 't' for the two stacks or 'p' for postfix.
  Module._web_steps(calculator === "basic" ? 98 : 97, method === "two-stacks" ? 116 : 112,
                    letters, data, text.length);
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

// ---- The switches of the steps: the method, and letters as operands ----

// Each calculator's own method, which its tables follow until another is
// chosen (--method's default).
const OWN_METHOD = { basic: "postfix", advanced: "two-stacks" };

// The methods a link may name (--method's values).
const METHODS = ["two-stacks", "postfix"];

// The method chosen applies to the calculator shown, which keeps its own
// choice; letters apply to the basic calculator's next expressions, and
// only with the conversion. Neither applies to the practice, which has its
// own tables.
function stepSwitches(page) {
  page.methods = { ...OWN_METHOD };
  page.letters = false;
  const method = document.getElementById("method");
  const letters = document.getElementById("letters");
  method.addEventListener("change", () => {
    const calculator = page.shownCalculator;
    if (calculator === "basic" && method.value === "two-stacks" && letters.checked) {
      letters.checked = false;
      page.letters = false;
    }
    chooseMethod(page, calculator, method.value);
  });
  letters.addEventListener("change", () => {
    page.letters = letters.checked;
    if (letters.checked && page.methods.basic === "two-stacks") {
      method.value = "postfix";
      chooseMethod(page, "basic", "postfix");
    }
  });
}

// A calculator's method chosen: its tables and drawing by it, and the link
// of the expression it shows names it.
function chooseMethod(page, calculator, method) {
  page.methods[calculator] = method;
  remakeTables(page, calculator);
  if (page.links[calculator] !== null)
    showLink(page, page.links[calculator]);
}

// The switches as a link sets them, before its lines are entered: the
// method it names, or the calculator's own, and letters or none.
function setStepSwitches(page, calculator, method, letters) {
  if (calculator === "basic") {
    page.letters = letters;
    document.getElementById("letters").checked = letters;
  }
  const chosen = letters ? "postfix" : method ?? OWN_METHOD[calculator];
  if (page.methods[calculator] !== chosen) {
    page.methods[calculator] = chosen;
    remakeTables(page, calculator);
  }
}

// The switches as they stand for the calculator (or the practice) shown.
function showStepSwitches(page, chosen) {
  page.shownCalculator = chosen;
  const method = document.getElementById("method");
  document.getElementById("method-switch").hidden = !(chosen in OWN_METHOD);
  document.getElementById("letters-switch").hidden = chosen !== "basic";
  if (chosen in OWN_METHOD)
    method.value = page.methods[chosen];
}

// The calculator's tables and drawing again, by the method now chosen:
// those in view at once, the others as they come near it.
function remakeTables(page, calculator) {
  for (const holder of document.querySelectorAll(`.holder[data-calculator=${calculator}]`)) {
    if (holder.built) {
      holder.built = false;
      holder.classList.remove("built");
      holder.querySelector(".tables").remove();
    }
    if (page.stepsOn)
      page.observer.observe(holder);
  }
  // The drawing from its first step, where its steps are others now.
  const holder = page.view.holder;
  if (holder !== null && holder.source.calculator === calculator &&
      stepsOf(page, holder) !== page.view.tables)
    openView(page, holder, false);
}

// ---- The drawing of the steps ----

// One drawing at a time, under the expression it shows, with the relation
// between operators beside it (under it on a phone, folded), and the link
// to it under it. Its elements are made when it is first opened.
function makeView(page, linkBox) {
  return { page, linkBox, view: null, holder: null, tables: [], steps: [], at: 0, timer: null,
           relation: null };
}

function drawView(state) {
  const view = document.createElement("section");
  view.className = "view";
  view.setAttribute("aria-label", "图解");
  view.innerHTML = `
    <div class="drawing">
      <p class="view-title"></p>
      <p class="expression" aria-label="算式"></p>
      <div class="stacks"></div>
      <p class="postfix"></p>
      <p class="say" aria-live="polite"></p>
      <p class="comparison" aria-live="polite"></p>
      <p class="ending"></p>
      <div class="controls">
        <button type="button" class="previous" aria-label="上一步">◀</button>
        <button type="button" class="play">播放</button>
        <button type="button" class="next" aria-label="下一步">▶</button>
        <input type="range" class="slider" min="0" value="0" aria-label="步骤">
        <span class="count"></span>
      </div>
    </div>
    <details class="relation"><summary></summary></details>`;
  const $ = (selector) => view.querySelector(selector);
  $(".previous").addEventListener("click", () => showStep(state, state.at - 1));
  $(".next").addEventListener("click", () => showStep(state, state.at + 1));
  $(".slider").addEventListener("input", (event) => showStep(state, Number(event.target.value)));
  $(".play").addEventListener("click", () => play(state, state.timer === null));
  state.linkBox.hidden = false;
  view.append(state.linkBox);
  if (state.linkBox.shown !== undefined)
    fillLinkBox(state.linkBox);
  state.view = view;
}

function openView(page, holder, focus) {
  const state = page.view;
  play(state, false);
  if (state.holder !== null)
    state.holder.classList.remove("viewing");
  state.steps = [];
  state.tables = stepsOf(page, holder);
  state.tables.forEach((table, t) => table.rows.forEach((_, r) => state.steps.push([t, r])));
  // An entry without steps has no drawing, nor keeps an earlier one.
  if (state.steps.length === 0) {
    state.holder = null;
    if (state.view !== null)
      state.view.remove();
    markRow(state);
    return;
  }
  if (state.view === null)
    drawView(state);
  state.holder = holder;
  holder.classList.add("viewing");
  holder.append(state.view);
  if (state.relation === null)
    state.relation = relationTable(page, state.view.querySelector(".relation"));
  const slider = state.view.querySelector(".slider");
  slider.max = Math.max(state.steps.length - 1, 0);
  showStep(state, 0);
  if (focus)
    state.view.querySelector(".next").focus();
  else if (page.viewOn)
    state.view.scrollIntoView({ block: "nearest" });
}

function play(state, on) {
  if (state.view === null)
    return;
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

// A stack's entries, bottom to top, as boxes with the top one uppermost; a
// deep stack shows its bottom box, the ellipsis and its top boxes, as the
// table does, unless the record itself left its bottom out.
function drawStack(heading, entries, ellipsis) {
  const shown = 10;
  if (entries.length > shown)
    entries = entries[0] === ellipsis ? [ellipsis, ...entries.slice(-shown + 1)]
                                      : [entries[0], ellipsis, ...entries.slice(-shown + 2)];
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

// The relation between operators, from the C++ side (steps/step_page.h),
// made into the drawing's folded table the first time a drawing is opened:
// θ1 down, θ2 across, each heading a cell of its own. Open where the
// window has room for it beside the drawing. Returns the table.
function relationTable(page, details) {
  let data = null;
  page.Module.pagePrecedence = (relation) => { data = relation; };
  page.Module._web_precedence();
  details.open = matchMedia("(min-width: 600px)").matches;
  details.querySelector("summary").textContent = data.title;
  const table = document.createElement("table");
  table.className = "relation-table";
  const head = table.createTHead().insertRow();
  for (const heading of data.headings)
    head.append(Object.assign(document.createElement("th"), { textContent: heading, scope: "col" }));
  const body = table.createTBody();
  for (const [onStack, ...relations] of data.rows) {
    const row = body.insertRow();
    row.append(Object.assign(document.createElement("th"), { textContent: onStack, scope: "row" }));
    for (const relation of relations)
      row.insertCell().textContent = relation;
  }
  details.append(table, element("p", "relation-ending", data.ending));
  return table;
}

// The cell of the relation that the step consults, θ1's row and θ2's
// column, marked with their headings; none where the step compares nothing.
function markRelation(state, compared) {
  const table = state.relation;
  for (const marked of table.querySelectorAll(".consulted")) {
    marked.classList.remove("consulted");
    marked.removeAttribute("aria-current");
  }
  if (compared === null)
    return;
  const [onStack, read] = compared;
  const headings = Array.from(table.tHead.rows[0].cells, (cell) => cell.textContent);
  const column = headings.indexOf(read);
  const row = Array.from(table.tBodies[0].rows).find((r) => r.cells[0].textContent === onStack);
  if (row === undefined || column < 1)
    return;
  for (const cell of [row.cells[0], table.tHead.rows[0].cells[column]])
    cell.classList.add("consulted");
  const cell = row.cells[column];
  cell.classList.add("consulted");
  cell.setAttribute("aria-current", "true");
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
  const table = state.tables[t];
  const step = table.rows[r];
  const [opsName, operandsName, postfixName] = table.names;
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
    stacks.append(drawStack(opsName, step.ops, table.ellipsis));
  if (step.operands !== null)
    stacks.append(drawStack(operandsName, step.operands, table.ellipsis));
  const postfixLine = $(".postfix");
  postfixLine.hidden = step.postfix === null;
  if (step.postfix !== null)
    postfixLine.replaceChildren(element("span", "label", postfixName + "："),
                                element("span", "form", step.postfix.join(" ")));
  // The same words as the table's, and its numbering; the two symbols
  // compared, marked in the relation beside.
  $(".say").textContent = step.say;
  $(".comparison").textContent = step.comparison;
  $(".comparison").hidden = step.comparison === "";
  markRelation(state, step.compared);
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
