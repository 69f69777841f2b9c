export const PLAY_REFUSED = '浏览器未能开始播放，请重试或检查音频格式';
export const RESUME_REFUSED = '无法继续播放，请检查服务器连接';
export const LOAD_FAILED = '音频加载失败，请稍后重试';

/** The message for an audio element error code; null when nothing should be shown. */
export function mediaErrorMessage(code: number | undefined | null): string | null {
  switch (code) {
    case 1:
      return null;
    case 2:
      return '音频加载中断，请检查服务器连接后重试';
    case 3:
      return '浏览器无法解码此音频，请尝试开启转码播放';
    case 4:
      return '当前浏览器不支持此音频格式，请尝试开启转码播放';
    default:
      return LOAD_FAILED;
  }
}
