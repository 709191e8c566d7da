// Element creation, shared by every builder of the page.

/** A new element of the given tag and class, with text when given, appended to parent when given. */
export function make(tag, className, parent, text) {
  const el = document.createElement(tag);
  if (className) el.className = className;
  if (text !== undefined) el.textContent = text;
  if (parent) parent.appendChild(el);
  return el;
}
