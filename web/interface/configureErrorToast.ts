import { ConfigProvider, message } from 'antd';
import { createElement } from 'react';
import { provideErrorToast } from '../reader/errorToast';
import { KitProvider } from './KitProvider';

/**
 * Sets up the kit's toasts once at page start: 92 px from the top, in a layer inside the mount
 * element, each standing the kit's 3 s, as many at once as arrive; showErrorToast then uses them.
 */
export function configureErrorToast(mountElement: HTMLElement): void {
  // The toasts are rendered outside App, so they get the kit's theme and texts of their own.
  ConfigProvider.config({ holderRender: (children) => createElement(KitProvider, null, children) });
  // The element itself, held from start: a sprite put into the page later may carry the same id,
  // and a lookup by id would then hand it the toasts. The kit takes `top` as the edge of the first
  // toast and stands its layer one band (the theme's 8 px) above it: the layer at 92 px, the first
  // toast at 100 px.
  message.config({ top: 100, getContainer: () => mountElement });
  provideErrorToast((text) => {
    void message.error(text);
  });
}
