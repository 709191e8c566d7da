// The maker's top rail: preset display and list, undo/redo, A/B compare and copy, save and the
// menu. Each plug-in passes its own rail and button art with their measurements; colours and
// motion come from the page's style sheet, so this module only builds, places and wires.
import { native, hasNative, tip, saveUiState, make } from "./praxle.js";
import { presetModel } from "./praxle-presets.js";

const SVG_NS = "http://www.w3.org/2000/svg";
const SIZE_FACTORS = [0.75, 1, 1.25, 1.5];
/** Summed wheel delta over the preset name that steps once. */
const WHEEL_STEP_DELTA = 40;
const UI_SAVE_DELAY_MS = 300;
const FLASH_MS = 420;
const LIST_WIDTH = 880;
const MENU_WIDTH = 270;
const POP_GAP = 14;
const MENU_OVERHANG = 22;

// Line drawings on a 24 × 24 box.
const SYMBOLS = {
  undo: ["M9 14 4 9l5-5", "M4 9h10.5a5.5 5.5 0 0 1 0 11H11"],
  redo: ["m15 14 5-5-5-5", "M20 9H9.5a5.5 5.5 0 0 0 0 11H13"],
  save: ["M12 3v12", "m7 10 5 5 5-5", "M4 15v4a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-4"],
  menu: ["M4 6h16", "M4 12h16", "M4 18h16"],
  prev: ["m15 18-6-6 6-6"],
  next: ["m9 18 6-6-6-6"],
};

/** A wheel accumulator: feed it deltaY, it answers +1 or −1 when the sum reaches the step, else 0. */
export function wheelStepper(step = WHEEL_STEP_DELTA) {
  let sum = 0;
  return (delta) => {
    sum += delta;
    if (Math.abs(sum) < step) return 0;
    const d = Math.sign(sum);
    sum = 0;
    return d;
  };
}

function symbol(name) {
  const svg = document.createElementNS(SVG_NS, "svg");
  svg.setAttribute("viewBox", "0 0 24 24");
  svg.setAttribute("aria-hidden", "true");
  for (const d of SYMBOLS[name]) {
    const path = document.createElementNS(SVG_NS, "path");
    path.setAttribute("d", d);
    path.setAttribute("fill", "none");
    path.setAttribute("stroke", "currentColor");
    path.setAttribute("stroke-linecap", "round");
    path.setAttribute("stroke-linejoin", "round");
    svg.appendChild(path);
  }
  return svg;
}

function place(el, left, top, width, height) {
  Object.assign(el.style, { position: "absolute", left: `${left}px`, top: `${top}px` });
  if (width !== undefined) el.style.width = `${width}px`;
  if (height !== undefined) el.style.height = `${height}px`;
}

function flash(btn) {
  const ink = btn.querySelector(".ink");
  ink.classList.remove("flash");
  void ink.offsetWidth; // restart the style sheet's fade
  ink.classList.add("flash");
  clearTimeout(btn.flashTimer);
  btn.flashTimer = setTimeout(() => ink.classList.remove("flash"), FLASH_MS);
}

/** Builds the rail in root; settles with the preset model once the presets have arrived. A plug-in's
    own menu items (settings.items) head the menu: { text, needs, checked(presets), action(presets) },
    shown only when the processor offers the native function needs; with checked the item is a
    checkbox that shows its state. */
export async function buildTopbar(root, settings) {
  const { cx, ui, name = "", rail, button, baseWidth = 864 } = settings;
  const ownItems = (settings.items || []).filter((it) => !it.needs || hasNative(it.needs));
  const { inner = 408, pitch = 62 } = settings.groups || {};
  const size = button.size ?? 44;
  const railX = (x) => cx + (x - rail.ax) * rail.scale;
  const railY = (y) => rail.top + y * rail.scale;
  const faceY = railY(rail.face);

  const railImg = make("img", "part rail", root);
  railImg.src = rail.src;
  railImg.alt = "";
  railImg.draggable = false;
  place(railImg, railX(0), railY(0), rail.w * rail.scale, rail.h * rail.scale);

  function railButton(x, label, ink, tipText) {
    const btn = make("button", "tb-btn", root);
    btn.type = "button";
    btn.setAttribute("aria-label", label);
    place(btn, x - size / 2, faceY - size / 2, size, size);
    const s = size / button.body;
    const cap = make("img", "cap", btn);
    cap.src = button.src;
    cap.alt = "";
    cap.draggable = false;
    place(cap, size / 2 - button.ax * s, size / 2 - button.ay * s, button.w * s, button.h * s);
    const inkEl = make("span", "ink", btn);
    if (typeof ink === "string") inkEl.appendChild(symbol(ink));
    tip(btn, tipText);
    return btn;
  }

  const side = () => presets.model.ab.side;
  const other = () => (side() === "A" ? "B" : "A");
  const leftX = (k) => cx - inner + (k - 1) * pitch;
  const rightX = (k) => cx + inner + (k - 1) * pitch;
  const undoBtn = railButton(leftX(0), "Undo", "undo", "Undo  (⌘Z)");
  const redoBtn = railButton(leftX(1), "Redo", "redo", "Redo  (⇧⌘Z)");
  const abBtn = railButton(leftX(2), "A/B compare", null, () => `Compare: now on ${side()}. Click to switch to ${other()}`);
  const copyBtn = railButton(rightX(0), "Copy to the other slot", null, () => `Copy this sound into ${other()}`);
  const saveBtn = railButton(rightX(1), "Save preset", "save", "Save as a preset");
  const menuBtn = railButton(rightX(2), "Menu", "menu", "Menu");
  abBtn.querySelector(".ink").classList.add("ab");
  copyBtn.querySelector(".ink").classList.add("copy");
  menuBtn.setAttribute("aria-haspopup", "menu");
  menuBtn.setAttribute("aria-expanded", "false");

  // ---- display ----
  const [gx0, gy0, gx1, gy1] = rail.glass;
  const display = make("div", "display", root);
  place(display, railX(gx0), railY(gy0), (gx1 - gx0) * rail.scale, (gy1 - gy0) * rail.scale);
  const prevBtn = make("button", "arrow prev", display);
  const nameBtn = make("button", "name", display);
  const nextBtn = make("button", "arrow next", display);
  for (const [btn, label, sym] of [[prevBtn, "Previous preset", "prev"], [nextBtn, "Next preset", "next"]]) {
    btn.type = "button";
    btn.setAttribute("aria-label", label);
    btn.appendChild(symbol(sym));
    tip(btn, label);
  }
  nameBtn.type = "button";
  nameBtn.setAttribute("aria-haspopup", "listbox");
  nameBtn.setAttribute("aria-expanded", "false");
  const cat = make("span", "cat", nameBtn);
  const title = make("span", "title", nameBtn);
  const lamp = make("span", "lamp", nameBtn);
  tip(lamp, "Edited");
  const field = make("input", "save-name", display);
  Object.assign(field, { type: "text", maxLength: 64, spellcheck: false, placeholder: "Name your preset", hidden: true });
  field.setAttribute("aria-label", "Preset name");

  // ---- popovers ----
  const popTop = railY(gy1) + POP_GAP;
  const listPop = make("div", "pop preset-list", root);
  listPop.setAttribute("role", "listbox");
  place(listPop, cx - LIST_WIDTH / 2, popTop, LIST_WIDTH);
  const menuPop = make("div", "pop menu", root);
  menuPop.setAttribute("role", "menu");
  place(menuPop, rightX(2) + MENU_OVERHANG - MENU_WIDTH, popTop, MENU_WIDTH);
  const pops = [
    { el: listPop, opener: nameBtn, fill: fillList },
    { el: menuPop, opener: menuBtn, fill: fillMenu },
  ];
  for (const p of pops) p.el.hidden = true;

  function closeAll() {
    for (const p of pops) {
      p.el.hidden = true;
      p.el.classList.remove("open");
      p.opener.setAttribute("aria-expanded", "false");
    }
  }
  function openPop(el) {
    const wasOpen = !el.hidden;
    closeAll();
    if (wasOpen) return;
    const p = pops.find((q) => q.el === el);
    p.fill();
    el.hidden = false;
    p.opener.setAttribute("aria-expanded", "true");
    requestAnimationFrame(() => el.classList.add("open"));
  }
  const isOwn = (t) => [display, listPop, menuPop].some((el) => el.contains(t)) || !!(t.closest && t.closest(".tb-btn"));
  const onPointerDown = (e) => {
    if (!isOwn(e.target)) closeAll();
  };
  const onKeyDown = (e) => {
    if (e.key === "Escape") closeAll();
  };
  document.addEventListener("pointerdown", onPointerDown);
  document.addEventListener("keydown", onKeyDown);

  function item(parent, p, kind) {
    const m = presets.model;
    const on = m.current.kind === kind && m.current.name === p.name;
    const b = make("button", on ? "item on" : "item", parent, p.name);
    b.type = "button";
    b.setAttribute("role", "option");
    b.setAttribute("aria-selected", String(on));
    b.addEventListener("click", () => {
      closeAll();
      presets.load(kind, p.name);
    });
  }

  function fillList() {
    const m = presets.model;
    listPop.replaceChildren();
    const top = make("div", "row", listPop);
    const grid = make("div", "grid", listPop);
    const columns = new Map();
    for (const p of m.factory) {
      if (!p.category) {
        item(top, p, "factory");
        continue;
      }
      if (!columns.has(p.category)) {
        const col = make("div", "col", grid);
        make("h3", "", col, p.category);
        columns.set(p.category, col);
      }
      item(columns.get(p.category), p, "factory");
    }
    make("h3", "", listPop, "Your presets");
    if (!m.user.length) make("p", "empty", listPop, "Nothing saved yet. Press Save to keep a sound.");
    else {
      const mine = make("div", "grid user", listPop);
      for (const p of m.user) item(mine, p, "user");
    }
  }

  function menuItem(text, action, className = "") {
    const b = make("button", `item ${className}`.trim(), menuPop, text);
    b.type = "button";
    b.setAttribute("role", "menuitem");
    b.addEventListener("click", action);
    return b;
  }

  function ownItem(it) {
    const b = menuItem(it.text, async () => {
      closeAll();
      await it.action(presets);
    });
    if (!it.checked) return;
    const on = !!it.checked(presets);
    b.setAttribute("role", "menuitemcheckbox");
    b.setAttribute("aria-checked", String(on));
    b.classList.add("check");
    b.classList.toggle("on", on);
  }

  function fillMenu() {
    const m = presets.model;
    menuPop.replaceChildren();
    if (ownItems.length) {
      ownItems.forEach(ownItem);
      make("hr", "", menuPop);
    }
    make("h3", "", menuPop, "Window size");
    const chips = make("div", "chips", menuPop);
    const chosen = ui.size ?? 1;
    for (const f of SIZE_FACTORS) {
      const chip = make("button", f === chosen ? "chip on" : "chip", chips, `${Math.round(f * 100)}%`);
      chip.type = "button";
      chip.setAttribute("role", "menuitemradio");
      chip.setAttribute("aria-checked", String(f === chosen));
      chip.addEventListener("click", () => {
        ui.size = f;
        saveUiState(ui);
        native.setWindowWidth(Math.round(baseWidth * f));
        fillMenu();
      });
    }
    make("hr", "", menuPop);
    menuItem("Reset to Default", () => {
      presets.reset();
      closeAll();
    });
    if (m.current.kind === "user") {
      const presetName = m.current.name;
      const del = menuItem(`Delete “${presetName}”`, () => {
        presets.remove(presetName);
        closeAll();
      }, "danger");
      del.style.color = "#ff9aa8";
    }
    menuItem("Show presets folder", () => {
      presets.reveal();
      closeAll();
    });
    make("hr", "", menuPop);
    make("div", "about", menuPop, m.version ? `${name} v${m.version}` : name);
    make("div", "maker", menuPop, "Praxle Audio");
  }

  // ---- saving ----
  let saving = false;
  function setSaving(on) {
    saving = on;
    display.classList.toggle("saving", on);
    field.hidden = !on;
    for (const b of [prevBtn, nameBtn, nextBtn]) b.hidden = on;
  }
  function startSaving() {
    closeAll();
    const m = presets.model;
    field.value = m.current.kind === "user" ? m.current.name : "";
    setSaving(true);
    field.focus();
    field.select();
  }
  field.addEventListener("keydown", (e) => {
    e.stopPropagation();
    if (e.key === "Escape") setSaving(false);
    if (e.key !== "Enter") return;
    const text = field.value.trim();
    if (!text) return;
    setSaving(false);
    presets.save(text).then((saved) => {
      if (saved) flash(saveBtn);
    });
  });
  field.addEventListener("blur", () => setTimeout(() => saving && setSaving(false), 0));

  // ---- wiring ----
  const wheelStep = wheelStepper();
  prevBtn.addEventListener("click", () => presets.step(-1));
  nextBtn.addEventListener("click", () => presets.step(1));
  nameBtn.addEventListener("click", () => openPop(listPop));
  nameBtn.addEventListener(
    "wheel",
    (e) => {
      e.preventDefault();
      const d = wheelStep(e.deltaY);
      if (d) presets.step(d);
    },
    { passive: false }
  );
  undoBtn.addEventListener("click", () => presets.undo());
  redoBtn.addEventListener("click", () => presets.redo());
  abBtn.addEventListener("click", () => {
    presets.toggleAB();
    flash(abBtn);
  });
  copyBtn.addEventListener("click", () => {
    presets.copyAB();
    flash(copyBtn);
  });
  saveBtn.addEventListener("click", startSaving);
  menuBtn.addEventListener("click", () => openPop(menuPop));

  let uiSaveTimer = 0;
  function draw(m) {
    const factoryEntry = m.factory.find((p) => p.name === m.current.name);
    cat.textContent = m.current.kind === "user" ? "User" : (factoryEntry && factoryEntry.category) || "";
    cat.hidden = !cat.textContent;
    title.textContent = m.current.name;
    lamp.classList.toggle("on", m.edited);
    nameBtn.setAttribute("aria-label", `Preset: ${m.current.name}${m.edited ? " (edited)" : ""}`);
    undoBtn.disabled = !m.canUndo;
    redoBtn.disabled = !m.canRedo;
    const s = m.ab.side;
    const o = s === "A" ? "B" : "A";
    abBtn.querySelector(".ink").textContent = s;
    abBtn.classList.toggle("b", s === "B");
    const copyInk = copyBtn.querySelector(".ink");
    copyInk.replaceChildren(s, make("span", "arrow", null, "›"), o);
    ui.ab = m.ab;
    clearTimeout(uiSaveTimer);
    uiSaveTimer = setTimeout(() => saveUiState(ui), UI_SAVE_DELAY_MS);
    if (!listPop.hidden) fillList();
  }

  const presets = presetModel({ onChange: draw, ab: ui.ab });
  draw(presets.model);
  await presets.ready;
  if (ui.size && ui.size !== 1) native.setWindowWidth(Math.round(baseWidth * ui.size));
  return presets;
}
