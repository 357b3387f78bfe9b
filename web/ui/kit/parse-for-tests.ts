// The language runtime's number parser, for the field tests.
export { number as parse } from '../../i18n/parse';
