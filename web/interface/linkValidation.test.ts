import { describe, expect, it } from 'vitest';
import { validateLink } from './linkValidation';

const invalidAddress = '请输入正确的地址，如:http(s)://example.com/path/icons.css';

describe('the link check', () => {
  it.each([
    ['', false, '请输入地址'],
    ['cdn.example.com', false, invalidAddress],
    ['/fonts/icons.ttf', false, invalidAddress],
    ['https://cdn.example.com/logo.png', false, '不支持的资源链接'],
    ['https://cdn.example.com/', false, '不支持的资源链接'],
    ['https://cdn.example.com/icons.woff2', true, ''],
    ['https://cdn.example.com/data.json', true, ''],
    ['https://cdn.example.com/icons.CSS', false, '不支持的资源链接'],
    ['ftp://files.example.com/icons.ttf', true, ''],
    ['C:\\fonts\\icons.ttf', true, ''],
    ['  https://cdn.example.com/icons.css\n', true, ''],
    ['https://cdn.exa\nmple.com/icons.js', true, ''],
  ])('%j gives %s %j', (link, validStatus, validMessage) => {
    expect(validateLink(link)).toEqual({ validStatus, validMessage });
  });
});
