// The namespaces of the elements and link attributes the page builds and checks in SVG.
export const svgNamespace = 'http://www.w3.org/2000/svg';
export const xlinkNamespace = 'http://www.w3.org/1999/xlink';
