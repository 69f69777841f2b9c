// Section switcher of the library screen; the queue entry carries the queue length.
import { memo } from 'react';
import { Icon } from '../../../frame/Icon';
import type { SectionId } from '../browseStore';
import { LIBRARY_SECTIONS } from '../sections';

interface Props {
  section: SectionId;
  queueLength: number;
  onSection(id: SectionId): void;
}

export const SectionNav = memo(function SectionNav({ section, queueLength, onSection }: Props) {
  return (
    <nav className="library-sections chips" aria-label="曲库分区">
      {LIBRARY_SECTIONS.map((entry) => (
        <button
          key={entry.id}
          type="button"
          className={entry.id === section ? 'chip is-active' : 'chip'}
          aria-current={entry.id === section ? 'page' : undefined}
          data-section={entry.id}
          onClick={() => onSection(entry.id)}
        >
          <Icon name={entry.icon} size={16} />
          {entry.label}
          {entry.id === 'queue' && queueLength > 0 && <span className="badge badge--accent tabular">{queueLength}</span>}
        </button>
      ))}
    </nav>
  );
});
