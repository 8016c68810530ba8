import { Slogan } from './Slogan';
import { SourcePanel } from './SourcePanel';

export function App() {
  return (
    <div className="App">
      <Slogan />
      <SourcePanel />
    </div>
  );
}
