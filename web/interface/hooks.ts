import { useCallback, useEffect, useLayoutEffect, useRef } from 'react';

// The page's four small hooks. Components pass a new function on every render, so these keep the
// handler in use the current render's, and let a component report a change after its first render.

/** A reference that holds the value of the latest committed render: read it when called, not while rendering. */
export function useLatestValue<T>(value: T): { readonly current: T } {
  const latest = useRef(value);
  useLayoutEffect(() => {
    latest.current = value;
  });
  return latest;
}

/** One function for the component's whole life that calls the latest render's `callback`. */
export function useMemoizedCallback<Arguments extends unknown[], Result>(
  callback: (...args: Arguments) => Result,
): (...args: Arguments) => Result {
  const latest = useLatestValue(callback);
  return useCallback((...args: Arguments) => latest.current(...args), [latest]);
}

/** The value that the previous render passed; undefined on the first render. */
export function usePreviousValue<T>(value: T): T | undefined {
  const previous = useRef<T | undefined>(undefined);
  useEffect(() => {
    previous.current = value;
  }, [value]);
  return previous.current;
}

/** After every render but the first, calls `effect` when `condition` is truthy. */
export function useUpdateOnlyEffect(effect: () => void, condition: unknown): void {
  const previousEffect = usePreviousValue(effect);
  useEffect(() => {
    if (previousEffect && condition) effect();
  }, [effect, condition, previousEffect]);
}
