// A quiet line while changes wait to reach the server, and the reason when it refused one.
import { useCollectionsState } from './hooks';
import './collections.css';

export function PendingChanges() {
  const count = useCollectionsState((s) => s.pending.length);
  const problem = useCollectionsState((s) => s.problem);
  const refused = useCollectionsState((s) => s.refused);
  const syncing = useCollectionsState((s) => s.syncing);
  return (
    <p className="collections-pending" role="status" aria-live="polite" data-pending={count}>
      {count > 0 ? (
        <>
          <span className="collections-pending__dot" aria-hidden="true" />
          <span className="collections-pending__count">{syncing ? `正在同步 ${count} 项更改…` : `${count} 项更改等待同步`}</span>
          {problem ? <small className="collections-pending__reason">{problem}</small> : null}
        </>
      ) : null}
      {refused ? <small className="collections-pending__refused">服务器拒绝了一项更改，已恢复为服务器上的内容：{refused}</small> : null}
    </p>
  );
}
