// "编辑歌曲信息": correct a track's tags by hand.
import { type FormEvent, useId, useState } from 'react';
import { type ApiClient, describeError } from '../../../api';
import { Dialog } from '../../../frame/Dialog';
import type { Track } from '../types';
import { type EditValues, editRequest, editValuesOf, readNumberField } from './editForm';

interface Props {
  api: ApiClient;
  track: Track;
  onSaved(): void;
  onClose(): void;
}

type TextKey = 'title' | 'artist' | 'album' | 'album_artist' | 'genre' | 'artwork_url';
type NumberKey = 'year' | 'track_number' | 'disc_number';

export function EditTrackDrawer({ api, track, onSaved, onClose }: Props) {
  const titleId = useId();
  const [values, setValues] = useState<EditValues>(() => editValuesOf(track));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    setSaving(true);
    setError(null);
    try {
      await api.updateTrackMetadata(track.id, editRequest(values));
      onSaved();
    } catch (failure) {
      // The drawer stays open with the values kept for another try, and says why it failed.
      setError(describeError(failure));
      setSaving(false);
    }
  };

  const text = (key: TextKey, label: string, extra: { required?: boolean; wide?: boolean } = {}) => (
    <label className={extra.wide ? 'field edit-form__wide' : 'field'}>
      <span className="field__label">{label}</span>
      <input
        className="input"
        name={key}
        value={values[key]}
        required={extra.required}
        onChange={(e) => setValues({ ...values, [key]: e.target.value })}
      />
    </label>
  );
  const number = (key: NumberKey, label: string) => (
    <label className="field">
      <span className="field__label">{label}</span>
      <input
        className="input"
        name={key}
        type="number"
        min={0}
        inputMode="numeric"
        defaultValue={values[key] ?? ''}
        onChange={(e) => setValues((v) => ({ ...v, [key]: readNumberField(e.target.value) }))}
      />
    </label>
  );

  return (
    <Dialog onClose={onClose} backdropClass="drawer-backdrop" panelClass="drawer edit-drawer glass" labelledBy={titleId}>
      <header className="drawer__header">
        <div>
          <p className="eyebrow">手动资料</p>
          <h2 id={titleId} className="drawer__title">
            编辑歌曲信息
          </h2>
        </div>
        <button type="button" className="icon-btn icon-btn--ghost" aria-label="关闭" onClick={onClose}>
          ×
        </button>
      </header>
      <form className="drawer__body edit-form" onSubmit={(e) => void submit(e)}>
        {text('title', '标题', { required: true })}
        {text('artist', '艺术家')}
        {text('album', '专辑')}
        {text('album_artist', '专辑艺术家')}
        {number('year', '年份')}
        {number('track_number', '曲序')}
        {number('disc_number', '碟序')}
        {text('genre', '流派')}
        {text('artwork_url', '封面 URL', { wide: true })}
        {error ? (
          <p className="edit-form__wide error-box" role="alert">
            {error}
          </p>
        ) : null}
        <div className="edit-form__wide btn-row">
          <button type="submit" className="btn btn--primary" disabled={saving}>
            {saving ? '保存中…' : '保存信息'}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
