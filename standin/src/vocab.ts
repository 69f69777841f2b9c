import { pick, type rng } from './random.js';

type R = ReturnType<typeof rng>;

/** A display text with its collation key (Chinese words carry their pinyin). */
export interface Named {
  text: string;
  key: string;
}

const EN_ADJ = ['Amber', 'Autumn', 'Silent', 'Golden', 'Midnight', 'Electric', 'Velvet', 'Paper', 'Northern', 'Crystal', 'Broken', 'Summer', 'Wild', 'Hidden', 'Lonely', 'Neon', 'Quiet', 'Yellow', 'Blue', 'Distant', 'Endless', 'Kind', 'Open', 'Umber', 'Ivory', 'Frozen'];
const EN_NOUN = ['River', 'Harbor', 'Garden', 'Light', 'Echo', 'Station', 'Mountain', 'Letter', 'Window', 'Heart', 'Road', 'Rain', 'Island', 'Mirror', 'Dream', 'Forest', 'Signal', 'Ocean', 'Morning', 'Valley', 'Xylophone', 'Journey', 'Tide', 'Zephyr'];
const ZH_WORDS: [string, string][] = [
  ['月光', 'yueguang'], ['夜空', 'yekong'], ['春风', 'chunfeng'], ['海边', 'haibian'], ['远方', 'yuanfang'],
  ['故乡', 'guxiang'], ['星河', 'xinghe'], ['晴天', 'qingtian'], ['旧梦', 'jiumeng'], ['花开', 'huakai'],
  ['雨巷', 'yuxiang'], ['山谷', 'shangu'], ['灯火', 'denghuo'], ['归途', 'guitu'], ['时光', 'shiguang'],
  ['微风', 'weifeng'], ['岁月', 'suiyue'], ['告白', 'gaobai'], ['列车', 'lieche'], ['城市', 'chengshi'],
  ['梦想', 'mengxiang'], ['彩虹', 'caihong'], ['落叶', 'luoye'], ['你好', 'nihao'], ['自由', 'ziyou'],
  ['清晨', 'qingchen'], ['蓝调', 'landiao'], ['白鸽', 'baige'], ['怀念', 'huainian'], ['平凡', 'pingfan'], ['安静', 'anjing'], ['傲骨', 'aogu'], ['烟火', 'yanhuo'], ['追光', 'zhuiguang'], ['夏夜', 'xiaye'],
];
const EN_FIRST = ['Ada', 'Ben', 'Clara', 'Dylan', 'Eva', 'Felix', 'Grace', 'Hugo', 'Iris', 'Jonas', 'Kira', 'Leo', 'Mila', 'Noah', 'Olive', 'Paul', 'Quinn', 'Rosa', 'Sam', 'Tess', 'Uma', 'Victor', 'Wren', 'Yara'];
const EN_LAST = ['Archer', 'Brooks', 'Carter', 'Dawson', 'Ellis', 'Foster', 'Gray', 'Hayes', 'Irving', 'Jensen', 'Keller', 'Lane', 'Moreau', 'Novak', 'Owens', 'Price', 'Reyes', 'Stone', 'Turner', 'Vance', 'Walsh', 'Young'];
const ZH_SURNAME: [string, string][] = [['林', 'lin'], ['陈', 'chen'], ['周', 'zhou'], ['王', 'wang'], ['张', 'zhang'], ['李', 'li'], ['赵', 'zhao'], ['孙', 'sun'], ['许', 'xu'], ['邓', 'deng'], ['蔡', 'cai'], ['郭', 'guo']];
const ZH_GIVEN: [string, string][] = [['一', 'yi'], ['晓', 'xiao'], ['嘉', 'jia'], ['宇', 'yu'], ['安', 'an'], ['欣', 'xin'], ['然', 'ran'], ['哲', 'zhe'], ['岚', 'lan'], ['默', 'mo'], ['青', 'qing'], ['朗', 'lang']];
const BANDS = ['The', 'Los', 'Les'];
const SYMBOLIC = ['1999', '24 Hours', '7 Seas', '(Intro)', '«Prelude»', '100 Miles', '3AM', '#Hashtag', '2 Hearts', '...Ready'];

export const GENRES = ['Pop', 'Rock', 'Jazz', 'Classical', 'Electronic', 'Folk', 'Hip-Hop', 'R&B', 'Soundtrack', '流行', '民谣', '摇滚'];

function zh(r: R, n: number): Named {
  let text = '';
  let key = '';
  for (let i = 0; i < n; i++) {
    const [t, k] = pick(r, ZH_WORDS);
    text += t;
    key += k;
  }
  return { text, key };
}

function en(text: string): Named {
  return { text, key: text.toLowerCase() };
}

export function songTitle(r: R): Named {
  const x = r();
  if (x < 0.42) return en(`${pick(r, EN_ADJ)} ${pick(r, EN_NOUN)}`);
  if (x < 0.52) return en(`${pick(r, EN_NOUN)} of the ${pick(r, EN_NOUN)} (Live)`);
  if (x < 0.88) return zh(r, r() < 0.5 ? 1 : 2);
  return en(`${pick(r, SYMBOLIC)}${r() < 0.5 ? '' : ' ' + pick(r, EN_NOUN)}`);
}

export function albumTitle(r: R): Named {
  const x = r();
  if (x < 0.5) return en(`${pick(r, EN_ADJ)} ${pick(r, EN_NOUN)}s`);
  if (x < 0.9) return zh(r, 2);
  return en(pick(r, SYMBOLIC));
}

export function artistName(r: R): Named {
  const x = r();
  if (x < 0.45) return en(`${pick(r, EN_FIRST)} ${pick(r, EN_LAST)}`);
  if (x < 0.6) return en(`${pick(r, BANDS)} ${pick(r, EN_ADJ)} ${pick(r, EN_NOUN)}s`);
  const [s, sk] = pick(r, ZH_SURNAME);
  const [g1, k1] = pick(r, ZH_GIVEN);
  const [g2, k2] = pick(r, ZH_GIVEN);
  return r() < 0.5 ? { text: s + g1, key: sk + k1 } : { text: s + g1 + g2, key: sk + k1 + k2 };
}

/** Words for lyric lines: a Chinese line and its English counterpart. */
export function lyricPair(r: R): { zh: string; en: string } {
  const a = pick(r, ZH_WORDS)[0];
  const b = pick(r, ZH_WORDS)[0];
  return { zh: `${a}照着${b}`, en: `${pick(r, EN_ADJ)} ${pick(r, EN_NOUN).toLowerCase()} over the ${pick(r, EN_NOUN).toLowerCase()}` };
}

/** Collation key: letters first (by pinyin for Chinese), everything else grouped under "#" after Z. */
export function collationKey(n: Named): string {
  const k = n.key.trim();
  return /^[a-z]/.test(k) ? k : '~' + k;
}

export function initialOf(key: string): string {
  const c = key.charAt(0);
  return c >= 'a' && c <= 'z' ? c.toUpperCase() : '#';
}
