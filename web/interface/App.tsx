import { CloseOutlined } from '@ant-design/icons';
import { useRef, useState } from 'react';
import type { FontConfig } from '../reader/records';
import { FontGallery } from './FontGallery';
import { SlideDrawer } from './SlideDrawer';
import { Slogan } from './Slogan';
import { SourcePanel } from './SourcePanel';
import { loadStyleFont } from './styleFont';
import { insertSymbolSprite, removeSymbolSprite } from './symbolSprite';

export interface AppState {
  /** The drawer is open or opening. */
  visible: boolean;
  /** The record of the read that completed last; kept when the drawer closes. */
  fontConfig: FontConfig | null;
}

export function App() {
  const [state, setState] = useState<AppState>({ visible: false, fontConfig: null });

  // The record shown is the one whose read completed last, even when an earlier font is still
  // being loaded for its panel.
  const latestRead = useRef(0);
  // The face of the last font loaded: while it is held here, the engine keeps its load of the data
  // URL for the style text's font-face rule to find, rather than decoding the same font again.
  const styleFace = useRef<FontFace | undefined>(undefined);
  const onSubmit = (fontConfig: FontConfig): void => {
    latestRead.current += 1;
    const read = latestRead.current;
    const show = (): void => {
      if (read !== latestRead.current) return;
      // Before the drawer opens, so that the list's first drawing finds the symbols; the sprite of
      // the record shown before goes whatever this one holds, so that no cell draws with it.
      if (fontConfig.mode === 'svg' && fontConfig.result !== '') insertSymbolSprite(fontConfig.result);
      else removeSymbolSprite();
      setState({ visible: true, fontConfig });
    };
    // A font's panel opens with its font loaded, so that its grid is laid out once.
    if (fontConfig.mode === 'ttf') {
      const load = loadStyleFont(fontConfig.result);
      if (load.face !== undefined) styleFace.current = load.face;
      void load.settled.then(show);
    } else show();
  };
  const close = (): void => setState((current) => ({ ...current, visible: false }));

  return (
    <div className="App">
      <Slogan />
      <SourcePanel onSubmit={onSubmit} />
      <SlideDrawer
        visible={state.visible}
        className="app-font-drawer"
        windowHeight="calc(100% - 180px)"
        onClose={close}
        onClosed={removeSymbolSprite}
      >
        <section className="app-font-drawer-close" onClick={close}>
          <CloseOutlined />
        </section>
        <section className="app-font-drawer-container">
          <FontGallery fontConfig={state.fontConfig} closing={!state.visible} />
        </section>
      </SlideDrawer>
    </div>
  );
}
