// Grouping the catalogue by a label, split so the costly part (sorting thousands of names with
// Chinese collation) can run in a worker: it needs only the labels and answers index arrays.

export interface GroupOrder {
  /** Group names in zh-CN collation order. */
  names: string[];
  /** Track indexes, group after group, each group in catalogue order. */
  order: Int32Array;
  /** Where each group starts in `order`; one more entry than names (the end). */
  starts: Int32Array;
}

/** One slice of a catalogue's labels, in catalogue order; the last slice asks for the order. */
export interface GroupRequest {
  id: number;
  labels: string[];
  last: boolean;
}

const collator = new Intl.Collator('zh-CN');

export function orderGroups(labels: readonly string[]): GroupOrder {
  const members = new Map<string, number[]>();
  labels.forEach((label, i) => {
    const list = members.get(label);
    if (list) list.push(i);
    else members.set(label, [i]);
  });
  const names = [...members.keys()].sort(collator.compare);
  const order = new Int32Array(labels.length);
  const starts = new Int32Array(names.length + 1);
  let at = 0;
  names.forEach((name, g) => {
    starts[g] = at;
    for (const i of members.get(name)!) order[at++] = i;
  });
  starts[names.length] = at;
  return { names, order, starts };
}
