import logoUrl from '../assets/logo.png';
import backgroundImageUrl from '../assets/background-image.png';

export { logoUrl, backgroundImageUrl };
