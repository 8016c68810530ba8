import { logoUrl } from './pageAssets';

export function Slogan() {
  return (
    <section className="app-slogan">
      <figure className="app-slogan-container">
        <img className="app-slogan-logo" src={logoUrl} alt="Glyphlens" />
        <p className="app-slogan-title">Glyphlens</p>
      </figure>
      <p className="app-slogan-description">Glyphlens 是一款用来查看本地/在线图标资源的小工具</p>
    </section>
  );
}
