import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { configureErrorToast } from './configureErrorToast';
import './styles.css';

const rootElement = document.getElementById('root');
if (rootElement === null) {
  throw new Error('the page document has no element with the id "root"');
}
configureErrorToast();
createRoot(rootElement).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
