import { detectLinkKind } from '../reader/linkKind';

/** Whether the online button may read the link, and if not, the text it reads instead. */
export interface LinkValidation {
  validStatus: boolean;
  validMessage: string;
}

export const linkPlaceholder = '示例：https://cdn.example.com/fonts/iconfont.css';

// The URL Standard's parser: it ignores blanks around the text and line breaks inside it, and
// takes any scheme, so a read of such a link is the reader's to refuse.
function isAbsoluteUrl(text: string): boolean {
  try {
    new URL(text);
    return true;
  } catch {
    return false;
  }
}

export function validateLink(link: string): LinkValidation {
  if (link === '') return { validStatus: false, validMessage: '请输入地址' };
  if (!isAbsoluteUrl(link)) return { validStatus: false, validMessage: '请输入正确的地址，如:http(s)://example.com/path/icons.css' };
  if (detectLinkKind(link) === 'unknown') return { validStatus: false, validMessage: '不支持的资源链接' };
  return { validStatus: true, validMessage: '' };
}
