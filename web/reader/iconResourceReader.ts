import { prepareShellFetch, type ReplyDataType, shellFetch } from '../shell/http';
import { showErrorToast } from './errorToast';
import { writeSheetStyle } from './css/sheetStyle';
import { bytesAsDataUrl, readFileAsArrayBuffer, readFileAsDataUrl, readFileAsText } from './fileReading';
import { createFontStyleText, type ParsedFont, parseFontFile } from './font';
import { detectLinkKind } from './linkKind';
import type { FontConfig, FontItem, LocalFile } from './records';
import { parseScriptText } from './scriptText';
import { parseStyleSheetText } from './styleSheetText';

const textReply: ReplyDataType = 2;
const binaryReply: ReplyDataType = 3;

/** The text that `read` gives, or null once its failure has shown the toast `failureText`. */
async function textOrToast(read: Promise<string>, failureText: string): Promise<string | null> {
  try {
    return await read;
  } catch {
    showErrorToast(failureText);
    return null;
  }
}

// Every read delivers exactly one record and never rejects: a failure shows its one fixed toast,
// never the cause's own text, and then delivers a fresh empty record. Nothing is kept between
// reads, so reads may overlap freely and each delivers when its own waits end.
export class IconResourceReader {
  /** Reads a picked file, chosen by its extension alone. */
  async readFile(localFile: LocalFile): Promise<FontConfig> {
    const { mime, file } = localFile;
    if (mime === 'ttf' || mime === 'woff') return this.parseLocalFont(file);
    if (mime === 'js') return this.parseLocalScript(file);
    return this.createDefaultValue();
  }

  /** Readies what the first read of a link would otherwise set up on its way; fetches nothing. */
  prepareOnlineReads(): Promise<void> {
    return prepareShellFetch();
  }

  /** Reads an online link, chosen by detectLinkKind; the link is fetched exactly as typed. */
  async readOnlineFile(link: string): Promise<FontConfig> {
    switch (detectLinkKind(link)) {
      case 'ttf':
      case 'woff':
        return this.parseOnlineFont(link);
      case 'css':
        return this.parseOnlineCss(link);
      case 'svg':
        return this.parseOnlineScript(link);
      case 'unknown':
        showErrorToast('不支持格式的在线资源');
        return this.createDefaultValue();
    }
  }

  createDefaultValue(): FontConfig {
    return { mode: 'unknown', fonts: [], result: '' };
  }

  parseFontFile(bytes: Uint8Array): ParsedFont {
    return parseFontFile(bytes);
  }

  parseScriptText(text: string): FontItem[] {
    return parseScriptText(text);
  }

  async parseLocalFont(file: Blob): Promise<FontConfig> {
    try {
      // Both reads run side by side; the first to fail fails the read.
      const [bytes, dataUrl] = await Promise.all([readFileAsArrayBuffer(file), readFileAsDataUrl(file)]);
      const { fonts, fontFamily } = this.parseFontFile(new Uint8Array(bytes));
      return { mode: 'ttf', fonts, result: createFontStyleText(fontFamily, dataUrl) };
    } catch {
      showErrorToast('加载字体文件失败');
      return this.createDefaultValue();
    }
  }

  async parseLocalScript(file: Blob): Promise<FontConfig> {
    const text = await textOrToast(readFileAsText(file), '加载脚本文件失败');
    return text === null ? this.createDefaultValue() : { mode: 'svg', fonts: this.parseScriptText(text), result: text };
  }

  /** The reply's body, whatever its status: a text, or with `bytes` the list of byte values. */
  loadOnlineResource(link: string, bytes?: false): Promise<string>;
  loadOnlineResource(link: string, bytes: true): Promise<number[]>;
  async loadOnlineResource(link: string, bytes = false): Promise<string | number[]> {
    const reply = await shellFetch<string | number[]>(link, { method: 'GET', responseType: bytes ? binaryReply : textReply });
    return reply.data;
  }

  /**
   * The entries are found in the sheet as received; the text that goes into the page is what of
   * the sheet can draw them, written out by us for the gallery's list, its font links resolved
   * against the sheet's link, where the page's own address would otherwise stand.
   */
  async parseOnlineCss(link: string): Promise<FontConfig> {
    const text = await textOrToast(this.loadOnlineResource(link), '加载样式文件失败');
    if (text === null) return this.createDefaultValue();
    const fonts = parseStyleSheetText(text);
    return { mode: 'css', fonts, result: writeSheetStyle(text, link, fonts.map((item) => item.name)) };
  }

  async parseOnlineFont(link: string): Promise<FontConfig> {
    try {
      // The typed array's own copy of an array: no iterator step for each of a font's bytes.
      const bytes = new Uint8Array(await this.loadOnlineResource(link, true));
      const { fonts, fontFamily } = this.parseFontFile(bytes);
      // Only a font that parsed gets its data URL; the bytes have no media type of their own, so it
      // says application/octet-stream.
      const dataUrl = await bytesAsDataUrl(bytes);
      return { mode: 'ttf', fonts, result: createFontStyleText(fontFamily, dataUrl) };
    } catch {
      showErrorToast('加载字体文件失败');
      return this.createDefaultValue();
    }
  }

  async parseOnlineScript(link: string): Promise<FontConfig> {
    const text = await textOrToast(this.loadOnlineResource(link), '加载脚本文件失败');
    return text === null ? this.createDefaultValue() : { mode: 'svg', fonts: this.parseScriptText(text), result: text };
  }
}

/** The page's one reader, made when its script starts. */
export const iconResourceReader = new IconResourceReader();
