// @vitest-environment jsdom
import './testEnvironment';
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { useMemoizedCallback, usePreviousValue, useUpdateOnlyEffect } from './hooks';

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

  it('usePreviousValue gives the previous render\'s value; useMemoizedCallback the current render\'s handler', () => {
    const seen: Array<[number | undefined, number]> = [];
    let handler: (() => number) | undefined;
    function Probe({ value }: { value: number }) {
      seen.push([usePreviousValue(value), value]);
      handler = useMemoizedCallback(() => value);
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
    expect(handler?.()).toBe(2);
  });
});
