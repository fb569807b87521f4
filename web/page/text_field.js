// @ts-check
// Whether an element of the page is a text field: one where the keys typed
// edit its own text, so that the page's keys leave them to it (`?` opens no
// help there, a paste is its own, the console takes no key of it). That is
// a text area, an element made editable, and an input of a kind a person
// types text into; not a check box, a radio button, an input that is a
// button (submit, reset, image), a slider, a colour or a file's choice, nor
// a list to choose from: keys typed there edit no text.
//
//   isTextField(target)      an event's target, or null: true for a text field
//
// It asks the element's tag and type, not its class, so that a Node test
// can hand it plain objects.

// The kinds of input a person types text into.
const TEXT_INPUTS = Object.freeze(['text', 'search', 'url', 'tel', 'email', 'password', 'number']);

/**
 * @param {EventTarget | { tagName?: string, type?: string, isContentEditable?: boolean } | null} target
 * @returns {boolean}
 */
export function isTextField(target) {
  if (target === null || typeof target !== 'object') return false;
  const element = /** @type {{ tagName?: string, type?: string, isContentEditable?: boolean }} */ (target);
  if (element.isContentEditable === true) return true;
  const tag = typeof element.tagName === 'string' ? element.tagName.toUpperCase() : '';
  if (tag === 'TEXTAREA') return true;
  return tag === 'INPUT' && TEXT_INPUTS.includes(String(element.type).toLowerCase());
}
