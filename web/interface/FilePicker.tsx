import { CloseOutlined, FileTextTwoTone, PlusOutlined } from '@ant-design/icons';
import { Upload } from 'antd';
import { useState } from 'react';
import { showErrorToast } from '../reader/errorToast';
import { localFileMime } from '../reader/localFile';
import type { LocalFile } from '../reader/records';
import { useMemoizedCallback, useUpdateOnlyEffect } from './hooks';

export interface FilePickerProps {
  /** The admitted extensions, without the dot; every file when empty. */
  accepts?: readonly string[];
  onChange?: (pick: LocalFile | null) => void;
}

const noExtensions: readonly string[] = [];

export function acceptText(accepts: readonly string[]): string {
  return accepts.length === 0 ? '*' : accepts.map((extension) => `.${extension}`).join(',');
}

/** One local file, picked in the system's dialog or dropped on the area, shown as a card once taken. */
export function FilePicker({ accepts = noExtensions, onChange }: FilePickerProps) {
  const [pick, setPick] = useState<LocalFile | null>(null);

  const onPick = useMemoizedCallback((file: Blob & { name: string }) => {
    const localFile: LocalFile = { name: file.name, size: file.size, mime: localFileMime(file.name), file };
    // Exact case: a name ending in ".TTF" is not admitted by "ttf".
    if (accepts.length > 0 && !accepts.includes(localFile.mime)) {
      showErrorToast('不支持的文件类型');
      return;
    }
    setPick(localFile);
  });

  useUpdateOnlyEffect(() => onChange?.(pick), onChange);

  return (
    <section className="app-container-upload">
      {pick === null ? (
        <Upload.Dragger
          accept={acceptText(accepts)}
          beforeUpload={() => false}
          onChange={({ file }) => {
            // With the upload held back, the kit reports the picked file itself.
            if (file instanceof Blob) onPick(file);
          }}
        >
          <PlusOutlined style={{ color: '#095df5' }} />
          <p className="app-container-upload-text">添加文件（支持拖拽）</p>
        </Upload.Dragger>
      ) : (
        <section className="app-container-upload-file">
          <FileTextTwoTone className="app-container-upload-icon" twoToneColor="#095df5" />
          <p className="app-container-upload-name">{pick.name}</p>
          <figure className="app-container-upload-close" onClick={() => setPick(null)}>
            <CloseOutlined />
          </figure>
        </section>
      )}
    </section>
  );
}
