// The calculators on the page, the last of its scripts: the advanced one
// a session that waits for each line, the basic one an expression at a
// time, each with its transcript; the links to what the page shows; and the
// page's start, once the compiled calculators are ready (Emscripten's
// runtime, after this in morvel.js).
"use strict";

// The bytes of the compiled calculators, from their base64 in morvel.js
// (bundle.py).
function fromBase64(text) {
  if (Uint8Array.fromBase64)
    return Uint8Array.fromBase64(text);
  const bytes = atob(text);
  const array = new Uint8Array(bytes.length);
  for (let i = 0; i < bytes.length; i++)
    array[i] = bytes.charCodeAt(i);
  return array;
}

// A line this long (in bytes) may keep a calculator at work for a while:
// the page says it is at work first.
const LONG_LINE = 16384;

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

// What measures the page (the banner's boxes, the end to scroll to) lays
// it out: it waits for the next frame, and runs then once for all the
// changes before it, so that a link's banner and answer are laid out
// together. Each job by its name, once.
function beforeNextFrame(page, name, job) {
  if (page.beforeFrame.size === 0)
    requestAnimationFrame(() => {
      const jobs = Array.from(page.beforeFrame.values());
      page.beforeFrame.clear();
      for (const run of jobs)
        run();
    });
  page.beforeFrame.set(name, job);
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

// The sink of a transcript: what the calculator writes, a piece of a kind
// at a time, and the tables of each expression, which go under it
// together. The diagnostics are written apart from the output, whose
// characters may go on from one piece to the next.
function transcriptSink(page, t) {
  const decoder = new TextDecoder("utf-8");
  const sink = {
    write(kind, bytes) {
      const text = kind === "diagnostic" ? new TextDecoder("utf-8").decode(bytes)
                                         : decoder.decode(bytes, { stream: true });
      enqueue(page.queue, text.length, () => addPiece(t, kind, text));
    },
    // The text of an expression, whose steps go under it; whether letters
    // were operands. The newest is the one drawn: its link is the address.
    expression(calculator, text, letters = false) {
      enqueue(page.queue, 0, () => {
        const holder = makeHolder(page, calculator, text, letters);
        holder.link = { calculator, text: new TextDecoder().decode(text), letters };
        putBetween(t, holder);
        showLink(page, holder.link);
      });
    },
  };
  return sink;
}

// The advanced calculator runs as one session that takes each line as it
// comes, like a console program on a pipe. Ctrl-D on an empty line is the
// end of input; then Enter or the button starts a new session, below.
function advancedCalculator(page) {
  const Module = page.Module;
  const transcript = document.getElementById("advanced-transcript");
  const input = document.getElementById("advanced-line");
  const ended = document.getElementById("advanced-ended");
  const busy = document.getElementById("advanced-busy");
  const remember = keepHistory(input);
  let pending = [];     // lines typed and not yet handed over; an empty one ends the input
  let handed = [];      // the lines handed over last
  let waiting = false;  // the calculator wants lines
  let running = false;
  let t = null;
  let session = 0;      // the C++ side's record of the session

  // A line stands in the transcript where the calculator takes it: after
  // all it wrote before, its prompt or label last.
  Module.pageLineTaken = (index) => {
    const line = handed[index];
    enqueue(page.queue, line.length, () => addText(t, "typed", line));
  };
  // The lines typed so far go to the calculator together. For a long one
  // the page says it is at work, and the calculator goes on once the page
  // has been drawn with that (the line itself is laid out with the answer).
  function hand() {
    if (!waiting || pending.length === 0)
      return;
    const end = pending.indexOf("");
    handed = end < 0 ? pending : pending.slice(0, end + 1);
    pending = end < 0 ? [] : pending.slice(end + 1);
    waiting = false;
    const lines = handed.map((line) => encoder.encode(line));
    const run = () => {
      for (const bytes of lines) {
        const data = Module._malloc(bytes.length + 1);
        Module.HEAPU8.set(bytes, data);
        Module._web_advanced_line(session, data, bytes.length);
        Module._free(data);
      }
      const status = Module._web_advanced_run(session);
      if (status >= 0) {
        running = false;
        whenShown(page.queue, () => {
          ended.hidden = false;
          input.placeholder = "按 Enter 开始新的会话";
        });
        return;
      }
      Module.pageRead();
      hand();
    };
    if (lines.every((bytes) => bytes.length < LONG_LINE)) {
      run();
      return;
    }
    busy.hidden = false;
    afterPaint(run);
  }
  function give(line) {
    pending.push(line);
    hand();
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
    session = Module._web_advanced_start();
    Module.pageRead();
  }
  document.getElementById("new-session").addEventListener("click", () => {
    start();
    input.focus();
  });

  // At the start of a session.
  Module.pageSession = () => {
    t = makeTranscript(transcript, input, busy);
    page.setSink(transcriptSink(page, t));
  };
  // The calculator has taken all the lines handed over, and wants more:
  // all it wrote is shown.
  Module.pageRead = () => {
    waiting = true;
    whenShown(page.queue, () => {
      const shown = t;
      beforeNextFrame(page, "boxes", () => fitBoxes(shown));
      if (pending.length === 0) {
        busy.hidden = true;
        beforeNextFrame(page, "end", scrollToEnd);
      }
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
    const letters = page.letters;
    const run = () => {
      const data = Module._malloc(bytes.length + 1);
      Module.HEAPU8.set(bytes, data);
      const sink = transcriptSink(page, t);
      const restore = page.setSink(sink);
      Module._web_basic(data, bytes.length, letters);
      page.setSink(restore);
      Module._free(data);
      sink.expression("basic", bytes, letters);
      whenShown(page.queue, () => {
        busy.hidden = true;
        beforeNextFrame(page, "end", scrollToEnd);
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

function chosenCalculator() {
  return document.querySelector("input[name=calculator]:checked").value;
}

// What sets up each calculator, and the practice.
const CALCULATORS = { advanced: advancedCalculator, basic: basicCalculator, practice };

// A calculator, or the practice, by its name: each is set up as it is
// first shown, the advanced one's session started then.
function calculator(page, name) {
  if (!(name in page.calculators))
    page.calculators[name] = CALCULATORS[name](page);
  return page.calculators[name];
}

// The calculator chosen, with its input line focused where `focus`.
function showCalculator(page, focus = true) {
  const chosen = chosenCalculator();
  for (const name of ["advanced", "basic", "practice"])
    document.getElementById(name).hidden = name !== chosen;
  showStepSwitches(page, chosen);
  const shown = calculator(page, chosen);
  if (focus)
    shown.input.focus();
}

// ---- Links ----

// A link to what the page shows, as a record: the calculator ("advanced",
// "basic" or "practice") and the text it takes. The link is the fragment
// "#advanced=" or "#basic=" and an expression, URI-encoded, to enter as if
// typed and draw, or "#practice=" and a practice in its own grammar, which
// the practice reads and makes (readPracticeLink, practiceLink). Relative,
// so that it works wherever the page is served, from a file too.
//
// A drawing's link names its method where it is not the calculator's own,
// and letters where they were operands: "&method=two-stacks", "&letters=on".
function linkOf(shown) {
  if (shown.calculator === "practice")
    return `#practice=${shown.text}`;
  let link = `#${shown.calculator}=${encodeURIComponent(shown.text)}`;
  if (!shown.letters && shown.method !== undefined && shown.method !== OWN_METHOD[shown.calculator])
    link += "&method=" + shown.method;
  if (shown.letters)
    link += "&letters=on";
  return link;
}

// What a link asks the page to show; null where it is no link.
function readLink(hash) {
  const match = /^#(advanced|basic|practice)=(.*)$/s.exec(hash);
  if (match === null)
    return null;
  if (match[1] === "practice")
    return { calculator: "practice", text: match[2] };
  // The expression is URI-encoded, so that an '&' ends it; what the page
  // does not know after it is left out.
  const [expression, ...parameters] = match[2].split("&");
  let text;
  try {
    text = decodeURIComponent(expression);
  } catch {
    text = expression;  // not valid percent-encoding: the characters as they are
  }
  const shown = { calculator: match[1], text };
  for (const part of parameters) {
    const [name, value] = part.split("=");
    if (name === "method" && METHODS.includes(value))
      shown.method = value;
    else if (name === "letters" && value === "on" && match[1] === "basic")
      shown.letters = true;
  }
  return shown;
}

// A link longer than this is slow for a browser to take and no one's to
// send: it is not made.
const LONGEST_LINK = 65536;

// The address that a browser would open to show it again: the link of
// what the chosen calculator shows last, or the page alone. It replaces
// the address, with no new entry in the history, once the page has been
// drawn, and then at most ten times a second (a browser ignores a page
// that replaces it much more often).
function showAddress(page) {
  const address = page.address;
  address.due = true;
  if (!address.waiting) {
    address.waiting = true;
    afterPaint(() => replaceAddress(page));
  }
}

function replaceAddress(page) {
  const address = page.address;
  address.waiting = false;
  if (!address.due)
    return;
  address.due = false;
  const shown = page.links[chosenCalculator()];
  const made = shown === null ? "" : linkOf(shown);
  const link = made.length <= LONGEST_LINK ? made : "";
  if (link !== location.hash)
    history.replaceState(history.state, "", link || location.pathname + location.search);
  address.waiting = true;
  setTimeout(() => replaceAddress(page), 100);
}

// What a calculator shows last, now that it shows it: the drawing's link
// (or the practice's) under it, and the address.
function showLink(page, shown) {
  // A drawing by the method its calculator follows now.
  if (shown.calculator !== "practice")
    shown = { ...shown, method: page.methods[shown.calculator] };
  page.links[shown.calculator] = shown;
  const box = page.linkBoxes[shown.calculator === "practice" ? "practice" : "drawing"];
  box.shown = shown;
  // The drawing's box says it once the drawing is drawn (drawView).
  if (box !== page.linkBoxes.drawing || page.view.view !== null)
    fillLinkBox(box);
  showAddress(page);
}

// A box under what is shown: the link to it, or why there is none.
function fillLinkBox(box) {
  const link = linkOf(box.shown);
  const anchor = box.querySelector("a");
  const note = box.querySelector(".link-note");
  const tooLong = link.length > LONGEST_LINK;
  anchor.parentElement.hidden = tooLong;
  box.querySelector(".link-actions").hidden = tooLong;
  box.querySelector(".link-status").textContent = "";
  note.hidden = !tooLong && location.protocol !== "file:";
  if (tooLong) {
    note.textContent = say("link_too_long");
  } else {
    anchor.href = link;
    // From a file, the link opens on this computer alone: the page's name,
    // not the path on its disk, and a word on how to make one to send.
    anchor.textContent = location.protocol === "file:"
        ? location.pathname.slice(location.pathname.lastIndexOf("/") + 1) + link : anchor.href;
    note.textContent = note.hidden ? "" : say("link_from_file");
  }
}

// Copies the link of a box. Where the browser refuses the clipboard (a
// page served over plain http from another computer), the link is
// selected, for the reader to copy.
async function copyLink(box) {
  const anchor = box.querySelector("a");
  const status = box.querySelector(".link-status");
  try {
    await navigator.clipboard.writeText(anchor.href);
    status.textContent = say("link_copied");
    return;
  } catch {
    // Selected below.
  }
  const range = document.createRange();
  range.selectNodeContents(anchor);
  getSelection().removeAllRanges();
  getSelection().addRange(range);
  status.textContent = say(document.execCommand("copy") ? "link_copied" : "link_selected");
}

// Opens what a link asks for: an expression entered as if typed, line by
// line, and its steps drawn; or an expression to practise. False where the
// page has no link.
function followLink(page) {
  const shown = readLink(location.hash);
  if (shown === null)
    return false;
  document.querySelector(`input[name=calculator][value=${shown.calculator}]`).checked = true;
  // The address stays the link until the page shows what it asks for.
  page.links[shown.calculator] = shown;
  if (shown.calculator === "practice") {
    showCalculator(page);
    calculator(page, "practice").follow(shown.text);
    return true;
  }
  // The link's method and letters, as if switched before the lines.
  setStepSwitches(page, shown.calculator, shown.method, shown.letters === true);
  // The input line is focused once the lines are in: focusing it lays the
  // page out.
  showCalculator(page, false);
  const switchView = document.getElementById("view");
  if (!switchView.checked) {
    switchView.checked = true;
    switchView.dispatchEvent(new Event("change"));
  }
  const chosen = calculator(page, shown.calculator);
  for (const line of shown.text.split(/\r?\n/))
    chosen.enter(line);
  chosen.input.focus();
  return true;
}

var Module = {
  // The calculators are compiled and started as this script runs, which the
  // page's first drawing waits for (index.html): a link's answer is in that
  // drawing, and the page is laid out once, not once without the answer and
  // again with it.
  instantiateWasm(imports, done) {
    try {
      done(new WebAssembly.Instance(new WebAssembly.Module(fromBase64(CALCULATORS_BASE64)),
                                    imports));
    } catch (error) {
      Module.printErr(String(error));
    }
    return {};
  },
  onRuntimeInitialized() {
    let sink = null;
    const page = {
      Module,
      queue: makeQueue(),
      // Returns the sink it replaces.
      setSink(next) { const old = sink; sink = next; return old; },
      beforeFrame: new Map(),
      stepsOn: false,
      viewOn: false,
      latest: null,
      // What each calculator shows last, as the record of its link.
      links: { advanced: null, basic: null, practice: null },
      address: { waiting: false, due: false },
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
    page.linkBoxes = {
      drawing: document.getElementById("drawing-link"),
      practice: document.getElementById("practice-link"),
    };
    page.view = makeView(page, page.linkBoxes.drawing);
    Module.pageExpression = (text) => sink.expression("advanced", text);
    Module.pageTable = (data) => sink.table(data);
    Module.pageWrite = (kind, bytes) => sink.write(kind, bytes);
    page.calculators = {};
    stepSwitches(page);
    for (const radio of document.querySelectorAll("input[name=calculator]"))
      radio.addEventListener("change", () => {
        showCalculator(page);
        showAddress(page);
      });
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
      const typing = target.tagName === "INPUT" && !["checkbox", "radio"].includes(target.type) ||
                     target.tagName === "SELECT";  // a list keeps its keys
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
    // An earlier expression drawn again: the address follows it. The
    // buttons that copy a link.
    document.addEventListener("click", (event) => {
      const open = event.target.closest(".open-view");
      if (open !== null && open.parentElement.link)
        showLink(page, open.parentElement.link);
      const copy = event.target.closest(".copy-link");
      if (copy !== null)
        copyLink(copy.closest(".page-link"));
    });
    // A sheet of the drawing has its tables, whether shown or not.
    window.addEventListener("beforeprint", () => {
      if (page.viewOn && page.view.holder !== null)
        buildTables(page, page.view.holder);
    });
    if (!followLink(page)) {
      showCalculator(page);
      showAddress(page);
    }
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

