import { Drawer, type DrawerProps } from 'antd';
import type { ReactNode } from 'react';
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
  const onOpenChange = useMemoizedCallback((open: boolean) => {
    if (open) onOpened?.();
    else onClosed?.();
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
      onClose={() => onClose?.()}
      afterOpenChange={onOpenChange}
    >
      {children}
    </Drawer>
  );
}
