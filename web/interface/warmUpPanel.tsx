import { Drawer } from 'antd';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import type { FontConfig } from '../reader/records';
import { FontGallery } from './FontGallery';
import { KitProvider } from './KitProvider';

// Two cells, a font glyph and a symbol, each with its name: what every drawing of the grid runs.
const sample: FontConfig = {
  mode: 'ttf',
  fonts: [
    { name: 'sample', type: 'css', icon: '&#59000;' },
    { name: 'sample', type: 'svg', icon: 'sample' },
  ],
  result: '',
};

const nextFrame = (): Promise<void> => new Promise((resolve) => requestAnimationFrame(() => resolve()));

/**
 * Draws the panel with a small gallery once, out of sight, while the page waits for its first
 * click, then takes it out again. The first opening would otherwise be the first to run the
 * drawer's, the search box's and the grid's code and to match their elements against the style
 * sheet, which made it much slower than every later one.
 */
export async function warmUpPanel(): Promise<void> {
  const host = document.createElement('div');
  // Inert and hidden: nothing in it takes the focus or the pointer, or is read out or seen.
  host.setAttribute('inert', '');
  host.setAttribute('aria-hidden', 'true');
  host.style.cssText = 'position:fixed;top:0;left:0;width:860px;height:420px;opacity:0.001;pointer-events:none;overflow:hidden';
  document.body.append(host);
  const root = createRoot(host);
  // At once, so that the frame below draws it.
  flushSync(() =>
    root.render(
      <KitProvider>
        <Drawer open placement="bottom" getContainer={false} mask={false} autoFocus={false} focusable={{ trap: false, focusTriggerAfterClose: false }}>
          <FontGallery fontConfig={sample} />
        </Drawer>
      </KitProvider>,
    ),
  );
  await nextFrame();
  // Styled and laid out as a drawn panel is.
  void host.offsetHeight;
  await nextFrame();
  root.unmount();
  host.remove();
}
