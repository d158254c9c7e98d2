// The steps of an expression under it in a transcript: its tables, made
// from the data the C++ side gives (steps/step_page.h) when they are first
// shown, and the drawing of them, one at a time.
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

// Text as the calculators take it: UTF-8 bytes.
const encoder = new TextEncoder();

// The tables of an expression's steps (its text as bytes) in a calculator,
// by a method (the calculator's own unless named): it runs over the text
// with the recorder of steps alone, letters as operands where `letters`.
function recordSteps(page, calculator, text,
                     method = calculator === "basic" ? "postfix" : "two-stacks", letters = false) {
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
