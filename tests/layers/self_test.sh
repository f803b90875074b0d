#!/usr/bin/env bash
# The layer check itself: a component that includes the shell, the program state that
# includes the notebook kit, or the text helpers that include anything of the program must
# fail it; the same tree without those includes passes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{shell,sip,notebook,validation,text,resources,platform/files,platform/window}
echo '#include "notebook/component.h"' >"$tree/sip/sippages.cpp"
echo '#include "platform/window/window.h"' >"$tree/validation/filters.cpp"
echo '#include "validation/filters.h"' >"$tree/notebook/kit.cpp"
echo '#include "text/ascii.h"' >"$tree/platform/files/paths.cpp"
"$here/check_layers.sh" "$tree" "$here/allowed.txt" || { echo "a tree within its layers was refused"; exit 1; }
for case in 'sip/sippages.cpp:shell/devadodu.h' 'notebook/globals.cpp:notebook/kit.h' 'validation/filters.cpp:notebook/kit.h' \
            'validation/filters.cpp:notebook/globals.h' \
            'text/ascii.h:resources/strings.h'; do
  file=${case%%:*} inc=${case#*:}
  echo "#include \"$inc\"" >"$tree/$file.extra.cpp"
  cp "$tree/$file.extra.cpp" "$tree/${file%.cpp}.cpp.tmp"
  mv "$tree/${file%.cpp}.cpp.tmp" "$tree/$file"
  rm "$tree/$file.extra.cpp"
  if out=$("$here/check_layers.sh" "$tree" "$here/allowed.txt"); then
    echo "$file including $inc passed the layer check"; exit 1
  fi
  grep -q "includes \"$inc\"" <<<"$out" || { echo "the check did not name $inc: $out"; exit 1; }
  rm "$tree/$file"
done
echo "layer check refuses every edge outside its table"
