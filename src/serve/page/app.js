// The page of dft serve: the containers' tree, filtered and sorted, the
// marks of what testing finds, and a preview of the chosen entry. Everything
// it shows comes from the server's JSON; names are set as text, never as
// markup.
"use strict";

// Children of a folder drawn at once; more on request, so that a folder of
// 100,000 entries opens as fast as one of a hundred.
const DRAWN_AT_ONCE = 500;
// Folders opened by themselves when a filter takes no more entries than this.
const OPENED_BY_FILTER = 300;

const treeElement = document.getElementById("tree");
const previewElement = document.getElementById("preview");
const statusElement = document.getElementById("status");
const filterElement = document.getElementById("filter");
const ignoreCaseElement = document.getElementById("icase");
const sortElement = document.getElementById("sort");
const zipElement = document.getElementById("zip");

const containers = []; // {id, path, format, size, entries, error, loaded, root, verdicts, taken}
let focused = null; // the tree item with the keyboard's focus
let chosen = null; // the tree item whose entry is shown

function element(tag, attributes = {}, ...children) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === "text") made.textContent = value;
    else if (name === "class") made.className = value;
    else made.setAttribute(name, value);
  }
  for (const child of children) made.append(child);
  return made;
}

async function fetchJson(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error((await response.text()).trim() || response.statusText);
  return response.json();
}

function humanSize(size) {
  if (size === undefined) return "";
  if (size === null) return "?";
  const units = ["B", "K", "M", "G", "T"];
  let value = size, unit = 0;
  while (value >= 1024 && unit < units.length - 1) value /= 1024, unit++;
  return unit === 0 ? `${value} B` : `${value.toFixed(value < 10 ? 1 : 0)} ${units[unit]}`;
}

function entryName(entry) {
  return entry.p === null ? `#${entry.i}` : entry.p;
}

// The worst level among problems: damaged, refused, warning; none when clean.
function worstLevel(problems) {
  for (const level of ["damaged", "refused", "warning"])
    if (problems.some((problem) => problem.level === level)) return level;
  return null;
}

// An entry's problems: those of the listing and those testing found.
function problemsOf(container, entry) {
  return container.verdicts.get(entry.i) || entry.x || [];
}

// --- the tree's model ------------------------------------------------------

function folderNode(name, path) {
  return {name, path, folders: new Map(), entries: []};
}

function buildRoot(container) {
  const root = folderNode(container.path, "");
  for (const entry of container.entries) {
    const parts = entry.p === null ? [] : entry.p.split("/");
    const file = parts.pop();
    let folder = root;
    for (const part of parts) {
      if (!folder.folders.has(part)) folder.folders.set(part, folderNode(part, folder.path + part + "/"));
      folder = folder.folders.get(part);
    }
    folder.entries.push({entry, name: file === undefined ? `#${entry.i}` : file});
  }
  return root;
}

function takes(container, entry) {
  return container.taken === null || container.taken.has(entry.i);
}

// How many entries below the folder the filter takes (all, without one).
function takenBelow(container, folder) {
  if (container.taken === null) return Infinity;
  if (folder.takenCount === undefined || folder.takenFor !== container.taken) {
    let count = folder.entries.filter(({entry}) => takes(container, entry)).length;
    for (const child of folder.folders.values()) count += takenBelow(container, child);
    folder.takenCount = count;
    folder.takenFor = container.taken;
  }
  return folder.takenCount;
}

function folderSize(folder) {
  if (folder.size === undefined) {
    folder.size = folder.entries.reduce((sum, {entry}) => sum + (entry.s || 0), 0);
    for (const child of folder.folders.values()) folder.size += folderSize(child);
  }
  return folder.size;
}

function sortedChildren(container, folder) {
  const folders = [...folder.folders.values()].filter((child) => takenBelow(container, child) > 0);
  const entries = folder.entries.filter(({entry}) => takes(container, entry));
  const byName = (a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);
  switch (sortElement.value) {
    case "name":
      folders.sort(byName);
      entries.sort(byName);
      break;
    case "size-down":
      folders.sort((a, b) => folderSize(b) - folderSize(a) || byName(a, b));
      entries.sort((a, b) => (b.entry.s || 0) - (a.entry.s || 0) || byName(a, b));
      break;
    case "size-up":
      folders.sort((a, b) => folderSize(a) - folderSize(b) || byName(a, b));
      entries.sort((a, b) => (a.entry.s || 0) - (b.entry.s || 0) || byName(a, b));
      break;
  }
  return {folders, entries};
}

// --- the tree's items ------------------------------------------------------

function markElement(level, title) {
  return element("span", {class: `mark ${level}`, text: level, title});
}

function itemRow(name, kind, size, level, title) {
  const row = element("div", {class: "row"}, element("span", {class: "name", text: name}));
  if (level) row.append(markElement(level, title));
  row.append(element("span", {class: "kind", text: kind}), element("span", {class: "size", text: humanSize(size)}));
  return row;
}

function containerItem(container) {
  const item = element("li", {role: "treeitem", class: "folder container", "aria-expanded": "false", "aria-selected": "false"});
  const kind = container.error ? "unreadable" : `${container.format}, ${container.entries} entries`;
  item.append(itemRow(container.path, kind, container.size, container.error ? "damaged" : null, container.error || ""));
  item.model = {container, folder: null};
  return item;
}

function folderItem(container, folder) {
  const item = element("li", {role: "treeitem", class: "folder", "aria-expanded": "false", "aria-selected": "false"});
  item.append(itemRow(folder.name, "folder", folderSize(folder), null, ""));
  item.model = {container, folder};
  return item;
}

function entryItem(container, child) {
  const problems = problemsOf(container, child.entry);
  const item = element("li", {role: "treeitem", class: "entry", "aria-selected": "false"});
  item.append(itemRow(child.name, child.entry.k, child.entry.s, worstLevel(problems), problems.map((p) => p.message).join("; ")));
  item.model = {container, entry: child.entry};
  item.dataset.path = entryName(child.entry);
  return item;
}

function drawChildren(item) {
  const {container} = item.model;
  const folder = item.model.folder || container.root;
  const group = element("ul", {role: "group"});
  const {folders, entries} = sortedChildren(container, folder);
  const children = [...folders.map((child) => () => folderItem(container, child)), ...entries.map((child) => () => entryItem(container, child))];
  const drawFrom = (start) => {
    for (const make of children.slice(start, start + DRAWN_AT_ONCE)) group.append(make());
    if (children.length > start + DRAWN_AT_ONCE) {
      const more = element("li", {role: "treeitem", class: "more"}, itemRow(`${children.length - start - DRAWN_AT_ONCE} more…`, "", undefined, null, ""));
      more.model = {more: () => { more.remove(); drawFrom(start + DRAWN_AT_ONCE); }};
      group.append(more);
    }
  };
  drawFrom(0);
  item.querySelector(":scope > ul")?.remove();
  item.append(group);
  if (container.taken !== null && takenBelow(container, folder) <= OPENED_BY_FILTER)
    for (const child of group.querySelectorAll(":scope > li.folder")) expand(child);
}

async function expand(item) {
  if (!item.classList.contains("folder")) return;
  const {container} = item.model;
  if (container.error) return;
  item.setAttribute("aria-expanded", "true");
  if (!container.loaded) {
    await loadEntries(container);
    if (item.getAttribute("aria-expanded") !== "true") return;
  }
  drawChildren(item);
}

function collapse(item) {
  item.setAttribute("aria-expanded", "false");
  item.querySelector(":scope > ul")?.remove();
}

function redrawOpen() {
  for (const item of treeElement.querySelectorAll("li.folder[aria-expanded='true']"))
    if (!item.parentElement.closest("li.folder[aria-expanded='false']") && item.model.container.loaded) drawChildren(item);
}

// --- loading ------------------------------------------------------------------

async function loadEntries(container) {
  if (!container.loading) {
    container.loading = (async () => {
      const started = performance.now();
      statusElement.textContent = `Reading ${container.path}…`;
      container.entries = await fetchJson(`/api/entries?c=${container.id}`);
      container.root = buildRoot(container);
      container.loaded = true;
      await applyFilterTo(container);
      statusElement.textContent = `${container.path}: ${container.entries.length} entries in ${Math.round(performance.now() - started)} ms; testing…`;
      watchVerdicts(container);
    })();
  }
  return container.loading;
}

// Testing runs on the server; its verdicts are fetched until it is done.
async function watchVerdicts(container) {
  for (;;) {
    const verdicts = await fetchJson(`/api/verdicts?c=${container.id}`);
    for (const faulty of verdicts.faulty) container.verdicts.set(faulty.i, faulty.x);
    refreshMarks(container);
    const damaged = verdicts.faulty.filter((f) => f.x.some((p) => p.level === "damaged")).length;
    const refused = verdicts.faulty.filter((f) => f.x.some((p) => p.level === "refused")).length;
    const done = verdicts.tested >= verdicts.total;
    statusElement.textContent = `${container.path}: ${verdicts.tested} of ${verdicts.total} entries tested, ${damaged} damaged, ${refused} refused${done ? "" : "…"}`;
    if (done) return;
    await new Promise((resolve) => setTimeout(resolve, 400));
  }
}

function refreshMarks(container) {
  for (const item of treeElement.querySelectorAll("li.entry")) {
    if (item.model.container !== container) continue;
    const row = item.querySelector(":scope > .row");
    const problems = problemsOf(container, item.model.entry);
    const level = worstLevel(problems);
    const mark = row.querySelector(".mark");
    if ((mark ? mark.textContent : null) === level) continue;
    mark?.remove();
    if (level) row.querySelector(".kind").before(markElement(level, problems.map((p) => p.message).join("; ")));
  }
  if (chosen && chosen.model.container === container) showProblems(container, chosen.model.entry);
}

// --- the filter --------------------------------------------------------------

function patterns() {
  const words = filterElement.value.split(/\s+/).filter((word) => word !== "");
  return {include: words.filter((w) => !w.startsWith("!")), exclude: words.filter((w) => w.startsWith("!")).map((w) => w.slice(1))};
}

function selectionQuery(container) {
  const {include, exclude} = patterns();
  const query = new URLSearchParams({c: container.id});
  for (const pattern of include) query.append("include", pattern);
  for (const pattern of exclude) query.append("exclude", pattern);
  if (ignoreCaseElement.checked) query.append("icase", "1");
  return query.toString();
}

async function applyFilterTo(container) {
  const {include, exclude} = patterns();
  container.taken = include.length || exclude.length ? new Set(await fetchJson(`/api/select?${selectionQuery(container)}`)) : null;
}

async function applyFilter() {
  const active = filterElement.value.trim() !== "";
  for (const container of containers) {
    if (container.error) continue;
    if (active && !container.loaded) await loadEntries(container);
    if (container.loaded) await applyFilterTo(container);
  }
  if (active) for (const item of treeElement.querySelectorAll(":scope > li.container")) if (item.getAttribute("aria-expanded") !== "true") await expand(item);
  redrawOpen();
  updateZipLink();
}

function updateZipLink() {
  const container = (chosen || focused)?.model.container || containers.find((c) => !c.error);
  if (!container) return;
  zipElement.href = `/api/zip?${selectionQuery(container)}`;
  zipElement.title = `The entries of ${container.path} that the filter takes, as a zip file`;
}

// --- keyboard and pointer ---------------------------------------------------

function visibleItems() {
  return [...treeElement.querySelectorAll("li[role='treeitem']")].filter((item) => !item.parentElement.closest("li[aria-expanded='false']"));
}

function focus(item) {
  if (!item) return;
  focused?.classList.remove("focused");
  focused = item;
  item.classList.add("focused");
  item.scrollIntoView({block: "nearest"});
  treeElement.setAttribute("aria-activedescendant", "");
}

function activate(item) {
  if (item.model.more) return item.model.more();
  if (item.classList.contains("folder")) {
    if (item.getAttribute("aria-expanded") === "true") collapse(item);
    else expand(item);
    return;
  }
  choose(item);
}

treeElement.addEventListener("click", (event) => {
  const item = event.target.closest("li[role='treeitem']");
  if (!item) return;
  focus(item);
  activate(item);
});

treeElement.addEventListener("keydown", (event) => {
  const items = visibleItems();
  const at = items.indexOf(focused);
  const current = focused || items[0];
  switch (event.key) {
    case "ArrowDown": focus(items[Math.min(at + 1, items.length - 1)]); break;
    case "ArrowUp": focus(items[Math.max(at - 1, 0)]); break;
    case "Home": focus(items[0]); break;
    case "End": focus(items[items.length - 1]); break;
    case "ArrowRight":
      if (current.classList.contains("folder") && current.getAttribute("aria-expanded") !== "true") expand(current);
      else focus(items[at + 1]);
      break;
    case "ArrowLeft":
      if (current.getAttribute("aria-expanded") === "true") collapse(current);
      else focus(current.parentElement.closest("li[role='treeitem']"));
      break;
    case "Enter":
    case " ": activate(current); break;
    default: return;
  }
  if (!focused) focus(current);
  event.preventDefault();
});

filterElement.addEventListener("keydown", (event) => {
  if (event.key === "ArrowDown") {
    treeElement.focus();
    focus(visibleItems()[0]);
    event.preventDefault();
  }
});

let filterTimer = null;
filterElement.addEventListener("input", () => {
  clearTimeout(filterTimer);
  filterTimer = setTimeout(() => applyFilter().catch(showError), 250);
});
document.getElementById("filter-form").addEventListener("submit", (event) => {
  event.preventDefault();
  applyFilter().catch(showError);
});
ignoreCaseElement.addEventListener("change", () => applyFilter().catch(showError));
sortElement.addEventListener("change", redrawOpen);

function showError(error) {
  statusElement.textContent = `Error: ${error.message}`;
}

// --- previews ------------------------------------------------------------------

function entryQuery(container, entry) {
  return `c=${container.id}&e=${entry.i}`;
}

function showProblems(container, entry) {
  const list = document.getElementById("problems");
  if (!list) return;
  list.replaceChildren();
  for (const problem of problemsOf(container, entry))
    list.append(element("li", {class: `problem ${problem.level}`}, markElement(problem.level, problem.code), ` ${problem.message}`));
  if (!container.verdicts.has(entry.i) && !(entry.x || []).length) list.append(element("li", {class: "clean", text: "no problem found so far"}));
  // A damaged entry downloads as extraction writes it: what was read before the damage.
  const download = document.getElementById("download");
  if (download && worstLevel(problemsOf(container, entry)) === "damaged") download.textContent = "Download what extraction writes (damaged)";
}

async function choose(item) {
  chosen?.setAttribute("aria-selected", "false");
  chosen = item;
  item.setAttribute("aria-selected", "true");
  updateZipLink();
  const {container, entry} = item.model;
  const query = entryQuery(container, entry);
  previewElement.replaceChildren(element("p", {class: "hint", text: "Reading…"}));
  let facts;
  try {
    facts = await fetchJson(`/api/entry?${query}`);
  } catch (error) {
    previewElement.replaceChildren(element("p", {class: "problems", text: error.message}));
    return;
  }
  if (chosen !== item) return;
  const heading = element("h2", {text: entryName(entry)});
  const dl = element("dl", {class: "facts"});
  const fact = (name, value) => dl.append(element("dt", {text: name}), element("dd", {text: value}));
  fact("container", container.path);
  fact("kind", `${facts.k}, #${facts.i}`);
  fact("size", facts.s === null ? "not told" : `${facts.s} bytes (${humanSize(facts.s)})`);
  fact("packed", facts.z === null ? "not told" : `${facts.z} bytes`);
  const download = element("a", {id: "download", class: "button", href: `/api/raw?${query}`, text: "Download", download: ""});
  const body = element("div", {id: "preview-body"});
  previewElement.replaceChildren(heading, dl, element("ul", {id: "problems", class: "problems"}), download, body);
  showProblems(container, entry);
  const preview = {text: showText, image: showImage, sound: showSound, hex: showHex}[facts.preview];
  await preview(body, query, facts).catch((error) => body.replaceChildren(element("p", {class: "problems", text: error.message})));
}

async function showText(body, query) {
  const text = element("pre", {id: "preview-text"});
  const encoding = element("p", {class: "hint"});
  const more = element("button", {type: "button", text: "Next page"});
  body.replaceChildren(encoding, text, more);
  let next = 0;
  const page = async () => {
    const got = await fetchJson(`/api/text?${query}&offset=${next}`);
    encoding.textContent = `text, ${got.encoding}`;
    text.append(got.text);
    next = got.next;
    more.hidden = next === null;
  };
  more.addEventListener("click", () => page().catch(showError));
  await page();
}

async function showHex(body, query) {
  const hex = element("pre", {id: "preview-hex", class: "hex"});
  const more = element("button", {type: "button", text: "Next page"});
  body.replaceChildren(element("p", {class: "hint", text: "bytes, in hex"}), hex, more);
  let next = 0;
  const page = async () => {
    const got = await fetchJson(`/api/hex?${query}&offset=${next}`);
    const lines = [];
    for (let at = 0; at < got.hex.length; at += 32) {
      const bytes = got.hex.slice(at, at + 32).match(/../g);
      const ascii = bytes.map((b) => { const c = parseInt(b, 16); return c >= 32 && c < 127 ? String.fromCharCode(c) : "."; }).join("");
      lines.push(`${(got.offset + at / 2).toString(16).padStart(8, "0")}  ${bytes.join(" ").padEnd(47)}  ${ascii}`);
    }
    hex.append(lines.join("\n") + (lines.length ? "\n" : ""));
    next = got.next;
    more.hidden = next === null;
  };
  more.addEventListener("click", () => page().catch(showError));
  await page();
}

async function showImage(body, query, facts) {
  const size = element("p", {id: "image-size", class: "hint", text: `${facts.image}`});
  const image = element("img", {id: "preview-image", alt: "the entry as an image", src: `/api/image?${query}`});
  image.addEventListener("load", () => { size.textContent = `${facts.image}, ${image.naturalWidth} × ${image.naturalHeight} pixels`; });
  image.addEventListener("error", () => { size.textContent = `${facts.image}: the browser cannot show it`; });
  body.replaceChildren(size, image);
}

async function showSound(body, query, facts) {
  const sound = facts.sound;
  const about = element("p", {id: "sound-facts", class: "hint"});
  const duration = sound.duration === null ? "unknown length" : `${sound.duration.toFixed(3)} s`;
  about.textContent = `format ${sound.formatTag === 1 ? "PCM" : `tag ${sound.formatTag}`}, ${sound.channels} channel(s), ${sound.sampleRate} Hz, ${sound.bitsPerSample} bit, ${duration}`;
  const player = element("audio", {controls: "", preload: "metadata", src: `/api/sound?${query}`});
  const canvas = element("canvas", {id: "waveform", class: "waveform"});
  body.replaceChildren(about, player, canvas);
  const width = Math.max(200, Math.min(4000, Math.round(canvas.clientWidth * (window.devicePixelRatio || 1))));
  let wave;
  try {
    wave = await fetchJson(`/api/waveform?${query}&points=${width}`);
  } catch (error) {
    canvas.replaceWith(element("p", {class: "hint", text: `no waveform: ${error.message}`}));
    return;
  }
  const peaks = wave.peaks.map((peak) => (peak > 0 ? `${(20 * Math.log10(peak)).toFixed(1)} dBFS` : "silent"));
  about.textContent += wave.frames === 0 ? "; no samples read" : `; peak ${peaks.join(", ")}`;
  const damaged = wave.problems.filter((problem) => problem.level === "damaged");
  if (damaged.length) about.textContent += `; damaged: ${damaged.map((problem) => problem.message).join("; ")}`;
  drawWaveform(canvas, wave);
}

// One lane per channel, each point a line from its lowest to its highest
// sample.
function drawWaveform(canvas, wave) {
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(canvas.clientWidth * ratio);
  canvas.height = Math.round(canvas.clientHeight * ratio);
  const context = canvas.getContext("2d");
  const lanes = wave.lanes.length;
  const laneHeight = canvas.height / lanes;
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, canvas.width, canvas.height);
  for (let lane = 0; lane < lanes; lane++) {
    const middle = laneHeight * (lane + 0.5);
    const scale = laneHeight * 0.45;
    context.strokeStyle = "#c8ccd2";
    context.beginPath();
    context.moveTo(0, middle);
    context.lineTo(canvas.width, middle);
    context.stroke();
    context.strokeStyle = "#2458c6";
    context.beginPath();
    const points = wave.lanes[lane].length / 2;
    for (let point = 0; point < points; point++) {
      const x = ((point + 0.5) / points) * canvas.width;
      context.moveTo(x, middle - wave.lanes[lane][2 * point + 1] * scale);
      context.lineTo(x, middle - wave.lanes[lane][2 * point] * scale + 1);
    }
    context.stroke();
  }
}

// --- start -------------------------------------------------------------------

async function start() {
  const started = performance.now();
  const listed = await fetchJson("/api/containers");
  for (const facts of listed) {
    const container = {...facts, loaded: false, root: null, verdicts: new Map(), taken: null};
    containers.push(container);
    treeElement.append(containerItem(container));
  }
  statusElement.textContent = `${listed.length} container(s) in ${Math.round(performance.now() - started)} ms`;
  focus(treeElement.querySelector("li"));
  updateZipLink();
  if (listed.length === 1 && !listed[0].error) await expand(treeElement.querySelector("li"));
}

start().catch(showError);
