#!/usr/bin/env bash
# Fails when a source under src/ includes a header of a layer it may not use (allowed.txt).
# Usage: check_layers.sh [source dir] [table]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/../../src}
table=${2:-$here/allowed.txt}
declare -A allowed
while read -r folder uses; do
  [[ -z "$folder" || "$folder" == \#* ]] && continue
  allowed[$folder]=" $folder $uses "
done <"$table"

bad=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  folder=$(dirname "$rel")
  # Headers of the program are named from src/ ("platform/files/files.h").
  while IFS= read -r inc; do
    target=$(dirname "$inc")
    [[ "$target" == "." ]] && continue
    [[ -d "$src/$target" ]] || continue
    # A row for the file itself (without its extension) wins over its folder's row.
    key=${rel%.*}
    [[ -v "allowed[$key]" ]] || key=$folder
    [[ -v "allowed[$key]" ]] || key=${folder%%/*}
    if [[ ! -v "allowed[$key]" ]]; then
      echo "$rel: the folder $folder has no row in $(basename "$table")"
      bad=1
      break
    fi
    uses=${allowed[$key]}
    # A file's row lets it include its own header only, not the rest of its folder.
    [[ "$key" == "${rel%.*}" ]] && uses="${uses/ $key / } $key.h "
    if [[ "$uses" != *" $target "* && "$uses" != *" $inc "* ]]; then
      echo "$rel: includes \"$inc\", but $key may not use $target"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" \( -name '*.cpp' -o -name '*.h' \) -print0)
exit $bad
