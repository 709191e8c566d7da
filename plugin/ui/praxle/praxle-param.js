// Parameter handles: one per parameter ID, over the front-end library's relay state, with real
// values, control positions, undo gestures and change listeners that also hear the page's own
// edits (the relay does not echo them back). The defaults arrive once, as control positions.
import { getSliderState, getToggleState, getComboBoxState } from "../juce/index.js";
import { native } from "./praxle-bridge.js";
import { clamp, isLogTaper, toPosition, fromPosition } from "./praxle-taper.js";
import { formatValue } from "./praxle-value-text.js";

let defaults = {};

/** Settles once the parameter defaults have arrived. */
export const ready = native.defaults().then((d) => {
  defaults = d && typeof d === "object" ? d : {};
});

const handles = new Map();

function kindOf(id) {
  const data = window.__JUCE__.initialisationData;
  if ((data.__juce__toggles || []).includes(id)) return "toggle";
  if ((data.__juce__comboBoxes || []).includes(id)) return "choice";
  return "slider";
}

const choiceSteps = (props) => Math.max(1, ((props.choices && props.choices.length) || 0) - 1);

const kinds = {
  slider: {
    state: getSliderState,
    value: (s) => s.getScaledValue(),
    norm: (h) => toPosition(h.props, h.state.getScaledValue(), isLogTaper(h.id, h.props)),
    setNorm(h, n) {
      const { start, end, skew } = h.props;
      const v = fromPosition(h.props, n, isLogTaper(h.id, h.props));
      // The library maps x back through x^(1/skew), so the real value that travels is v itself.
      h.state.setNormalisedValue(end === start ? 0 : Math.pow(clamp((v - start) / (end - start)), skew));
    },
    set: (h, v) => kinds.slider.setNorm(h, toPosition(h.props, v, isLogTaper(h.id, h.props))),
  },
  toggle: {
    state: getToggleState,
    value: (s) => !!s.getValue(),
    norm: (h) => (h.value() ? 1 : 0),
    setNorm: (h, n) => h.state.setValue(n >= 0.5),
    set: (h, v) => h.state.setValue(!!v),
  },
  choice: {
    state: getComboBoxState,
    value: (s) => s.getChoiceIndex(),
    norm: (h) => h.value() / choiceSteps(h.props),
    setNorm: (h, n) => h.state.setChoiceIndex(Math.round(n * choiceSteps(h.props))),
    set: (h, i) => h.state.setChoiceIndex(i),
  },
};

/** The handle of one parameter (created on first use, cached for the page's lifetime). */
export function param(id) {
  let h = handles.get(id);
  if (h) return h;
  const kind = kindOf(id);
  const k = kinds[kind];
  const state = k.state(id);
  const listeners = new Set();
  const fire = () => {
    for (const fn of [...listeners]) fn(h);
  };
  h = {
    id,
    kind,
    state,
    get props() {
      return state.properties;
    },
    get known() {
      const name = state.properties && state.properties.name;
      return name !== undefined && name !== "";
    },
    onChange(fn) {
      listeners.add(fn);
      fn(h);
      return () => listeners.delete(fn);
    },
    value: () => k.value(state),
    norm: () => k.norm(h),
    setNorm(n) {
      k.setNorm(h, clamp(n));
      fire();
    },
    set(v) {
      k.set(h, v);
      fire();
    },
    begin() {
      if (kind === "slider") state.sliderDragStarted();
    },
    end() {
      if (kind === "slider") state.sliderDragEnded();
    },
    defaultNorm: () => defaults[id] ?? 0,
    format: () => formatValue(h),
  };
  state.valueChangedEvent.addListener(fire);
  state.propertiesChangedEvent.addListener(fire);
  handles.set(id, h);
  return h;
}
