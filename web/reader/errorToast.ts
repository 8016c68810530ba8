// The reader tells the user of a failed read through one fixed text, but holds no component kit:
// the interface provides the toast when the page starts, before any read can run.

type ErrorToast = (text: string) => void;

// Until the page provides its toast there is no screen to show one on.
let currentErrorToast: ErrorToast = () => {};

/** Shows one error toast with `text` and returns at once. */
export function showErrorToast(text: string): void {
  currentErrorToast(text);
}

/** Sets how showErrorToast shows its text; the page calls it once at start. */
export function provideErrorToast(errorToast: ErrorToast): void {
  currentErrorToast = errorToast;
}
