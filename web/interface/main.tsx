import { createRoot } from 'react-dom/client';
import '../reader/iconResourceReader';
import { App } from './App';
import { configureErrorToast } from './configureErrorToast';
import { KitProvider } from './KitProvider';
import './pageAssets';
import { warmUpPanel } from './warmUpPanel';
import './styles.css';
// After the page's sheet, which names the cascade layers in their order before any rule.
import 'virtual:kit-styles.css';

// Start, in order: the reader (made when its module is evaluated), the two asset URLs, the
// toasts, then App in the mount element.
const rootElement = document.getElementById('root');
if (rootElement === null) {
  throw new Error('the page document has no element with the id "root"');
}
configureErrorToast(rootElement);
createRoot(rootElement).render(
  <KitProvider>
    <App />
  </KitProvider>,
);
// A while after the first frame: the engine shows that frame only once the page's thread is free
// again, and the warm-up holds that thread for some tens of milliseconds. No first click comes
// this soon after the page appears.
const warmUpDelay = 300;
requestAnimationFrame(() => setTimeout(() => void warmUpPanel(), warmUpDelay));
