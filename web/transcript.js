// The transcripts of the calculators, the first of the page's scripts
// (then steps.js, practice.js, calculators.js): what a calculator writes
// comes in pieces of a kind (web/entry.cpp), each drawn by its kind, its
// text as it is; the lines typed are the page's own. And the queue in
// which the page shows them.
"use strict";

// A block of a transcript holds about this many characters before the next
// one starts: adding to a transcript lays out its last block alone.
const BLOCK_SIZE = 16384;

// Text that waits for the page beyond this is shown a part at a time, so
// that the page answers while a long output goes in.
const WRITE_BUDGET = 65536;

function element(tag, className, text) {
  const node = document.createElement(tag);
  node.className = className;
  node.textContent = text;
  return node;
}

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

// A transcript: blocks of spans, "out" for what the program wrote, with
// the line that ends an expression in a span of its own inside ("answer"
// for a result, "by-zero" for a value that a division by zero made, "fault"
// for a message in its place), "typed" for the lines entered, "diagnostic"
// for what it said on standard error. The last block, the tail, holds the
// output since the last prompt and the input line, which so never moves;
// at the next prompt, or when it has grown long, what it holds goes into a
// block of its own before it. The steps of an expression go between.
function makeTranscript(element, input = null, after = null) {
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
  return { element, input, tail, sections: makeSections(element, tail), size: 0, last: null,
           afterPrompt: true, boxes: [] };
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

// Text of the page's own, in a span of its kind: a line typed, the basic
// calculator's prompt.
function addText(t, kind, text) {
  addPlain(t, kind, text);
  if (text !== "")
    t.afterPrompt = true;
}

// A piece of what the calculator wrote, of the kind web/entry.cpp says.
function addPiece(t, kind, text) {
  if (text === "")
    return;
  switch (kind) {
  case "prompt":
    closeBlock(t);
    addPrompt(t, text);
    t.afterPrompt = false;
    return;
  case "result":
    addAnswer(t, "answer", text);
    break;
  case "by_zero":
    addAnswer(t, "by-zero", text);
    break;
  case "message":
    addAnswer(t, "fault", text);
    break;
  case "diagnostic":
    addPlain(t, "diagnostic", text);
    break;
  case "banner":
    addPlain(t, "out", text, true);
    break;
  default:  // "echo", "out"
    addPlain(t, "out", text);
  }
  t.afterPrompt = true;
}

// The line that ends an expression stands out: in the result's style, in
// that of notes for a value that a division by zero made, or in that of
// errors for a message in its place.
function addAnswer(t, className, text) {
  if (t.size + text.length > BLOCK_SIZE)
    closeBlock(t);
  addToSpan(t, "out", "");
  t.last.append(element("span", className, text));
  t.size += text.length;
}

// The prompt's example stays whole on a narrow screen: a run of ASCII
// symbols in it breaks only where it has a space, while the Chinese
// around it breaks anywhere.
function addPrompt(t, prompt) {
  addToSpan(t, "out", "");
  const symbol = (c) => c > " " && c <= "~";
  let from = 0;
  for (let i = 1; i <= prompt.length; i++) {
    if (i < prompt.length && symbol(prompt[i]) === symbol(prompt[from]))
      continue;
    const text = prompt.slice(from, i);
    t.last.append(symbol(prompt[from]) ? element("span", "whole", text) : text);
    from = i;
  }
  t.size += prompt.length;
}

// `boxes`: the text has boxes drawn around some of its lines (the
// banner).
function addPlain(t, kind, text, boxes = false) {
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
    addToSpan(t, kind, text.slice(0, cut), boxes);
    text = text.slice(cut);
    if (text !== "")
      closeBlock(t);
  }
}

function addToSpan(t, kind, text, boxes = false) {
  if (t.last === null || t.last.className !== kind) {
    t.last = document.createElement("span");
    t.last.className = kind;
    put(t, t.last);
  }
  if (text !== "")
    t.last.append(boxes ? closedBoxes(t, text) : text);
  t.size += text.length;
}

// A box drawn with ┏━┓ ┃ ┃ ┗━┛ around text: the text between the two ┃
// takes the width of the ━ above it, whatever the widths of the font's
// glyphs, so that the box stays closed. The characters are the program's.
function closedBoxes(t, text) {
  const fragment = document.createDocumentFragment();
  let edge = null;
  const lines = text.split("\n");
  lines.forEach((line, l) => {
    const end = l < lines.length - 1 ? "\n" : "";
    const top = line.includes("┏");
    const open = top ? line.indexOf("┏") : line.indexOf("┃");
    const close = top ? line.lastIndexOf("┓") : line.lastIndexOf("┃");
    if (open < 0 || close <= open) {
      fragment.append(line + end);
      return;
    }
    const middle = element("span", top ? "box-edge" : "box-inside", line.slice(open + 1, close));
    if (top)
      edge = middle;
    else if (edge !== null)
      t.boxes.push([middle, edge]);
    fragment.append(line.slice(0, open + 1), middle, line.slice(close) + end);
  });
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
