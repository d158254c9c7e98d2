// The page around the compiled calculators: it hands them the lines typed
// and shows, byte for byte decoded as UTF-8, what they write.
"use strict";

const encoder = new TextEncoder();

// Output goes to whichever calculator is running; see setSink below. A
// table of steps goes after the output so far, or else before the prompt
// that ends it.
function transcriptSink(transcript, prompt = "") {
  const decoder = new TextDecoder("utf-8");
  return {
    write(bytes) { appendText(transcript, "out", decoder.decode(bytes, { stream: true })); },
    table(table) {
      const line = transcript.querySelector("input");
      const last = line !== null ? line.previousSibling : transcript.lastChild;
      const text = last !== null ? last.textContent : "";
      if (prompt === "" || last.className !== "out" || !text.endsWith(prompt)) {
        append(transcript, table);
        return;
      }
      last.textContent = text.slice(0, text.length - prompt.length);
      append(transcript, table);
      appendText(transcript, "out", prompt);
    },
  };
}

// A table of steps from its title, its rows as tab-separated lines
// (headings first; the ending last, with an empty first cell) and a note on
// rows left out, if any.
function stepTable(title, tsv, note) {
  const table = document.createElement("table");
  table.className = "steps";
  if (title !== "")
    table.createCaption().textContent = title;
  const lines = tsv.split("\n").filter((line) => line !== "");
  const [headings, ...rows] = lines.map((line) => line.split("\t"));
  const head = table.createTHead().insertRow();
  for (const heading of headings)
    head.append(Object.assign(document.createElement("th"), { textContent: heading }));
  const body = table.createTBody();
  const wholeRow = (text, kind) => {
    const cell = body.insertRow().insertCell();
    cell.colSpan = headings.length;
    cell.className = kind;
    cell.textContent = text;
  };
  for (const cells of rows) {
    if (cells[0] === "")
      continue;  // the ending, after the note
    const row = body.insertRow();
    for (const text of cells)
      row.insertCell().textContent = text;
  }
  if (note !== "")
    wholeRow(note, "note");
  for (const cells of rows.filter((cells) => cells[0] === ""))
    wholeRow(cells[1], "ending");
  return table;
}

// Adds to a transcript, before its input line when it holds one.
function append(transcript, node) {
  const line = transcript.querySelector("input");
  if (line !== null)
    line.before(node);
  else
    transcript.append(node);
}

// Text goes on in the same span while the kind stays the same.
function appendText(transcript, kind, text) {
  if (text === "")
    return;
  const line = transcript.querySelector("input");
  const last = line !== null ? line.previousSibling : transcript.lastChild;
  if (last !== null && last.className === kind) {
    last.textContent += text;
    return;
  }
  const span = document.createElement("span");
  span.className = kind;
  span.textContent = text;
  append(transcript, span);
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

// The advanced calculator runs as one session that waits for each line in
// its read, like a console program on a pipe. Ctrl-D on an empty line is
// the end of input; Enter after that starts a new session.
function advancedCalculator(Module, setSink) {
  const transcript = document.getElementById("advanced-transcript");
  const input = document.getElementById("advanced-line");
  const remember = keepHistory(input);
  let pending = [];     // byte chunks typed and not yet read; an empty one ends the input
  let waiting = null;   // the calculator's read, when it waits
  let running = false;
  let sink = null;
  let session = 0;      // the C++ side's record of the session

  function give(bytes) {
    pending.push(bytes);
    if (waiting !== null) {
      const read = waiting;
      waiting = null;
      read.resolve(take(read.size));
    }
  }
  function take(size) {
    const chunk = pending[0];
    if (chunk.length <= size) {
      pending.shift();
      return chunk;
    }
    pending[0] = chunk.subarray(size);
    return chunk.subarray(0, size);
  }
  function start() {
    while (transcript.firstChild !== input)
      transcript.firstChild.remove();
    pending = [];
    running = true;
    Module.ccall("web_advanced", "number", [], [], { async: true }).then(() => {
      running = false;
      input.placeholder = "⏎";
    });
  }

  // At the start of a session, where it keeps its tables of steps and the
  // prompt that asks for each expression.
  Module.pageSession = (record, prompt) => {
    session = record;
    sink = transcriptSink(transcript, prompt);
    setSink(sink);
  };
  Module.pageRead = (size) => {
    // Once the calculator has stopped to wait, the tables of the steps it
    // has taken since the last wait.
    queueMicrotask(() => Module._web_tables(session));
    if (pending.length > 0)
      return Promise.resolve(take(size));
    input.scrollIntoView({ block: "nearest" });
    return new Promise((resolve) => { waiting = { resolve, size }; });
  };
  input.addEventListener("keydown", (event) => {
    if (event.key === "d" && event.ctrlKey && input.value === "" && running) {
      event.preventDefault();
      give(new Uint8Array(0));
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (!running) {
        input.placeholder = "";
        start();
      }
      const line = input.value;
      input.value = "";
      remember(line);
      appendText(transcript, "typed", line + "\n");
      give(encoder.encode(line + "\n"));
    }
  });
  start();
  input.disabled = false;
  return input;
}

// The basic calculator takes one expression at a time: exactly the text
// typed, which ends at '#' or at its end.
function basicCalculator(Module, setSink) {
  const log = document.getElementById("basic-log");
  const input = document.getElementById("basic-line");
  const remember = keepHistory(input);
  input.addEventListener("keydown", (event) => {
    if (event.key !== "Enter")
      return;
    event.preventDefault();
    const line = input.value;
    input.value = "";
    remember(line);
    const entry = document.createElement("div");
    entry.className = "entry transcript";
    appendText(entry, "typed", line + "\n");
    log.append(entry);
    const bytes = encoder.encode(line);
    const data = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, data);
    const restore = setSink(transcriptSink(entry));
    Module._web_basic(data, bytes.length);
    setSink(restore);
    Module._free(data);
    input.scrollIntoView({ block: "nearest" });
  });
  input.disabled = false;
  return input;
}

function showCalculator(inputs) {
  const chosen = document.querySelector("input[name=calculator]:checked").value;
  for (const name of ["advanced", "basic"])
    document.getElementById(name).hidden = name !== chosen;
  inputs[chosen].focus();
}

var Module = {
  onRuntimeInitialized() {
    let sink = null;
    // Returns the sink it replaces.
    const setSink = (next) => { const old = sink; sink = next; return old; };
    Module.pageTable = (title, tsv, note) => sink.table(stepTable(title, tsv, note));
    Module.pageWrite = (fd, bytes) => {
      if (fd === 1)
        sink.write(bytes);
      else
        Module.printErr(new TextDecoder().decode(bytes));
    };
    const inputs = {
      advanced: advancedCalculator(Module, setSink),
      basic: basicCalculator(Module, setSink),
    };
    for (const radio of document.querySelectorAll("input[name=calculator]"))
      radio.addEventListener("change", () => showCalculator(inputs));
    // The tables are always kept; the switch shows or hides them.
    const steps = document.getElementById("steps");
    const showSteps = () => document.body.classList.toggle("steps", steps.checked);
    steps.addEventListener("change", showSteps);
    showSteps();
    showCalculator(inputs);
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
