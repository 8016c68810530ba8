import { backgroundImageUrl } from './pageAssets';

const cardStyle = { backgroundImage: `url(${backgroundImageUrl})` };

export function SourcePanel() {
  return (
    <section className="app-container">
      <section className="app-container-box" style={cardStyle}>
        <h3 className="app-container-title">本地上传</h3>
        <p className="app-container-text">支持解析 ttf / woff / js 类型的本地图标文件</p>
      </section>
      <section className="app-container-box" style={cardStyle}>
        <h3 className="app-container-title">在线资源</h3>
        <p className="app-container-text">支持解析 ttf / woff / css / js 后缀的图标资源链接</p>
      </section>
    </section>
  );
}
