// @ts-check
// ESLint's rules for every JavaScript file of the project (tools/lint.sh):
// the recommended ones, for ES2022 modules; the page's files run in a
// browser, its console's modules anywhere, the tests and the harness's
// Firefox driver under Node.
//
// It lives beside the package.json that pins ESLint, so that its imports
// are found in this folder's node_modules. tools/lint.sh names it from the
// top of the project, and its patterns are taken from there.
import js from '@eslint/js';
import globals from 'globals';

export default [
  {
    ignores: ['**/node_modules/', 'build/', 'build-*/'],
  },
  {
    files: ['**/*.js', '**/*.mjs'],
    ...js.configs.recommended,
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
    },
  },
  {
    files: ['web/page/**/*.js', 'web/program/**/*.js'],
    languageOptions: { globals: globals.browser },
  },
  // The console's modules run under Node as well as in the page: the
  // language's own globals and text coding only, so that a DOM name used
  // there is a finding.
  {
    files: ['web/console/**/*.js'],
    languageOptions: { globals: { TextEncoder: 'readonly', TextDecoder: 'readonly' } },
  },
  {
    files: ['tests/**/*.js', 'harness/**/*.js', 'bench/**/*.js', '**/*.mjs'],
    languageOptions: { globals: globals.node },
  },
];
