import { useLayoutEffect } from 'react';
import { loadDeclaredFaces, waitsForFaces } from './styleFont';

/**
 * The style text of a read, set as text. As soon as the text stands in the page the engine loads
 * the faces of `families` that it declares, and `onFacesSettled` gets `families` once they have
 * loaded, failed to load or been waited for; where `waitsForFaces` says no, it is not called. The
 * gallery puts it before the grid, whose cells are then built while the faces load.
 */
export function ResourceStyle({ text, families, onFacesSettled }: { text: string; families: readonly string[]; onFacesSettled: (families: readonly string[]) => void }) {
  useLayoutEffect(() => {
    if (!waitsForFaces(families)) return undefined;
    let current = true;
    void loadDeclaredFaces(families).then(() => {
      if (current) onFacesSettled(families);
    });
    return () => {
      current = false;
    };
  }, [families, onFacesSettled]);
  return <style type="text/css">{text}</style>;
}
