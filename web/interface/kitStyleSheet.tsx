import { createCache, extractStyle } from '@ant-design/cssinjs';
import { message } from 'antd';
import { renderToString } from 'react-dom/server';
import { App } from './App';
import { FontGallery } from './FontGallery';
import { KitProvider, type KitStyleCache } from './KitProvider';

// The kit's toast as a plain panel, drawn with the same style hook as a shown toast; the kit keeps
// it for drawing its components' styles outside the browser, as here.
const Toast = message._InternalPanelDoNotUseOrYouWillBeFired;

/**
 * Every kit component the page shows, in each of its forms: the page itself (the cards and the
 * closed drawer), the gallery's search box over its empty state, and an error toast. The panel's
 * content and the toasts stand in portals, which a render outside the browser leaves out, so the
 * gallery and a toast are drawn here on their own.
 */
export function KitStyleSample({ styleCache }: { styleCache: KitStyleCache }) {
  return (
    <KitProvider styleCache={styleCache}>
      <App />
      <FontGallery fontConfig={null} />
      <Toast type="error" content="" />
    </KitProvider>
  );
}

/** The kit's rules for the page, in the cascade layer "antd", as one style sheet text. */
export function kitStyleSheet(): string {
  const styleCache = createCache();
  renderToString(<KitStyleSample styleCache={styleCache} />);
  return extractStyle(styleCache, { plain: true });
}
