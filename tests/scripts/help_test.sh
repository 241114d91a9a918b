#!/usr/bin/env bash
# Every script of scripts/ answers --help with its usage and does nothing else: no install, no
# configure, no build. The tools they would run are shadowed by stand-ins that note being called.
#   help_test.sh SOURCE_DIR
set -euo pipefail
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
for tool in apt-get sudo cmake ctest ninja npm node python3 dpkg-query clang; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$scratch" >"$scratch/bin/$tool"
  chmod +x "$scratch/bin/$tool"
done
status=0
for script in "$source"/scripts/*; do
  name=$(basename "$script")
  out=$(cd "$scratch" && PATH="$scratch/bin:$PATH" "$script" --help 2>&1) || { echo "scripts/$name --help failed: $out"; status=1; continue; }
  grep -q "scripts/$name" <<<"$out" || { echo "scripts/$name --help does not show its usage: $out"; status=1; }
  if [ -s "$scratch/called" ]; then
    echo "scripts/$name --help ran: $(cat "$scratch/called")"
    status=1
    rm "$scratch/called"
  fi
done
[ "$status" -eq 0 ] && echo "every script answers --help"
exit "$status"
