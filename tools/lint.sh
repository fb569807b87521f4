#!/usr/bin/env bash
# Lints every JavaScript file of the project with ESLint (its rules in
# tests/web/eslint.config.mjs) and checks its types with TypeScript's tsc
# (tests/web/tsconfig.json: the files marked // @ts-check, with their JSDoc
# types), both pinned in tests/web (npm ci there), every Python file with
# pyflakes (Debian: python3-pyflakes), and every shell script (*.sh, and
# the files without a suffix that start with a sh or bash line, as
# .ci/run) with shellcheck (Debian: shellcheck).
# node_modules and the build folders are left out. Every linter runs,
# whatever the others find; any finding, or a linter that is missing,
# fails the run.
#
#     tools/lint.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

# The project's files of the given kinds, one a line, sorted.
project_files() {
    local names=() pattern
    for pattern in "$@"; do names+=(-o -name "$pattern"); done
    find . \( -name .git -o -name node_modules -o -name __pycache__ -o -name build -o -name 'build-*' \) \
        -prune -o -type f \( "${names[@]:1}" \) -print | sed 's|^\./||' | sort
}

status=0

mapfile -t scripts < <(project_files '*.js' '*.mjs' '*.cjs')
eslint=tests/web/node_modules/.bin/eslint
if [ ! -x "$eslint" ]; then
    echo "lint: ESLint is missing: run npm ci in tests/web" >&2
    status=1
else
    echo "== ESLint on ${#scripts[@]} files"
    "$eslint" --config tests/web/eslint.config.mjs --max-warnings 0 -- "${scripts[@]}" || status=1
fi

tsc=tests/web/node_modules/.bin/tsc
if [ ! -x "$tsc" ]; then
    echo "lint: TypeScript is missing: run npm ci in tests/web" >&2
    status=1
else
    echo "== tsc on the JavaScript files"
    "$tsc" --project tests/web/tsconfig.json || status=1
fi
# tsc checks only the files that ask for it: every one does, on its first
# line.
for script in "${scripts[@]}"; do
    if [ "$(head -n 1 -- "$script")" != "// @ts-check" ]; then
        echo "lint: $script: its first line is not // @ts-check" >&2
        status=1
    fi
done

mapfile -t modules < <(project_files '*.py')
# The first Python that has pyflakes: python3, or Debian's own when
# another python3 comes first on PATH.
python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import pyflakes' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "lint: pyflakes is missing: install the Debian package python3-pyflakes" >&2
    status=1
else
    echo "== pyflakes on ${#modules[@]} files"
    "$python" -m pyflakes "${modules[@]}" || status=1
fi

# The shell scripts: by name, and by their first line.
mapfile -t shell_scripts < <(
    project_files '*.sh'
    project_files '*' | while IFS= read -r file; do
        case ${file##*/} in *.*) continue ;; esac
        head -n 1 "$file" 2>/dev/null | grep -qE '^#!(/usr)?/bin/(env )?(ba)?sh( |$)' && printf '%s\n' "$file"
    done | sort)
if ! command -v shellcheck >/dev/null; then
    echo "lint: shellcheck is missing: install the Debian package shellcheck" >&2
    status=1
else
    echo "== shellcheck on ${#shell_scripts[@]} files"
    shellcheck -- "${shell_scripts[@]}" || status=1
fi

if [ "$status" -eq 0 ]; then
    echo "lint: no findings"
else
    echo "lint: FAILED" >&2
fi
exit "$status"
