import { Drawer } from 'antd';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { iconResourceReader } from '../reader/iconResourceReader';
import type { FontConfig } from '../reader/records';
import { FontGallery } from './FontGallery';
import { KitProvider } from './KitProvider';
import { sampleFont } from './sampleFont';

// A small font read as a local file is, through the reader's font parsing and data URL, with a
// symbol beside its glyphs: what every read of a font and every drawing of the grid runs.
async function sampleRecord(): Promise<FontConfig> {
  const bytes = Uint8Array.from(atob(sampleFont), (character) => character.charCodeAt(0));
  const record = await iconResourceReader.parseLocalFont(new Blob([bytes]));
  return { ...record, fonts: [...record.fonts, { name: 'sample', type: 'svg', icon: 'sample' }] };
}

const nextFrame = (): Promise<void> => new Promise((resolve) => requestAnimationFrame(() => resolve()));

/**
 * Reads a small font and draws the panel with its gallery once, out of sight, while the page
 * waits for its first click, then takes it out again. The first read would otherwise be the first
 * to run the font reading, the drawer's, the search box's and the grid's code, to load a font from
 * a data URL and to match the panel's elements against the style sheet, which made it much slower
 * than every later one.
 */
export async function warmUpPanel(): Promise<void> {
  const sample = await sampleRecord();
  const host = document.createElement('div');
  // Inert and hidden: nothing in it takes the focus or the pointer, or is read out or seen. The
  // drawer stands in it as the page's panel does, mask and portal included, but locks no scrolling
  // of the page, which it only does in the document's body.
  host.setAttribute('inert', '');
  host.setAttribute('aria-hidden', 'true');
  host.style.cssText = 'position:fixed;top:0;left:0;width:860px;height:420px;opacity:0.001;pointer-events:none;overflow:hidden';
  document.body.append(host);
  const root = createRoot(host);
  // At once, so that the frame below draws it.
  flushSync(() =>
    root.render(
      <KitProvider>
        <Drawer
          open
          placement="bottom"
          size="calc(100% - 180px)"
          rootClassName="app-font-drawer"
          getContainer={() => host}
          mask={{ closable: true }}
          closable={false}
          autoFocus={false}
          focusable={{ trap: false, focusTriggerAfterClose: false }}
        >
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
