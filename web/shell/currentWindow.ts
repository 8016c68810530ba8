/** The page's handle for its own window, named by the label the shell gave it. */
export interface WindowHandle {
  label: string;
}

function currentWindowLabel(): string {
  const metadata = window.windowMetadata;
  if (metadata === undefined) {
    console.warn('the shell gave this page no window metadata; taking the window "main"');
    return 'main';
  }
  return metadata.__currentWindow.label;
}

/** Made once, when the page's script loads; making it sends nothing to the shell. */
export const currentWindow: WindowHandle = { label: currentWindowLabel() };
