import { Button, Input } from 'antd';
import { useEffect, useMemo, useState } from 'react';
import { showErrorToast } from '../reader/errorToast';
import { iconResourceReader } from '../reader/iconResourceReader';
import type { FontConfig, LocalFile } from '../reader/records';
import { FilePicker } from './FilePicker';
import { useMemoizedCallback } from './hooks';
import { linkPlaceholder, validateLink } from './linkValidation';
import { backgroundImageUrl } from './pageAssets';

const cardStyle = { backgroundImage: `url(${backgroundImageUrl})` };
const localExtensions = ['ttf', 'woff', 'js'] as const;

/** The two source cards: a local file and an online link, each read into one record for onSubmit. */
export function SourcePanel({ onSubmit }: { onSubmit: (fontConfig: FontConfig) => void }) {
  const [linkText, setLinkText] = useState('');
  const [pick, setPick] = useState<LocalFile | null>(null);
  const validation = useMemo(() => validateLink(linkText), [linkText]);
  // A link that can be read is the first sign of an online read: the reader gets ready for it
  // then, not at start, so that a run that only opens local files never sets up the online part.
  useEffect(() => {
    if (validation.validStatus) void iconResourceReader.prepareOnlineReads();
  }, [validation.validStatus]);

  // No loading state: a second click while a read runs starts another read.
  const readLocal = useMemoizedCallback(async () => {
    if (pick === null) return;
    try {
      onSubmit(await iconResourceReader.readFile(pick));
    } catch {
      showErrorToast('加载字体失败，请检查字体是否损坏');
    }
  });
  const readOnline = useMemoizedCallback(async () => {
    onSubmit(await iconResourceReader.readOnlineFile(linkText));
  });

  return (
    <section className="app-container">
      <section className="app-container-box" style={cardStyle}>
        <h3 className="app-container-title">本地上传</h3>
        <p className="app-container-text">支持解析 ttf / woff / js 类型的本地图标文件</p>
        <FilePicker accepts={localExtensions} onChange={(value) => setPick(value ?? null)} />
        <Button className="app-container-button" type="primary" block disabled={pick === null} onClick={() => void readLocal()}>
          {pick === null ? '请添加文件' : '解析文件'}
        </Button>
      </section>
      <section className="app-container-box" style={cardStyle}>
        <h3 className="app-container-title">在线资源</h3>
        <p className="app-container-text">支持解析 ttf / woff / css / js 后缀的图标资源链接</p>
        <Input.TextArea
          className="app-container-textarea"
          rows={4}
          placeholder={linkPlaceholder}
          value={linkText}
          onChange={(event) => setLinkText(event.target.value)}
        />
        <Button className="app-container-button" type="primary" block disabled={!validation.validStatus} onClick={() => void readOnline()}>
          {validation.validStatus ? '解析链接' : validation.validMessage}
        </Button>
      </section>
    </section>
  );
}
