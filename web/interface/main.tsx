import { StyleProvider } from '@ant-design/cssinjs';
import { createRoot } from 'react-dom/client';
import '../reader/iconResourceReader';
import { App } from './App';
import { configureErrorToast } from './configureErrorToast';
import './pageAssets';
import './styles.css';

// Start, in order: the reader (made when its module is evaluated), the two asset URLs, the
// toasts, then App in the mount element.
const rootElement = document.getElementById('root');
if (rootElement === null) {
  throw new Error('the page document has no element with the id "root"');
}
configureErrorToast(rootElement);
createRoot(rootElement).render(
  // The kit's rules go into a cascade layer, so that each of the page's own rules wins over the
  // kit's rule for the same property whatever the kit's selector weighs.
  <StyleProvider layer>
    <App />
  </StyleProvider>,
);
