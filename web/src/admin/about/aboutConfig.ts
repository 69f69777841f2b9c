// Addresses of the project's public pages. Deployments that publish elsewhere change them here.
export const PROJECT_URL = 'https://github.com/tunebarn/tunebarn';
/** The hosting service's REST resource of the newest published release (JSON with `tag_name`, `html_url`). */
export const LATEST_RELEASE_URL = 'https://api.github.com/repos/tunebarn/tunebarn/releases/latest';
export const COMMUNITY_JOIN_URL = 'https://qm.qq.com/q/tunebarn';
export const COMMUNITY_GROUP_NUMBER = '见上方二维码';

export const SUPPORT_IMAGES = {
  community: 'support/tunebarn-qq-group.jpg',
  appreciation: 'support/tunebarn-appreciation-code.jpg',
} as const;
