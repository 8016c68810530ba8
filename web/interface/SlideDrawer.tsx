import { Drawer, type DrawerProps } from 'antd';
import { type ReactNode, useState } from 'react';
import { useMemoizedCallback } from './hooks';

export interface SlideDrawerProps {
  visible?: boolean;
  position?: NonNullable<DrawerProps['placement']>;
  windowHeight?: string;
  className?: string;
  onClose?: () => void;
  onOpened?: () => void;
  onClosed?: () => void;
  children?: ReactNode;
}

/**
 * The kit's drawer as the page uses it: a mask over the window, closed by a mask click or Esc,
 * with no title or close button of the kit's own; its content is built on opening and destroyed
 * once the closing motion has ended.
 */
export function SlideDrawer({ visible = false, position = 'bottom', windowHeight, className, onClose, onOpened, onClosed, children }: SlideDrawerProps) {
  // The kit drops a drawer at once, without reporting it closed, when it is closed before its
  // opening motion has ended; held here from the first opening to the reported close, it runs
  // its closing motion like any other close.
  const [present, setPresent] = useState(false);
  if (visible && !present) setPresent(true);
  // One handler for the drawer's life, which still sees this render's callbacks.
  const onOpenChange = useMemoizedCallback((open: boolean) => {
    if (open) onOpened?.();
    else {
      setPresent(false);
      onClosed?.();
    }
  });
  return (
    <Drawer
      open={visible}
      placement={position}
      {...(windowHeight === undefined ? {} : { size: windowHeight })}
      {...(className === undefined ? {} : { rootClassName: className })}
      mask={{ closable: true }}
      keyboard
      closable={false}
      destroyOnHidden
      forceRender={present}
      onClose={() => onClose?.()}
      afterOpenChange={onOpenChange}
    >
      {children}
    </Drawer>
  );
}
