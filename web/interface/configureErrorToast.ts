import { StyleProvider } from '@ant-design/cssinjs';
import { ConfigProvider, message } from 'antd';
import { createElement } from 'react';
import { provideErrorToast } from '../reader/errorToast';

/**
 * Sets up the kit's toasts once at page start: 92 px from the top, in a layer inside the mount
 * element, each standing the kit's 3 s, as many at once as arrive; showErrorToast then uses them.
 */
export function configureErrorToast(mountElement: HTMLElement): void {
  // The toasts are rendered outside App; their rules go into the kit's cascade layer like the rest.
  ConfigProvider.config({ holderRender: (children) => createElement(StyleProvider, { layer: true }, children) });
  // The element itself, held from start: a sprite put into the page later may carry the same id,
  // and a lookup by id would then hand it the toasts.
  message.config({ top: 92, getContainer: () => mountElement });
  provideErrorToast((text) => {
    void message.error(text);
  });
}
