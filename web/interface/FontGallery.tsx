import { SearchOutlined } from '@ant-design/icons';
import { Empty, Input } from 'antd';
import { type ReactElement, useMemo, useState } from 'react';
import type { FontConfig, FontItem, ResourceMode } from '../reader/records';
import { filterFonts } from './highlight';
import { highlighted } from './Highlighter';

const noFonts: FontItem[] = [];

// A glyph's icon is the decimal character reference its font reader wrote; it stands for one
// character, set as text rather than parsed as markup.
function glyphCharacter(icon: string): string {
  const reference = /^&#(?:(\d+)|[xX]([0-9a-fA-F]+));$/.exec(icon);
  if (!reference) return icon;
  const codePoint = reference[1] !== undefined ? Number(reference[1]) : parseInt(reference[2] ?? '', 16);
  const valid = codePoint > 0 && codePoint <= 0x10ffff && (codePoint < 0xd800 || codePoint > 0xdfff);
  return valid ? String.fromCodePoint(codePoint) : '\ufffd';
}

// A plain function rather than a component: the grid draws thousands of them at once.
function iconElement(item: FontItem, mode: ResourceMode): ReactElement {
  if (item.type === 'svg') {
    return (
      <svg className="app-font-iconfont" aria-hidden="true">
        <use xlinkHref={`#${item.icon}`} />
      </svg>
    );
  }
  const className = item.name === '' ? 'app-font-iconfont iconfont' : `app-font-iconfont iconfont ${item.name}`;
  return <i className={className}>{mode === 'ttf' ? glyphCharacter(item.icon) : null}</i>;
}

// React tells list items apart by key; entries that repeat a name and icon get the count of
// their repeats added, so that each of them is still shown once.
function itemKeys(items: readonly FontItem[]): string[] {
  const seen = new Map<string, number>();
  return items.map((item) => {
    const identity = `${item.name}-${item.icon}`;
    const count = seen.get(identity) ?? 0;
    seen.set(identity, count + 1);
    return count === 0 ? identity : `${identity}\u0000${count}`;
  });
}

function IconList({ fonts, mode, keyword }: { fonts: readonly FontItem[]; mode: ResourceMode; keyword: string }) {
  const shown = filterFonts(fonts, keyword);
  if (shown.length === 0) {
    return (
      <div className="app-font-empty">
        <Empty description="暂无数据" />
      </div>
    );
  }
  const keys = itemKeys(shown);
  return (
    <ul className="app-font-list">
      {shown.map((item, index) => (
        <li className="app-font-item" key={keys[index]}>
          <section className="app-font-icon">
            {iconElement(item, mode)}
          </section>
          <p className="app-font-name" title={item.name}>
            {highlighted(keyword, item.name)}
          </p>
        </li>
      ))}
    </ul>
  );
}

/** The icons of one read, with a search box that narrows them by name and marks the keyword. */
export function FontGallery({ fontConfig }: { fontConfig: FontConfig | null }) {
  const [keyword, setKeyword] = useState('');
  const mode = fontConfig?.mode ?? 'unknown';
  const fonts = fontConfig?.fonts ?? noFonts;
  const result = fontConfig?.result ?? '';
  const list = useMemo(() => <IconList fonts={fonts} mode={mode} keyword={keyword} />, [fonts, mode, keyword]);
  return (
    <section className="app-font-ostrel">
      {(mode === 'css' || mode === 'ttf') && <style type="text/css">{result}</style>}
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
      {list}
    </section>
  );
}
