import { type Bytes, latin1, u16, u32, utf16be } from './bytes';
import { fail } from './fontReadError';
import { macintoshCharacterSets, macintoshLanguageIds, windowsLanguageIds } from './tables/languages';

// The font's family name (name ID 1), from the records of its "name" table.

const familyNameId = 1;
const windowsEnglish = 0x0409;
const macintoshEnglish = 0;
const unicodeNoLanguage = 0xffff;

type MacintoshCharacterSet = keyof typeof macintoshCharacterSets;

// The character set of a Macintosh record: some languages have one of their own, the others
// take the one their encoding ID names. Records in any other set are not decoded.
const macintoshSetByLanguage: ReadonlyMap<number, MacintoshCharacterSet> = new Map<number, MacintoshCharacterSet>([
  [15, 'icelandic'],
  [17, 'turkish'],
  [18, 'croatian'],
  [24, 'centralEuropean'],
  [25, 'centralEuropean'],
  [26, 'centralEuropean'],
  [27, 'centralEuropean'],
  [28, 'centralEuropean'],
  [30, 'icelandic'],
  [37, 'romanian'],
  [38, 'centralEuropean'],
  [39, 'centralEuropean'],
  [40, 'centralEuropean'],
  [143, 'inuit'],
  [146, 'gaelic'],
]);
const macintoshSetByEncoding: ReadonlyMap<number, MacintoshCharacterSet> = new Map<number, MacintoshCharacterSet>([
  [0, 'roman'],
  [6, 'greek'],
  [7, 'cyrillic'],
  [29, 'centralEuropean'],
]);

export interface FamilyName {
  /** The text of the last English family-name record; absent when none is English. */
  english: string | undefined;
  /** Whether any family-name record, of any language, was decoded. */
  decoded: boolean;
}

interface DecodedRecord {
  text: string;
  english: boolean;
}

export function readFamilyName(name: Bytes, ltag: Bytes | undefined): FamilyName {
  const count = u16(name, 2);
  const storage = u16(name, 4);
  const languageTags = ltag === undefined ? undefined : readLanguageTags(ltag);
  const family: FamilyName = { english: undefined, decoded: false };
  for (let i = 0; i < count; i++) {
    const record = 6 + 12 * i;
    if (u16(name, record + 6) !== familyNameId) continue;
    const length = u16(name, record + 8);
    if (length === 0) continue;
    const decoded = decodeRecord(
      name,
      u16(name, record),
      u16(name, record + 2),
      u16(name, record + 4),
      storage + u16(name, record + 10),
      length,
      languageTags,
    );
    if (decoded === undefined) continue;
    family.decoded = true;
    if (decoded.english) family.english = decoded.text;
  }
  return family;
}

function decodeRecord(
  name: Bytes,
  platform: number,
  encoding: number,
  language: number,
  at: number,
  length: number,
  languageTags: readonly string[] | undefined,
): DecodedRecord | undefined {
  switch (platform) {
    case 3:
      if (encoding !== 1 && encoding !== 10) return undefined;
      if (language !== windowsEnglish && !windowsLanguageIds.has(language)) return undefined;
      return { text: utf16be(name, at, length), english: language === windowsEnglish };
    case 1: {
      const set = macintoshSetByLanguage.get(language) ?? macintoshSetByEncoding.get(encoding);
      if (set === undefined) return undefined;
      if (language !== macintoshEnglish && !macintoshLanguageIds.has(language)) return undefined;
      return { text: decodeMacintosh(name, at, length, set), english: language === macintoshEnglish };
    }
    case 0: {
      if (language === unicodeNoLanguage) return { text: utf16be(name, at, length), english: false };
      const tag = languageTags?.[language];
      if (tag === undefined) return undefined;
      return { text: utf16be(name, at, length), english: tag === 'en' };
    }
    default:
      return undefined;
  }
}

function decodeMacintosh(name: Bytes, at: number, length: number, set: MacintoshCharacterSet): string {
  const high = macintoshCharacterSets[set];
  const bytes = latin1(name, at, length);
  let text = '';
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes.charCodeAt(i);
    text += byte < 0x80 ? bytes[i] : high[byte - 0x80];
  }
  return text;
}

// The "ltag" table: the language tags that Unicode-platform records name by index.
function readLanguageTags(ltag: Bytes): string[] {
  if (u32(ltag, 0) !== 1) fail('an ltag table of a version other than 1');
  const count = u32(ltag, 8);
  const tags: string[] = [];
  for (let i = 0; i < count; i++) {
    const range = 12 + 4 * i;
    tags.push(latin1(ltag, u16(ltag, range), u16(ltag, range + 2)));
  }
  return tags;
}
