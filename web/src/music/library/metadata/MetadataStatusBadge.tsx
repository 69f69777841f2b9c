// The "元数据" cell: where the tags came from and what is missing.
import { memo } from 'react';
import type { Track } from '../types';
import { metadataStatus } from './status';
import './MetadataStatusBadge.css';

type Props = { track: Pick<Track, 'title' | 'artist' | 'album' | 'metadata_source' | 'metadata_error' | 'has_artwork'> };

export const MetadataStatusBadge = memo(function MetadataStatusBadge({ track }: Props) {
  const status = metadataStatus(track);
  return (
    <span className="metadata-status-cell">
      <span className={`metadata-status metadata-status--${status.tone}`} title={status.tooltip}>
        {status.label}
      </span>
      <small title={status.tooltip ?? status.detail}>{status.detail}</small>
    </span>
  );
});
