// The one function of the Punycode package this program uses.
declare module 'punycode.js' {
  const punycode: {
    /** The Punycode (RFC 3492) of a string of code points, without the "xn--" prefix. */
    encode(input: string): string;
  };
  // The package's module build has only a default export.
  // eslint-disable-next-line import/no-default-export
  export default punycode;
}
