// @vitest-environment jsdom
import './testEnvironment';
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { useLatestValue, useMemoizedCallback, usePreviousValue, useUpdateOnlyEffect } from './hooks';

afterEach(cleanup);

describe('the page hooks', () => {
  it('useUpdateOnlyEffect skips the first render and runs after every later one while the condition holds', () => {
    const calls: number[] = [];
    function Probe({ round, condition }: { round: number; condition: boolean }) {
      useUpdateOnlyEffect(() => calls.push(round), condition);
      return null;
    }
    const { rerender } = render(<Probe round={1} condition />);
    expect(calls).toEqual([]);
    rerender(<Probe round={2} condition />);
    rerender(<Probe round={2} condition />);
    rerender(<Probe round={3} condition={false} />);
    rerender(<Probe round={4} condition />);
    expect(calls).toEqual([2, 2, 4]);
  });

  it('usePreviousValue gives the previous render\'s value', () => {
    const seen: Array<[number | undefined, number]> = [];
    function Probe({ value }: { value: number }) {
      seen.push([usePreviousValue(value), value]);
      return null;
    }
    const { rerender } = render(<Probe value={1} />);
    rerender(<Probe value={2} />);
    rerender(<Probe value={2} />);
    expect(seen).toEqual([
      [undefined, 1],
      [1, 2],
      [2, 2],
    ]);
  });

  it('useMemoizedCallback keeps one function for the component\'s life, calling the latest render\'s handler; useLatestValue keeps one reference to the latest value', () => {
    const handlers: Array<(step: number) => number> = [];
    const references: Array<{ readonly current: number }> = [];
    function Probe({ value }: { value: number }) {
      handlers.push(useMemoizedCallback((step: number) => value + step));
      references.push(useLatestValue(value));
      return null;
    }
    const { rerender } = render(<Probe value={1} />);
    const first = handlers[0];
    expect(first?.(10)).toBe(11);
    rerender(<Probe value={2} />);
    rerender(<Probe value={3} />);
    expect(new Set(handlers).size).toBe(1);
    expect(new Set(references).size).toBe(1);
    expect([first?.(10), references[0]?.current]).toEqual([13, 3]);
  });
});
