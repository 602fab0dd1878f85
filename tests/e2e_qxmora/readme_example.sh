#!/usr/bin/env bash
# Runs the README's automation example exactly as written, in a tree that looks like the
# source tree after `make build` (scripts/ and build/ linked), and checks that it ends as
# the README says: every reply ok, the browse closed by Esc, qxmora's exit code 0.
# Usage: readme_example.sh <source dir> <build dir>
set -euo pipefail
src=$1 build=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
ln -s "$src/scripts" "$tree/scripts"
ln -s "$build" "$tree/build"

# The indented block after the example's marker, up to the first line that is not part of it.
awk '/<!-- automation example/ { on = 1; next }
     on && /^    / { sub(/^    /, ""); print; seen = 1; next }
     on && seen { exit }' "$src/README.md" > "$tree/example.sh"
[ -s "$tree/example.sh" ] || { echo "no automation example in README.md" >&2; exit 1; }

cd "$tree"
out=$(timeout 120 bash -e example.sh 2>"$tree/stderr") || {
  echo "the example failed (exit code $?):" >&2
  cat "$tree/stderr" >&2
  printf '%s\n' "$out" >&2
  exit 1
}
replies=$(printf '%s\n' "$out" | grep -c '^{')
[ "$replies" -eq 7 ] || { echo "expected 7 replies, got $replies:" >&2; printf '%s\n' "$out" >&2; exit 1; }
if printf '%s\n' "$out" | grep '^{' | grep -q '"ok": false'; then
  echo "a request failed:" >&2
  printf '%s\n' "$out" >&2
  exit 1
fi
last=$(printf '%s\n' "$out" | tail -n 1)
case $last in
  *'"title": "Browse Standard File", "what": "close"'*'"what": "end"'*) ;;
  *) echo "the log does not show the browse closing before the end: $last" >&2; exit 1 ;;
esac
demo=$(printf '%s\n' "$out" | sed -n 's/^setup-demo-dir: demonstration directory ready in //p')
[ -n "$demo" ] && rm -rf "$demo"
echo "the README's automation example works as written"
