// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { insertSymbolSprite, takeSymbolSprite } from './symbolSprite';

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
      
      <style>.a{fill:red}</style>
      
      <symbol id="a" viewBox="0 0 1 1"><path d="M0 0" fill="url(#g)"></path><use href="#b"></use></symbol>
      <symbol id="b"><a href="#a"><rect></rect></a></symbol>
      <symbol id="c"><image></image><use></use>
        <rect></rect></symbol>
    </svg>`);
  });
});
