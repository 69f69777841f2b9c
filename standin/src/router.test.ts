// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { Router } from './router.js';

const noop = () => undefined;
const r = new Router().get('/api/v1/tracks/:id', noop).get('/api/v1/tracks/ids', noop).post('/api/v1/tracks/:id/scrape/apply', noop);

describe('router', () => {
  it.each([
    ['GET', '/api/v1/tracks/ids', {}],
    ['GET', '/api/v1/tracks/a%2Fb%20c', { id: 'a/b c' }],
    ['HEAD', '/api/v1/tracks/x', { id: 'x' }],
    ['POST', '/api/v1/tracks/x/scrape/apply', { id: 'x' }],
  ])('%s %s matches with %j', (method, path, params) => {
    const m = r.match(method, path);
    expect(typeof m === 'object' && m.params).toEqual(params);
  });

  it.each([
    ['DELETE', '/api/v1/tracks/x', 'method'],
    ['GET', '/api/v1/nothing', 'none'],
    ['GET', '/api/v1/tracks/%E0%A4%A', 'none'],
  ])('%s %s answers %s', (method, path, expected) => {
    expect(r.match(method, path)).toBe(expected);
  });
});
