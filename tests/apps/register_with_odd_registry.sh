#!/usr/bin/env bash
# --register with a registry file it cannot use as it stands: a damaged one is set aside and
# the place said (the library is still registered); a read-only one is kept and refused.
set -u
program=$1 library=$2
failed=0
fail() { echo "$case: $*"; failed=1; }

for case in damaged read-only; do
  home=$(mktemp -d)
  hive=$home/.config/quillmate/registry.hive
  mkdir -p "$(dirname "$hive")"
  printf 'not a registry\n' >"$hive"
  [ "$case" = read-only ] && chmod 0444 "$hive"
  out=$(env -i HOME="$home" PATH=/usr/bin:/bin "$program" --register "$library" 2>&1)
  status=$?
  if [ "$case" = damaged ]; then
    aside=$(ls "$hive".damaged-* 2>/dev/null | head -n 1)
    [ "$status" -eq 0 ] || fail "exit status $status: $out"
    [ -n "$aside" ] && [ "$(cat "$aside")" = "not a registry" ] || fail "the old file was not set aside"
    [ -n "$aside" ] && [[ "$out" == *"$aside"* ]] || fail "where it went is not said: $out"
  else
    [ "$status" -eq 1 ] || fail "exit status $status: $out"
    [ "$(cat "$hive")" = "not a registry" ] || fail "the read-only file was rewritten"
    [[ "$out" == *"$hive"*"read-only"* ]] || fail "the refusal does not say why: $out"
  fi
  rm -rf "$home"
done
exit $failed
