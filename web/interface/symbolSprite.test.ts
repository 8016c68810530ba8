// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { insertSymbolSprite, takeSymbolSprite } from './symbolSprite';
import { maximumElementCopies, maximumSpriteCopies } from './useReferences';

afterEach(() => {
  document.body.innerHTML = '';
});

const serialised = (text: string): string[] => takeSymbolSprite(text).map((svg) => svg.outerHTML);

describe('taking the sprite out of a symbol script', () => {
  it.each([
    ['no sprite at all', 'var a = 1;'],
    ['no closing tag', "x='<svg><symbol id=\"a\"></symbol>'"],
    ['the closing tag first', "x='</svg>'; y='<svg>'"],
    ['no svg element at the top', "x='<svgfoo></svg>'"],
  ])('finds none in %s', (_, text) => {
    expect(takeSymbolSprite(text)).toEqual([]);
    insertSymbolSprite(text);
    expect(document.getElementById('iconfont')).toBeNull();
  });

  it('keeps the top-level svg elements in order and drops the script between them', () => {
    const text = "a='<svg><symbol id=\"one\"/></svg>';document.write('<p>between</p>');b='<svg xmlns=\"http://www.w3.org/2000/svg\"><symbol id=\"two\"></symbol></svg>'";
    const sprites = takeSymbolSprite(text);
    expect(sprites.map((svg) => [svg.namespaceURI, svg.querySelector('symbol')?.id])).toEqual([
      ['http://www.w3.org/2000/svg', 'one'],
      ['http://www.w3.org/2000/svg', 'two'],
    ]);
  });

  it('drops what could run, load or change a link, and keeps the drawing', () => {
    const text = `'<svg onload="alert(1)">
      <script>alert(2)</script>
      <style>.a{fill:red}</style>
      <style>@import url(http://127.0.0.1/x.css)</style>
      <symbol id="a" viewBox="0 0 1 1" onclick="alert(3)"><path d="M0 0" fill="url(#g)" style="fill:url(http://127.0.0.1/p)"/><use href="#b"/></symbol>
      <symbol id="b"><a href="#a" xlink:href="javascript:alert(4)"><animate attributeName="href" to="javascript:alert(5)"/><set attributeName="href" to="javascript:alert(6)"/><rect/></a></symbol>
      <symbol id="c"><image href="http://127.0.0.1/i.png"/><use xlink:href="https://127.0.0.1/s.svg#x"/><foreignObject><div>html</div></foreignObject>
        <animateMotion/><animateTransform/><discard/><rect data-x=" JavaScript:alert(7)"/></symbol>
    </svg>'`;
    const [sprite] = serialised(text);
    expect(sprite).toBe(`<svg>
      
      <style>#iconfont .a { fill: red; }</style>
      
      <symbol id="a" viewBox="0 0 1 1"><path d="M0 0" fill="url(#g)"></path><use href="#b"></use></symbol>
      <symbol id="b"><a href="#a"><rect></rect></a></symbol>
      <symbol id="c"><image></image>
        <rect></rect></symbol>
    </svg>`);
  });
});

const outside = 'http://127.0.0.1:9/';
const inSprite = (content: string): string => `x='<svg>${content}<symbol id="s"><path d="M0 0"/></symbol></svg>'`;

describe("the sprite's styles", () => {
  it.each([
    ['an @import', `<style>@import "${outside}a.css"; .s{fill:red}</style>`],
    ['an escaped @import', `<style>@\\69mport "${outside}a.css";</style>`],
    ['a commented @import', `<style>@import/**/"${outside}a.css";</style>`],
    ['an escaped url()', `<style>.s{background:u\\72l(${outside}b)}</style>`],
    ['a url() in upper case with spaces', `<style>.s{background:URL( "${outside}b" )}</style>`],
    ['image-set()', `<style>.s{background-image:image-set("${outside}c" 1x)}</style>`],
    ['-webkit-image-set()', `<style>.s{background-image:-webkit-image-set(url(${outside}d) 1x)}</style>`],
    ['image(), cross-fade() and src()', `<style>.s{background:image("${outside}e")} .t{background:cross-fade(url(${outside}f), red)} .u{background:src("${outside}g")}</style>`],
    ['a cursor', `<style>.s{cursor:url(${outside}h), auto}</style>`],
    ['a mask image', `<style>.s{mask-image:url(${outside}i)}</style>`],
    ['a @font-face', `<style>@font-face{font-family:x;src:url(${outside}j)}</style>`],
    ['a custom property with an escaped url', `<style>.s{--x:u\\72l(${outside}k);background:var(--x)}</style>`],
    ['a rule for the search box', `<style>input[value$="h"]{background-image:image-set("${outside}h" 1x)}</style>`],
    ['a style attribute', `<rect style="background:url(${outside}l);fill:red"/>`],
    ['an escaped style attribute', `<rect style="background:u\\72l(${outside}m)"/>`],
    ['link-taking attributes', `<rect fill="url(${outside}n#g)" stroke="url('${outside}o')" filter="url(${outside}p)" cursor="url(${outside}q),auto" mask="url(${outside}r)" clip-path="url(${outside}s)" marker-start="url(${outside}t)"/>`],
  ])('keeps nothing that loads from %s', (_, content) => {
    const [sprite] = serialised(inSprite(content));
    expect(sprite).not.toContain('127.0.0.1');
    expect(sprite).toContain('<symbol id="s">');
  });

  it('keeps what refers only to the sprite, in every quoting and spacing', () => {
    const [sprite] = takeSymbolSprite(
      inSprite(`<defs><linearGradient id="g"><stop offset="0" stop-color="red"/></linearGradient></defs>` +
        `<path id="p1" fill="url('#g')"/><path id="p2" fill="url( #g)"/><path id="p3" stroke="url(&quot;#g&quot;)" style="fill:url(#g);opacity:.5"/>` +
        `<style>.s{fill:url("#g")} .t{marker-end:url( #g );stroke:red}</style><use href="#s"/>`),
    );
    expect(['p1', 'p2'].map((id) => sprite?.querySelector(`#${id}`)?.getAttribute('fill'))).toEqual(["url('#g')", 'url( #g)']);
    expect(sprite?.querySelector('#p3')?.getAttribute('stroke')).toBe('url("#g")');
    expect(sprite?.querySelector('#p3')?.getAttribute('style')).toBe('fill: url(#g); opacity: .5;');
    expect(sprite?.querySelector('style')?.textContent).toBe('#iconfont .s { fill: url("#g"); }\n#iconfont .t { marker-end: url( #g ); stroke: red; }');
    expect(sprite?.querySelectorAll('stop, use')).toHaveLength(2);
  });

  it('scopes every kept rule to the holder and drops what names something for the whole page', () => {
    const [sprite] = takeSymbolSprite(
      inSprite(`<style>svg{position:fixed;inset:0} input, .a:is(.b, .c)::before, .g::before{content:"a,b"} @media (min-width: 1px){.d{fill:red}}` +
        ` @supports (display: grid){.e{fill:red}} @keyframes ant-fade{from{opacity:0}} @property --p{syntax:"*";inherits:true} @layer antd{.f{fill:red}}` +
        ` .zz{body:not(&)::after{content:"x";position:fixed;inset:0}} .zz{:is(.app-font-ostrel-search, &){visibility:hidden}} @media all{.zz{ul:not(&){contain:none}}}</style>`),
    );
    expect(sprite?.querySelector('style')?.textContent?.split('\n')).toEqual([
      '#iconfont svg { position: fixed; inset: 0; }',
      '#iconfont input, #iconfont .g::before { content: "a,b"; }',
      '@media (min-width: 1px) { #iconfont .d { fill: red; } }',
      '@supports (display: grid) { #iconfont .e { fill: red; } }',
    ]);
  });

  it('leaves out a rule whose selector is beyond any real sprite before the parser sees it', () => {
    const [sprite] = takeSymbolSprite(inSprite(`<style>${'.a.b.c.d'.repeat(100)} { fill: red } .s { fill: blue }</style>`));
    expect(sprite?.querySelector('style')?.textContent).toBe('#iconfont .s { fill: blue; }');
  });

  it('holds the sprite in a contained 0 x 0 box', () => {
    insertSymbolSprite(inSprite(''));
    const holder = document.getElementById('iconfont') as HTMLElement;
    expect(holder.getAttribute('style')).toContain('contain: strict');
  });
});

// The elements the engine makes to draw `element`, each use drawing a copy of what it names.
function drawnElements(element: Element, byId: Map<string, Element>, seen = new Map<Element, number>()): number {
  const known = seen.get(element);
  if (known !== undefined) return known;
  const target = element.localName === 'use' ? byId.get((element.getAttribute('href') ?? '').slice(1)) : undefined;
  let total = 1 + (target ? drawnElements(target, byId, seen) : 0);
  for (let child = element.firstElementChild; child !== null; child = child.nextElementSibling) total += drawnElements(child, byId, seen);
  seen.set(element, total);
  return total;
}

describe("the sprite's use references", () => {
  const symbol = (id: string, content: string): string => `<symbol id="${id}">${content}</symbol>`;
  const uses = (id: string, count: number): string => `<use href="#${id}"/>`.repeat(count);

  it('keeps the copies of a sprite whose symbols use each other ten times over, six deep, within the bounds', () => {
    const levels = Array.from({ length: 7 }, (_, level) => symbol(`l${level}`, level === 6 ? '<path d="M0 0"/>' : uses(`l${level + 1}`, 10)));
    const [sprite] = takeSymbolSprite(`x='<svg>${levels.join('')}</svg>'`);
    const byId = new Map([...(sprite as Element).querySelectorAll('[id]')].map((element) => [element.id, element]));
    const plain = (sprite as Element).querySelectorAll('*').length + 1;
    expect(drawnElements(sprite as Element, byId)).toBeLessThanOrEqual(plain + maximumSpriteCopies);
    for (const element of byId.values()) expect(drawnElements(element, byId)).toBeLessThanOrEqual(maximumElementCopies);
    // The deepest levels stay whole.
    expect([byId.get('l5')?.children.length, byId.get('l4')?.children.length]).toEqual([10, 10]);
  });

  it('counts a chain of five thousand symbols, each using the next, without running out of stack', () => {
    const length = 5_000;
    const chain = Array.from({ length }, (_, index) => symbol(`c${index}`, index + 1 < length ? uses(`c${index + 1}`, 1) : '<path d="M0 0"/>'));
    const [sprite] = takeSymbolSprite(`x='<svg>${chain.join('')}</svg>'`);
    const byId = new Map([...(sprite as Element).querySelectorAll('[id]')].map((element) => [element.id, element]));
    expect(drawnElements(sprite as Element, byId)).toBeLessThanOrEqual((sprite as Element).querySelectorAll('*').length + 1 + maximumSpriteCopies);
  });

  it('keeps the references of an ordinary sprite, drops those that loop and those that name nothing in it', () => {
    const [sprite] = takeSymbolSprite(
      `x='<svg>${symbol('base', '<path d="M0 0"/>')}${symbol('badge', uses('base', 3))}${symbol('two', uses('badge', 2) + uses('base', 1))}` +
        `${symbol('self', '<g>' + uses('self', 1) + '</g>')}${symbol('ping', uses('pong', 1))}${symbol('pong', uses('ping', 1))}` +
        `${symbol('page', '<use href="#root"/><use/>')}</svg>'`,
    );
    const kept = (id: string): number => sprite?.querySelector(`#${id}`)?.querySelectorAll('use').length ?? -1;
    expect(['badge', 'two', 'self', 'page'].map(kept)).toEqual([3, 3, 0, 0]);
    // One of the two that name each other goes, and the loop with it.
    expect(kept('ping') + kept('pong')).toBe(1);
  });
});
