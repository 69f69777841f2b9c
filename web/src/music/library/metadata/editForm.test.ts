// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { Track } from '../types';
import { editRequest, editValuesOf, readNumberField, withoutAccessToken } from './editForm';

const track = (extra: Partial<Track>): Track => ({ id: '1', title: 'T', file_name: 'f', extension: 'mp3', size_bytes: 0, modified: '', ...extra });

describe('edit form', () => {
  it.each([
    [{ genre: 'Rock', genres: ['Rock', 'Pop'] }, 'Rock'],
    [{ genres: ['Rock', 'Pop'] }, 'Rock, Pop'],
    [{}, ''],
  ])('genre of %j starts as %j', (extra, genre) => {
    expect(editValuesOf(track(extra)).genre).toBe(genre);
  });

  it.each([
    ['', undefined],
    ['  ', undefined],
    ['0', 0],
    ['2001', 2001],
  ])('number field %j holds %j', (raw, value) => {
    expect(readNumberField(raw)).toBe(value);
  });

  it('sends no year when the field was emptied', () => {
    const values = { ...editValuesOf(track({ year: 1999, track_number: 3 })), year: undefined };
    const sent = editRequest(values);
    expect('year' in sent).toBe(false);
    expect(sent.track_number).toBe(3);
  });

  it.each([
    ['http://h/app/tunebarn/api/v1/tracks/1/artwork?size=128&access_token=abc', 'http://h/app/tunebarn/api/v1/tracks/1/artwork?size=128'],
    ['http://h/a.jpg?access_token=abc', 'http://h/a.jpg'],
    ['https://cdn/x.jpg', 'https://cdn/x.jpg'],
    ['/a?access_token=x&v=1', '/a?v=1'],
  ])('cover address %s is edited as %s', (address, expected) => {
    expect(withoutAccessToken(address)).toBe(expected);
  });
});
