// The ADVANCED door and the drawer behind it. Opening grows the window first and then slides the
// drawer out; closing slides it back and shrinks the window last. The state is kept in the UI state.
import { setStageHeight, saveUiState, tip, make } from "./praxle/praxle.js";
import { boxAt } from "./art.js";
import { CX, DOOR, STAGE_CLOSED_H, STAGE_OPEN_H } from "./layout.js";
import { DOOR_TIP } from "./tips.js";

/** The drawer's slide in ms, the length of its transition in the style sheet. */
const DRAWER_MS = 280;

function drawerController(door, doorLabel, ui) {
  let open = false;
  let closing = 0;
  return function setDrawer(on, animate = true) {
    open = on;
    ui.drawer = on;
    saveUiState(ui);
    const body = document.body;
    body.classList.toggle("no-anim", !animate);
    doorLabel.textContent = on ? "Close" : "Advanced";
    door.setAttribute("aria-expanded", String(on));
    clearTimeout(closing);
    if (on) {
      setStageHeight(STAGE_OPEN_H);
      body.classList.add("drawer-out");
      // Two frames: the drawer must be laid out at its hidden offset before it slides.
      if (!animate) body.classList.add("drawer-open");
      else requestAnimationFrame(() => requestAnimationFrame(() => open && body.classList.add("drawer-open")));
      return;
    }
    body.classList.remove("drawer-open");
    const finish = () => {
      body.classList.remove("drawer-out");
      setStageHeight(STAGE_CLOSED_H);
    };
    if (animate) closing = setTimeout(finish, DRAWER_MS);
    else finish();
  };
}

/** The ADVANCED door; returns setDrawer(on, animate), which opens or closes the drawer. */
export function buildDoor(controls, ui) {
  const shade = boxAt(make("div", "door-shade", controls), CX, DOOR.cy, DOOR.shadeW, DOOR.shadeH);
  const door = boxAt(make("button", "hit door-hit", controls), CX, DOOR.cy, DOOR.w, DOOR.h);
  // After the button, so that hovering the button can colour it.
  const doorLabel = make("div", "door-label", controls, "Advanced");
  doorLabel.style.left = `${CX}px`;
  doorLabel.style.top = `${DOOR.cy}px`;
  door.type = "button";
  door.setAttribute("aria-controls", "drawer");
  door.setAttribute("aria-expanded", "false");
  const press = (on) => [shade, doorLabel, door].forEach((el) => el.classList.toggle("pressed", on));
  door.addEventListener("pointerdown", () => press(true));
  for (const type of ["pointerup", "pointerleave", "pointercancel"]) door.addEventListener(type, () => press(false));
  const setDrawer = drawerController(door, doorLabel, ui);
  door.addEventListener("click", () => setDrawer(door.getAttribute("aria-expanded") !== "true"));
  tip(door, DOOR_TIP);
  return setDrawer;
}
