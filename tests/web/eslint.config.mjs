// ESLint's rules for every JavaScript file of the project (tools/lint.sh):
// the recommended ones, for ES2022 modules; the page's files run in a
// browser, the tests and the harness's Firefox driver under Node.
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
    files: ['web/**/*.js'],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ['tests/**/*.js', 'harness/**/*.js', 'bench/**/*.js', '**/*.mjs'],
    languageOptions: { globals: globals.node },
  },
];
