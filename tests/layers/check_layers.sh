#!/usr/bin/env bash
# Fails when a source under src/ includes a header of a layer it may not use (allowed.txt),
# or when a source below the components names a component (components.txt).
# Usage: check_layers.sh [source dir] [table] [component table]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/../../src}
table=${2:-$here/allowed.txt}
components=${3:-$here/components.txt}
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

# ---- Nothing below the components names one ------------------------------------------------
below=() apart=() patterns=()
declare -A owner
while read -r kind rest; do
  [[ -z "$kind" || "$kind" == \#* ]] && continue
  case $kind in
    below) read -ra below <<<"$rest" ;;
    apart) read -ra apart <<<"$rest" ;;
    strings)
      read -r component file <<<"$rest"
      # A component's message numbers, as whole numbers in the code.
      while read -r id; do
        patterns+=("(^|[^0-9A-Za-z_.])$id([^0-9A-Za-z_.]|\$)")
        owner[${#patterns[@]}]="$component (message $id)"
      done < <(sed -n 's/^\([0-9][0-9]*\) .*/\1/p' "$src/resources/strings/$file")
      ;;
    *)
      patterns+=("$rest")
      owner[${#patterns[@]}]="$kind"
      ;;
  esac
done <"$components"

is_apart() {
  local rel=$1 a
  for a in "${apart[@]}"; do [[ "$rel" == "$a"/* || "${rel%.*}" == "$a" ]] && return 0; done
  return 1
}

# One search over every file below the components; only the lines it finds are told apart by
# pattern.
patfile=$(mktemp)
trap 'rm -f "$patfile"' EXIT
printf '%s\n' "${patterns[@]}" >"$patfile"
dirs=()
# A row names a folder, or one source without its extension.
for folder in "${below[@]}"; do
  if [[ -d "$src/$folder" ]]; then
    dirs+=("$src/$folder")
  else
    for f in "$src/$folder".h "$src/$folder".cpp; do [[ -f "$f" ]] && dirs+=("$f"); done
  fi
done
while IFS= read -r hit; do
  file=${hit%%:*} rest=${hit#*:}
  line=${rest%%:*} text=${rest#*:}
  rel=${file#"$src"/}
  is_apart "$rel" && continue
  for i in "${!patterns[@]}"; do
    if grep -qE -- "${patterns[$i]}" <<<"$text"; then
      echo "$rel:$line: names ${owner[$((i + 1))]}, but it lies below the components"
      bad=1
    fi
  done
done < <(((${#dirs[@]})) && grep -rnE -f "$patfile" --include='*.cpp' --include='*.h' "${dirs[@]}" || true)
exit $bad
