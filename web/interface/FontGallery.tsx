import { SearchOutlined } from '@ant-design/icons';
import { Empty, Input } from 'antd';
import { memo, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { FontConfig, FontItem, ResourceMode } from '../reader/records';
import { type SheetFonts, sheetFonts } from '../reader/css/sheetStyle';
import { keepCellsInView } from './cellsInView';
import { cellCopies } from './drawnSymbols';
import { type DrawnCells, drawCells } from './gridCells';
import { shownPositions } from './highlight';
import { ResourceStyle } from './ResourceStyle';
import { waitsForFaces } from './styleFont';

const noFonts: FontItem[] = [];
const noSheetFonts: SheetFonts = { fontClasses: [], faceFamilies: [] };

// The cells are built with the document's own calls rather than as React elements: a resource
// can hold thousands of icons, all in the document at once, and React's own work for each of
// them came to more than building them. React owns the list element; drawCells keeps its cells.
// A hidden list is drawn all the same: its cells are built while it waits for its faces, and are
// styled and laid out when it is shown.
const IconList = memo(function IconList({ fonts, mode, fontClasses, keyword, closing, hidden }: { fonts: readonly FontItem[]; mode: ResourceMode; fontClasses: readonly string[]; keyword: string; closing: boolean; hidden: boolean }) {
  const shown = useMemo(() => shownPositions(fonts, keyword), [fonts, keyword]);
  const listRef = useRef<HTMLUListElement>(null);
  const drawn = useRef<DrawnCells | null>(null);
  useLayoutEffect(() => {
    const list = listRef.current;
    // A closing list keeps what is on screen, and is drawn afresh should the panel open again.
    if (list !== null && closing) keepCellsInView(list, mode === 'svg' ? cellCopies : undefined);
    drawn.current = list === null || closing ? null : drawCells(list, drawn.current, fonts, mode, fontClasses, keyword, shown);
  }, [fonts, mode, fontClasses, keyword, shown, closing]);
  if (shown.length === 0) {
    return (
      <div className="app-font-empty">
        <Empty description="暂无数据" />
      </div>
    );
  }
  return <ul className="app-font-list" ref={listRef} hidden={hidden} />;
});

/**
 * The icons of one read, with a search box that narrows them by name and marks the keyword; while
 * its panel is `closing`, it holds only the cells on screen.
 */
export function FontGallery({ fontConfig, closing = false }: { fontConfig: FontConfig | null; closing?: boolean }) {
  const [keyword, setKeyword] = useState('');
  const mode = fontConfig?.mode ?? 'unknown';
  const fonts = fontConfig?.fonts ?? noFonts;
  const result = fontConfig?.result ?? '';
  const { fontClasses, faceFamilies } = useMemo(() => (mode === 'css' ? sheetFonts(result) : noSheetFonts), [mode, result]);
  // A sheet's grid is shown once the faces its rules draw in have loaded, so that it is laid out once.
  const [settledFamilies, setSettledFamilies] = useState<readonly string[] | null>(null);
  const facesLoaded = settledFamilies === faceFamilies || !waitsForFaces(faceFamilies);
  return (
    <section className="app-font-ostrel">
      {(mode === 'css' || mode === 'ttf') && <ResourceStyle text={result} families={faceFamilies} onFacesSettled={setSettledFamilies} />}
      <section className="app-font-ostrel-header">
        <Input
          className="app-font-ostrel-search"
          prefix={<SearchOutlined />}
          allowClear
          placeholder="输入关键词搜索"
          value={keyword}
          onChange={(event) => setKeyword(event.target.value)}
        />
      </section>
      <IconList fonts={fonts} mode={mode} fontClasses={fontClasses} keyword={keyword} closing={closing} hidden={!facesLoaded} />
    </section>
  );
}
