// Joins the feature modules' operations into one object. Two modules naming an operation alike
// would silently replace one with the other, so a repeated name is refused: at compile time by
// the parameter type, and at run time for anything that slipped past the types.

type RepeatedNames<M extends readonly object[], Seen extends PropertyKey = never> = M extends readonly [
  infer Head extends object,
  ...infer Rest extends readonly object[],
]
  ? Extract<keyof Head, Seen> | RepeatedNames<Rest, Seen | keyof Head>
  : never;

type Merged<M extends readonly object[]> = M extends readonly [infer Head, ...infer Rest extends readonly object[]] ? Head & Merged<Rest> : unknown;

/** Fails to compile with the repeated names spelled out when two modules share one. */
type Distinct<M extends readonly object[]> = [RepeatedNames<M>] extends [never] ? M : M & { 'repeated operation names': RepeatedNames<M> };

export function mergeOperations<const M extends readonly object[]>(...modules: Distinct<M>): Merged<M> {
  const out: Record<PropertyKey, unknown> = {};
  for (const module of modules as readonly object[]) {
    for (const [name, op] of Object.entries(module)) {
      if (name in out) throw new Error(`operation ${JSON.stringify(name)} is defined by two modules`);
      out[name] = op;
    }
  }
  return out as Merged<M>;
}
