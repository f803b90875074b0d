#!/usr/bin/env bash
# The layer check itself: a component that includes the shell, the program state that
# includes the notebook kit, or the text helpers that include anything of the program must
# fail it; the same tree without those includes passes. So must a file below the components
# that names a component, one of its globals or one of its messages, while the same text in
# the component's own folder passes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{shell,sip,notebook,validation,text,resources/strings,platform/files,platform/window,files,ini}
printf '# test\n1601 A hint.\n' >"$tree/resources/strings/sockets.txt"
printf '2105 A range.\n2142 Too long.\n' >"$tree/resources/strings/sip.txt"
printf '3711 A size.\n' >"$tree/resources/strings/netbeui.txt"
# Below the components and free of them: numbers that only contain a message's number.
printf 'int x = 21050 + 12105;  // message text 2105.5 is no id\n' >"$tree/files/parser.cpp"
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

# Naming a component below the components.
for case in 'files/peltoutil.cpp|SIP_any_change = true;|sip' 'validation/filters.cpp|return refuse(field, 2105);|sip (message 2105)' \
            'ini/protpars.h|// the TARBO.INI file|netbeui' 'notebook/kit.cpp|hwndPageSna[4]|sockets' \
            'platform/files/paths.cpp|const int m = 3711;|netbeui (message 3711)' 'notebook/fields.h|"QuilletAutostart"|sockets'; do
  IFS='|' read -r file text who <<<"$case"
  printf '%s\n' "$text" >"$tree/$file.tmp"
  mv "$tree/$file.tmp" "$tree/$file"
  if out=$("$here/check_layers.sh" "$tree" "$here/allowed.txt"); then
    echo "$file naming $who passed the layer check"; exit 1
  fi
  grep -q "^$file:1: names $who," <<<"$out" || { echo "the check did not name $who in $file: $out"; exit 1; }
  # The same text in the component's folder, or in the Qt module, is no fault.
  mv "$tree/$file" "$tree/sip/moved.cpp"
  "$here/check_layers.sh" "$tree" "$here/allowed.txt" >/dev/null || { echo "$text refused in a component"; exit 1; }
  mkdir -p "$tree/platform/qt"
  mv "$tree/sip/moved.cpp" "$tree/platform/qt/moved.cpp"
  "$here/check_layers.sh" "$tree" "$here/allowed.txt" >/dev/null || { echo "$text refused in the Qt module"; exit 1; }
  rm "$tree/platform/qt/moved.cpp"
done
echo "layer check refuses every edge outside its table and every component named below the components"
