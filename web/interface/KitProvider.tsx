import { StyleProvider, type createCache } from '@ant-design/cssinjs';
import { ConfigProvider, type ThemeConfig } from 'antd';
import zhCN from 'antd/locale/zh_CN';
import type { ReactNode } from 'react';

/**
 * The page's look for the kit, given as the kit's own tokens so that its rules come out right
 * instead of being fought by page rules. Only the toast differs from the kit's defaults.
 */
export const kitTheme: ThemeConfig = {
  // Plain class selectors, and one fixed name for the class that scopes the kit's variables:
  // the prebuilt style sheet and the running page must name the same classes.
  hashed: false,
  cssVar: { key: 'app-kit' },
  components: {
    Message: {
      zIndexPopup: 1010,
      contentBg: '#ffffff',
      contentPadding: '10px 16px',
      borderRadiusLG: 2,
      boxShadow: '0 3px 6px -4px #0000001f,0 6px 16px #00000014,0 9px 28px 8px #0000000d',
      // The toast's text is the kit's title of a notice.
      colorText: '#000000d9',
      colorTextHeading: '#000000d9',
      fontSize: 14,
      fontSizeLG: 16,
      colorError: '#ff4d4f',
      // The gap between the icon and the text.
      marginXS: 8,
      // The band around each toast: the kit pads its layer by this and stands the layer this far
      // above the configured top of the first toast.
      marginLG: 8,
    },
  },
};

export type KitStyleCache = ReturnType<typeof createCache>;

// The running page takes every kit rule from its style sheet, made at build time. What the kit
// still writes while it runs (the values of its variables, which the sheet holds as well) goes
// into an element outside the document, so that no new style element makes the browser style
// the whole document again.
const offDocument = typeof document === 'undefined' ? undefined : document.createElement('div');
const runtimeTheme: ThemeConfig = { ...kitTheme, zeroRuntime: true };

/**
 * The kit's theme, its Chinese texts and its cascade layer around `children`. With `styleCache`
 * the kit generates its rules into that cache, as the build does to make the style sheet.
 */
export function KitProvider({ children, styleCache }: { children: ReactNode; styleCache?: KitStyleCache }) {
  // The kit's rules go into the cascade layer "antd", so that each of the page's own rules wins
  // over the kit's rule for the same property whatever the kit's selector weighs.
  const styles = styleCache !== undefined ? { cache: styleCache } : offDocument !== undefined ? { container: offDocument } : {};
  return (
    <StyleProvider layer {...styles}>
      <ConfigProvider theme={styleCache === undefined ? runtimeTheme : kitTheme} locale={zhCN}>
        {children}
      </ConfigProvider>
    </StyleProvider>
  );
}
